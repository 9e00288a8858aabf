/*
 * Builds the payment header from a flight summary and, below it, a strip with a caption and the
 * amount. The same views serve both ways into the payment screen: one setter fills them from an
 * existing order, the other from a flight just booked. Either setter needs the subviews that
 * setupUI() makes, so headers are obtained through create().
 */
#include "flights/TripOrderPayTableHeader.h"

#include "flights/FlightHeadView.h"

#include "UIFont.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::y;

// The summary takes 95 units and the strip 40; the remaining 10 show the grey background below the
// strip.
double TripOrderPayTableHeader::height()
{
    return y(145);
}

std::shared_ptr<TripOrderPayTableHeader> TripOrderPayTableHeader::create(CGRect frame)
{
    auto header = std::make_shared<TripOrderPayTableHeader>(frame);
    header->setupUI();
    return header;
}

TripOrderPayTableHeader::TripOrderPayTableHeader(CGRect frame) : UIView(frame)
{
    setBackgroundColor(Palette::separatorGrey());
}

void TripOrderPayTableHeader::setupUI()
{
    const double W = DesignSpace::screenWidth();
    m_productView = FlightHeadView::create(CGRectMake(0, 0, W, y(95)));
    addSubview(m_productView);
    // Lies over the last half point of the summary, and is added after it so that it is drawn on
    // top.
    auto line = UIView::create(CGRectMake(0, y(95) - 0.5, W, 0.5));
    line->setBackgroundColor(Palette::separatorGrey());
    addSubview(line);
    m_buttomView = UIView::create(CGRectMake(0, y(95), W, y(40)));
    m_buttomView->setBackgroundColor(UIColor::whiteColor());
    addSubview(m_buttomView);
    const UIFont font = UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(13));
    // Centres the 17-point labels in the strip: if y(40) is 40, top is 11.5.
    const double top = (y(40) - 17) / 2;
    m_priceLabel = ViewFactory::label(CGRectMake(19, top, 180, 17), LabelStyle{font, Palette::textMain()}, "支付金额");
    m_buttomView->addSubview(m_priceLabel);
    m_price = ViewFactory::label(CGRectMake(W - 19 - 100, top, 100, 17),
                                 LabelStyle{font, Palette::themeBlue(), NSTextAlignment::Right});
    m_buttomView->addSubview(m_price);
}

void TripOrderPayTableHeader::setOrderModel(const TripOrderModel& order)
{
    m_productView->setOrderModel(order);
    m_price->setText("¥ " + order.totalprice.shortText());
}

// The flight's total is optional; without one the label shows just the "¥ " sign.
void TripOrderPayTableHeader::setFlightModel(const BookFlightModel& flight)
{
    m_productView->setHeadSubViewWithModel(flight);
    m_price->setText("¥ " + (flight.totalPrice ? flight.totalPrice->shortText() : std::string()));
}

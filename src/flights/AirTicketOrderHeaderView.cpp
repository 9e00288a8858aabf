/*
 * Shows the flight and its fares at the top of the ticket order form. The labels are built once by
 * setupUI() and then filled by setters. A new order needs both setFlightModel(), for the flight
 * and the taxes, and setSeatModel(), for the fares, while an existing order gets all of it from
 * setOrderModel(). The height of the frame decides whether the child fare line can be seen.
 */
#include "flights/AirTicketOrderHeaderView.h"

#include "flights/FlightHeadView.h"

#include "UIButton.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "ui/ChangeBackSignView.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

double AirTicketOrderHeaderView::shortHeight()
{
    // Ends between the adult line at 108 and the child line at 148 design units, so the child line
    // lies outside the view.
    return y(135);
}

double AirTicketOrderHeaderView::tallHeight()
{
    // Leaves room for the child line, which runs from 148 to 162 design units.
    return y(175);
}

std::shared_ptr<AirTicketOrderHeaderView> AirTicketOrderHeaderView::create(CGRect frame)
{
    auto header = std::make_shared<AirTicketOrderHeaderView>(frame);
    // The setters use the flight view and the labels without a null test, so a header has to be
    // made through create(), which builds them here.
    header->setupUI();
    return header;
}

AirTicketOrderHeaderView::AirTicketOrderHeaderView(CGRect frame) : UIView(frame)
{
    // Without clipping, the child fare line would be drawn below a short header, over whatever
    // follows it.
    setClipsToBounds(true);
    setBackgroundColor(UIColor::whiteColor());
}

std::shared_ptr<UILabel> AirTicketOrderHeaderView::addFareLine(double top, const char* caption,
                                                               std::shared_ptr<UILabel>& taxLabel)
{
    const auto grey = ViewFactory::bodyLabel(Palette::textSecondary(), 14);
    const auto red = ViewFactory::bodyLabel(Palette::priceRed(), 14);
    addSubview(ViewFactory::label(CGRectMake(x(15), top, x(65), y(14)), grey, caption));
    auto fare = ViewFactory::label(CGRectMake(x(80), top, x(60), y(14)), red);
    addSubview(fare);
    addSubview(ViewFactory::label(CGRectMake(x(165), top, x(65), y(14)), grey, "机建燃油:"));
    // The tax label goes back through the reference and the fare label through the return value,
    // so one call fills both members of a line.
    taxLabel = ViewFactory::label(CGRectMake(x(230), top, x(60), y(14)), red);
    addSubview(taxLabel);
    return fare;
}

void AirTicketOrderHeaderView::setupUI()
{
    const double W = DesignSpace::screenWidth();
    m_flightV = FlightHeadView::create(CGRectMake(0, 0, W, y(95)));
    addSubview(m_flightV);
    auto line = UIView::create(CGRectMake(x(15), y(95), x(345), 1));
    line->setBackgroundColor(Palette::separatorGrey());
    addSubview(line);
    m_priceLab = addFareLine(y(108), "成人票价:", m_fuelFeesLab);
    // Built for a short header too, so the setters can fill the child labels whatever the height.
    m_chdPriceLab = addFareLine(y(148), "儿童票价:", m_chdAirportLab);
    // Decided once from the frame given to create(); a later change of height does not move the
    // button. At 135 design units it sits on the adult line, in a taller header on the child line.
    const bool shortView = frame().size.height <= shortHeight();
    m_descripBtn = ViewFactory::button(CGRectMake(W - x(85), shortView ? y(108) : y(148), x(100), y(14)),
                                       ViewFactory::textButton("退改签说明", Palette::themeBlue(), 12),
                                       weakAction(this, &AirTicketOrderHeaderView::descripBtnClick));
    m_descripBtn->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
    addSubview(m_descripBtn);
}

void AirTicketOrderHeaderView::setFlightModel(const BookFlightModel& flight)
{
    m_flightV->setHeadSubViewWithModel(flight);
    m_fuelFeesLab->setText("￥" + flight.airportTaxstr);
    m_chdAirportLab->setText("￥" + flight.chdAirportTaxstr);
}

void AirTicketOrderHeaderView::setSeatModel(const BookSeatWithPriceItem& seat, std::optional<Money> childFare)
{
    m_priceLab->setText("￥" + seat.parPrice.shortText());
    // No child fare shows "无", which differs from a fare of zero, shown as an amount.
    m_chdPriceLab->setText(childFare ? "￥" + childFare->shortText() : std::string("无"));
}

void AirTicketOrderHeaderView::setOrderModel(const TripOrderModel& order)
{
    m_flightV->setOrderModel(order);
    m_priceLab->setText("￥" + order.price.shortText());
    m_fuelFeesLab->setText("￥" + order.jjranyouprice.shortText());
    m_chdPriceLab->setText("￥" + order.childprice.shortText());
    m_chdAirportLab->setText("￥" + order.childjjranyouprice.shortText());
}

void AirTicketOrderHeaderView::descripBtnClick()
{
    // Over the form's view (which holds the table), not over the navigation bar.
    auto table = superview();
    // Two steps up: from the header to the table, then to the view that holds it. If either is
    // missing, the click does nothing.
    auto formView = table ? table->superview() : nullptr;
    if (formView)
        formView->addSubview(ChangeBackSignView::create(formView->bounds()));
}

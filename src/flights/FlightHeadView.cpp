/*
 * Lays out the labels of a flight summary once and fills them from one of two models. create()
 * makes the view and then builds its labels, and both setters write to those labels without a null
 * check, so a header has to come from create() before it is filled. Only setOrderModel writes the
 * order number and keeps a copy of its model, which orderModel() hands out.
 */
#include "flights/FlightHeadView.h"

#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "common/NXDates.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

// The layout runs here and not in the constructor, so a header made by the constructor alone has
// null label pointers.
std::shared_ptr<FlightHeadView> FlightHeadView::create(CGRect frame)
{
    auto view = std::make_shared<FlightHeadView>(frame);
    view->layoutAllSubViews();
    return view;
}

FlightHeadView::FlightHeadView(CGRect frame) : UIView(frame)
{
    setClipsToBounds(true);
}

// Adds the label to this view as well as returning it, so callers only keep the pointer. The text
// is centred on one line.
std::shared_ptr<UILabel> FlightHeadView::createLabelWithFrame(CGRect frame, const UIColor& color, double size)
{
    auto label = ViewFactory::label(frame, LabelStyle{ViewFactory::font(size), color, NSTextAlignment::Center, 1});
    addSubview(label);
    return label;
}

void FlightHeadView::layoutAllSubViews()
{
    const double W = DesignSpace::screenWidth();
    setBackgroundColor(UIColor::whiteColor());
    // Built without createLabelWithFrame because it is left-aligned and uses a system font sized
    // by height.
    m_orderNo = ViewFactory::label(CGRectMake(x(13), y(6), W, y(15)),
                                   LabelStyle{UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(13)),
                                              Palette::textMain(), NSTextAlignment::Left, 1});
    addSubview(m_orderNo);
    m_durationLab = createLabelWithFrame(CGRectMake(x(130), y(23), x(110), y(14)), Palette::textSecondary(), 14);
    m_fromAirPort = createLabelWithFrame(CGRectMake(x(31), y(41), x(100), y(14)), Palette::textMain(), 14);
    m_toAirPort = createLabelWithFrame(CGRectMake(x(240), y(41), x(120), y(14)), Palette::textMain(), 14);
    // The arrow shares its left edge and width with the duration label above it, x(130) and
    // x(110), so the duration sits centred over it.
    auto arrow = UIImageView::create(CGRectMake(x(130), y(45), x(110), y(5)));
    arrow->setImage(UIImage::imageNamed("book_airline"));
    addSubview(arrow);
    m_airline = createLabelWithFrame(CGRectMake(x(125), y(59), x(120), y(14)), Palette::textSecondary(), 14);
    m_startLab = createLabelWithFrame(CGRectMake(x(51), y(65), x(60), y(14)), Palette::textSecondary(), 14);
    m_endLabel = createLabelWithFrame(CGRectMake(x(265), y(65), x(60), y(14)), Palette::textSecondary(), 14);
    m_timeLabel = createLabelWithFrame(CGRectMake(0, y(95), W, y(13)), Palette::textSecondary(), 13);
}

// Leaves m_orderNo and m_orderModel untouched, so a new header filled this way shows no order
// number.
void FlightHeadView::setHeadSubViewWithModel(const BookFlightModel& flight)
{
    m_durationLab->setText(flight.duration);
    m_fromAirPort->setText(flight.orgCity);
    m_toAirPort->setText(flight.dstCity);
    m_airline->setText(flight.flightNoStr);
    m_startLab->setText(flight.depTimeStr);
    m_endLabel->setText(flight.arriTimeStr);
    m_timeLabel->setText(flight.meal ? flight.dateStr + " | 有餐饮" : flight.dateStr);
}

void FlightHeadView::setOrderModel(const TripOrderModel& order)
{
    // The copy keeps orderModel() valid after the caller's order is gone.
    m_orderModel = order;
    m_orderNo->setText("订单号: " + order.orderno);
    m_durationLab->setText(order.timelong);
    m_fromAirPort->setText(order.orgflight);
    m_toAirPort->setText(order.dstflight);
    m_airline->setText(order.airline);
    m_startLab->setText(order.dettime);
    m_endLabel->setText(order.arrtime);
    // A date that is not a day has no weekday; the line then shows the date alone.
    const auto weekday = NXDates::getWeekWithDateStr(order.date);
    // The weekday is joined with one blank; without one, no trailing blank is left before the meal
    // note.
    const std::string day = weekday ? order.date + " " + *weekday : order.date;
    // Only the exact text "1" adds the meal note; an empty or other value shows the day alone.
    m_timeLabel->setText(order.iseat == "1" ? day + " | 有餐饮" : day);
}

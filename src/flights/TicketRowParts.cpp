/*
 * Builds small pieces for the ticket form's rows, either added to a view passed in or returned as
 * a new view. Positions inside a piece go through the design scale, while `top` and `left` are
 * used as given, so callers pass them already scaled.
 */
#include "flights/TicketRowParts.h"

#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

namespace TicketRowParts {

void addLightLine(UIView& view, double top)
{
    auto line = UIView::create(CGRectMake(0, top, DesignSpace::screenWidth(), 1));
    line->setBackgroundColor(Palette::separatorGrey());
    view.addSubview(line);
}

void addPassengerLines(UIView& view, const CommonVisitorInfoModel& passenger, double left, double top)
{
    // Fields the passenger lacks show as empty text; without a certificate name and number the
    // second line is just "：".
    view.addSubview(ViewFactory::label(CGRectMake(left, top + y(10), x(200), y(14)),
                                       ViewFactory::bodyLabel(Palette::textMain(), 14), passenger.name.value_or("")));
    view.addSubview(ViewFactory::label(CGRectMake(left, top + y(31), x(230), y(13)),
                                       ViewFactory::bodyLabel(Palette::textSecondary(), 13),
                                       passenger.cardname.value_or("") + "：" + passenger.cardno.value_or("")));
}

std::shared_ptr<UIView> contactLine(CGRect frame)
{
    auto line = UIView::create(frame);
    line->addSubview(ViewFactory::label(CGRectMake(x(15), y(15), x(70), y(14)),
                                        ViewFactory::bodyLabel(Palette::textMain(), 14), "联系手机:"));
    return line;
}

} // namespace TicketRowParts

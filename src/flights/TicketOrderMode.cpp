/*
 * Picks the order form's texts and switches from a constant table by order type, then adjusts the
 * result for a new booking with the rebooking flag.
 */
#include "flights/TicketOrderMode.h"

#include <cstddef>
#include <iterator>

namespace {

using Type = TicketOrderType;

// In the order of `TicketOrderType`.
constexpr TicketOrderMode kTicketOrderModes[] = {
    {Type::NewBooking, "总价: ", "提交订单", true, false, true, false, false},
    {Type::Unpaid, "总价: ", "立即支付", false, true, true, false, false},
    {Type::Paid, "总价: ", "提交订单", false, true, false, false, false},
    {Type::Refunded, "总价: ", "提交订单", false, true, false, false, false},
    {Type::RefundRequest, "退票金额: ", "确认退票", false, true, true, true, true},
};
// The enum's value is the index into the table, so a type without a row would read past its end.
static_assert(std::size(kTicketOrderModes) == static_cast<size_t>(Type::RefundRequest) + 1);

} // namespace

TicketOrderMode TicketOrderMode::of(TicketOrderType orderType, bool haveMeal)
{
    // A copy, so the rebooking changes below never reach the table.
    TicketOrderMode found = kTicketOrderModes[static_cast<size_t>(orderType)];
    if (orderType == Type::NewBooking && haveMeal) {
        found.caption = "需补差价: ";
        found.button = "确认改签";
        found.editable = false;
    }
    return found;
}

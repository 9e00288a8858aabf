#include "flights/TicketOrderMode.h"

namespace {

constexpr TicketOrderMode kTicketOrderModes[] = {
    {0, "总价: ", "提交订单", true, false, true, false, false},
    {1, "总价: ", "立即支付", false, true, true, false, false},
    {2, "总价: ", "提交订单", false, true, false, false, false},
    {3, "总价: ", "提交订单", false, true, false, false, false},
    {5, "退票金额: ", "确认退票", false, true, true, true, true},
};

} // namespace

TicketOrderMode TicketOrderMode::of(long orderType, bool haveMeal)
{
    for (const auto& mode : kTicketOrderModes) {
        if (mode.orderType != orderType)
            continue;
        TicketOrderMode found = mode;
        if (orderType == 0 && haveMeal) {
            found.caption = "需补差价: ";
            found.button = "确认改签";
            found.editable = false;
        }
        return found;
    }
    return kTicketOrderModes[2];
}

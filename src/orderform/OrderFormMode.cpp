/*
 * Keeps one constant row of settings per order type and hands out the row by the type's number, so
 * the form can read its behaviour instead of branching on the type.
 */
#include "orderform/OrderFormMode.h"

#include <iterator>

namespace {

using OrderModeBar = OrderFormBar;

// clang-format off
constexpr OrderFormMode kOrderFormModes[] = {
    // title         canEdit bar                      header    price label   decl.  blank  fills  moves  replaces
    {"订单详情",     false,  OrderModeBar::Hidden,             "已支付", "总价:",      false, false, false, false, false}, // paid
    {"订单详情",     false,  OrderModeBar::Hidden,             "待支付", nullptr,      false, false, false, false, false}, // unpaid
    {"订单详情",     false,  OrderModeBar::Hidden,             "已退保", "退保金额:",  false, false, false, false, false}, // surrendered
    {"订单填写",     true,   OrderModeBar::PurchaseAndPreview, nullptr,  nullptr,      true,  true,  false, false, true},  // new
    {"投保单修改",   true,   OrderModeBar::Modify,             nullptr,  nullptr,      false, false, false, true,  false}, // change
    {"预览投保单",   false,  OrderModeBar::Confirm,            nullptr,  nullptr,      false, false, true,  false, false}, // preview
    {"订单详情",     true,   OrderModeBar::PurchaseAndPreview, nullptr,  nullptr,      false, false, true,  true,  false}, // buy again
};
// clang-format on

} // namespace

const OrderFormMode& OrderFormMode::of(GuaranteeOrderType orderType)
{
    // Checks the count, not the order, and takes `BuyAgain` as the last type: the rows have to
    // follow the enum, and a new type belongs before `BuyAgain`.
    static_assert(std::size(kOrderFormModes) == static_cast<size_t>(GuaranteeOrderType::BuyAgain) + 1);
    // `Modify` has the value 4 and so picks the fifth row. The rows are constants, so the
    // reference never expires.
    return kOrderFormModes[static_cast<size_t>(orderType)];
}

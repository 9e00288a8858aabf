/*
 * Turns the server's state codes into InsuranceOrderState and answers, for the order list, its
 * cards and the per-person detail, what may be shown or done in a state. Callers first get the
 * state from fromServerText, then pass it on as an optional, where none stands for an unknown
 * code. The functions keep no state of their own, so each answer depends on the arguments alone.
 */
#include "orders/InsuranceOrderStatus.h"

#include <array>

namespace {

// Indexed by the code's digit, so the order must match the enum's. serverText works from the enum
// value, and the two would stop being inverse if only one were reordered.
constexpr std::array<InsuranceOrderState, 8> kOrderStatesByCode = {
    InsuranceOrderState::AwaitingPayment, InsuranceOrderState::Issuing,        InsuranceOrderState::Issued,
    InsuranceOrderState::InForce,         InsuranceOrderState::Surrendered,    InsuranceOrderState::CoverEnded,
    InsuranceOrderState::IssuingToo,      InsuranceOrderState::SurrenderedToo,
};

// No state is in no list, so an unknown code gives false here and in the functions built on this.
bool orderStateIsOneOf(std::optional<InsuranceOrderState> state, std::initializer_list<InsuranceOrderState> states)
{
    if (!state)
        return false;
    for (InsuranceOrderState s : states)
        if (*state == s)
            return true;
    return false;
}

} // namespace

std::optional<InsuranceOrderState> InsuranceOrderStatus::fromServerText(std::string_view code)
{
    // The length is tested first, so code[0] exists when it is read. "", "8" and "02" give none;
    // "4" gives index 4, Surrendered.
    if (code.size() != 1 || code[0] < '0' || code[0] > '7')
        return std::nullopt;
    return kOrderStatesByCode[static_cast<size_t>(code[0] - '0')];
}

std::string InsuranceOrderStatus::serverText(InsuranceOrderState state)
{
    // Uses the enum's value as the digit: IssuingToo is 6 and gives "6".
    return std::string(1, static_cast<char>('0' + static_cast<int>(state)));
}

InsuranceOrderTab InsuranceOrderStatus::tabAtIndex(long index)
{
    // Any index other than 1 and 2, such as -1 or 3, falls back to the unpaid tab.
    return index == 1   ? InsuranceOrderTab::Paid
           : index == 2 ? InsuranceOrderTab::Surrendered
                        : InsuranceOrderTab::Unpaid;
}

long InsuranceOrderStatus::indexOfTab(InsuranceOrderTab tab)
{
    // Relies on the enum listing the tabs in screen order from 0.
    return static_cast<long>(tab);
}

std::optional<std::string> InsuranceOrderStatus::text(const std::string& status, bool paidIndividual)
{
    const auto state = fromServerText(status);
    if (!state)
        return std::nullopt;
    // An empty string means a known state that this card does not name, while none means an
    // unknown code. With paidIndividual, "2" gives an empty string, "1" gives the issuing label
    // and "9" gives none.
    if (paidIndividual && !isBeingIssued(state))
        return std::string();
    switch (*state) {
    case InsuranceOrderState::AwaitingPayment:
        return "待支付";
    case InsuranceOrderState::Issuing:
    case InsuranceOrderState::IssuingToo:
        return "出单中";
    case InsuranceOrderState::Issued:
        return "出单成功";
    case InsuranceOrderState::InForce:
        return "已生效";
    case InsuranceOrderState::Surrendered:
    case InsuranceOrderState::SurrenderedToo:
        return "已退保";
    case InsuranceOrderState::CoverEnded:
        return "已终保";
    }
    return std::nullopt;
}

bool InsuranceOrderStatus::isBeingIssued(std::optional<InsuranceOrderState> state)
{
    return orderStateIsOneOf(state, {InsuranceOrderState::Issuing, InsuranceOrderState::IssuingToo});
}

std::vector<InsuranceOrderAction> InsuranceOrderStatus::actionsOfTab(InsuranceOrderTab tab)
{
    switch (tab) {
    case InsuranceOrderTab::Unpaid:
        return {InsuranceOrderAction::Pay, InsuranceOrderAction::Change};
    case InsuranceOrderTab::Paid:
        return {InsuranceOrderAction::Surrender, InsuranceOrderAction::ViewPolicy};
    case InsuranceOrderTab::Surrendered:
        return {InsuranceOrderAction::BuyAgain};
    }
    return {};
}

std::string InsuranceOrderStatus::actionTitle(InsuranceOrderAction action)
{
    switch (action) {
    case InsuranceOrderAction::Pay:
        return "立即支付";
    case InsuranceOrderAction::Change:
        return "投保单修改";
    case InsuranceOrderAction::Surrender:
        return "退保";
    case InsuranceOrderAction::ViewPolicy:
        return "查看保单";
    case InsuranceOrderAction::BuyAgain:
        return "再次购买";
    }
    return {};
}

bool InsuranceOrderStatus::cardHasActions(InsuranceOrderTab tab, bool groupProduct,
                                          std::optional<InsuranceOrderState> state)
{
    // The state counts on the paid tab only. There an unknown state is not "being issued", so a
    // group order with an unknown code still gets its bar.
    if (tab != InsuranceOrderTab::Paid)
        return true;
    return groupProduct && !isBeingIssued(state);
}

bool InsuranceOrderStatus::rowShowsActions(InsuranceOrderTab tab, bool individualProduct,
                                           std::optional<InsuranceOrderState> state)
{
    // Tested before the issuing state, so a row of the surrendered tab has room for its bar
    // whatever its state.
    if (tab == InsuranceOrderTab::Surrendered)
        return true;
    if (isBeingIssued(state))
        return false;
    return !(individualProduct &&
             orderStateIsOneOf(state, {InsuranceOrderState::InForce, InsuranceOrderState::SurrenderedToo,
                                       InsuranceOrderState::CoverEnded, InsuranceOrderState::Issued}));
}

bool InsuranceOrderStatus::opensPersonDetail(std::optional<InsuranceOrderState> state)
{
    // Compares with Issuing itself and not through isBeingIssued: "6" opens the per-person detail,
    // "1" does not. No state gives false.
    return state && *state != InsuranceOrderState::AwaitingPayment && *state != InsuranceOrderState::Issuing;
}

bool InsuranceOrderStatus::mayApplyBulkAction(InsuranceOrderTab tab, std::optional<InsuranceOrderState> state)
{
    // An empty optional equals no state, so an order with an unknown code is refused on the unpaid
    // tab and accepted on the others.
    return tab != InsuranceOrderTab::Unpaid || state == InsuranceOrderState::AwaitingPayment;
}

bool InsuranceOrderStatus::personMaySurrender(std::optional<InsuranceOrderState> state)
{
    return state == InsuranceOrderState::Issued;
}

bool InsuranceOrderStatus::personShowsPolicy(std::optional<InsuranceOrderState> state)
{
    return orderStateIsOneOf(
        state, {InsuranceOrderState::Issued, InsuranceOrderState::InForce, InsuranceOrderState::CoverEnded});
}

std::optional<std::string> InsuranceOrderStatus::surrenderRefusal(std::optional<InsuranceOrderState> state)
{
    // None does not mean that surrender is allowed: "0" gives no refusal text, yet
    // personMaySurrender is false for it. Ask that function for the permission and this one for
    // the wording.
    if (state == InsuranceOrderState::InForce)
        return std::string("已生效不能退保");
    if (state == InsuranceOrderState::CoverEnded)
        return std::string("已终保不能退保");
    return std::nullopt;
}

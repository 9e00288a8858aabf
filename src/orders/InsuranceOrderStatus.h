#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The state of an insurance order (or of one insured person's policy), named by the server's codes
// "0" to "7". "1" and "6" both mean the policy is being issued, "4" and "7" both surrendered.
enum class InsuranceOrderState {
    AwaitingPayment, // "0"
    Issuing,         // "1"
    Issued,          // "2"
    InForce,         // "3"
    Surrendered,     // "4"
    CoverEnded,      // "5"
    IssuingToo,      // "6"
    SurrenderedToo,  // "7"
};

// The tabs of the order list, in their order on screen: "待支付", "已支付", "已退保".
enum class InsuranceOrderTab { Unpaid, Paid, Surrendered };

// The buttons of an order card's action bar.
enum class InsuranceOrderAction {
    Pay,        // "立即支付"
    Change,     // "投保单修改"
    Surrender,  // "退保"
    ViewPolicy, // "查看保单"
    BuyAgain,   // "再次购买"
};

// Which actions apply to an order in which state and tab: the one place the list, its cards and
// the per-person detail ask.
namespace InsuranceOrderStatus {

std::optional<InsuranceOrderState> fromServerText(std::string_view code);
std::string serverText(InsuranceOrderState state);

// The tab of a list index (0, 1, 2); the index of a tab.
InsuranceOrderTab tabAtIndex(long index);
long indexOfTab(InsuranceOrderTab tab);

// "待支付", "出单中", "出单成功", "已生效", "已退保", "已终保" for "0" to "7"; none for other codes. On the
// paid tab an individual product's card names only the states of issuing ("1" and "6").
std::optional<std::string> text(const std::string& status, bool paidIndividual = false);

// "1" and "6": nothing can be done with the order until it is issued.
bool isBeingIssued(std::optional<InsuranceOrderState> state);

// The buttons of a tab's action bar, right to left: unpaid pays and changes, paid surrenders and
// shows the policy, surrendered buys again.
std::vector<InsuranceOrderAction> actionsOfTab(InsuranceOrderTab tab);
// The title of an action's button.
std::string actionTitle(InsuranceOrderAction action);

// Whether a card of the tab is built with its action bar. The paid tab gives a bar only to group
// orders that are not being issued; the other tabs to every card.
bool cardHasActions(InsuranceOrderTab tab, bool groupProduct, std::optional<InsuranceOrderState> state);
// Whether the list leaves room for an action bar under a card: none while being issued, none for an
// individual product that is issued, in force, ended or surrendered; always on the surrendered tab.
bool rowShowsActions(InsuranceOrderTab tab, bool individualProduct, std::optional<InsuranceOrderState> state);

// Whether tapping a card of an individual product opens the per-person detail ("2" to "7") rather
// than the order form.
bool opensPersonDetail(std::optional<InsuranceOrderState> state);

// Whether the edit bar may pay or delete the order in the tab shown: the unpaid tab only orders
// awaiting payment; the other tabs delete any order.
bool mayApplyBulkAction(InsuranceOrderTab tab, std::optional<InsuranceOrderState> state);

// Per-person detail: only an issued policy not yet in force may be surrendered.
bool personMaySurrender(std::optional<InsuranceOrderState> state);
// Whether a person's block shows the policy with its actions ("2", "3", "5") or as not issued.
bool personShowsPolicy(std::optional<InsuranceOrderState> state);
// Why a chosen person cannot be surrendered ("已生效不能退保", "已终保不能退保"); none otherwise.
std::optional<std::string> surrenderRefusal(std::optional<InsuranceOrderState> state);

} // namespace InsuranceOrderStatus

#pragma once

#include "UserRole.h"
#include "catalogue/InsuranceDetailPlanModel.h"
#include "common/Money.h"
#include "orderform/OrderFormTraits.h"
#include "orderform/OrderFormValues.h"

#include <optional>
#include <string>

// The first thing that keeps an order from being bought or changed, and the price it would have.
namespace OrderFormChecks {

// Where the form stands when it checks.
enum class Step {
    Purchase,   // "立即支付" tapped: dates, agreement, completeness, ages, price
    PlaceOrder, // the purchase past the health questions: holder, persons, property, tour, premium
    Change,     // "确定修改" tapped: completeness, ages
    SendChange, // the change past the health questions: as PlaceOrder, in the change's order
};

struct Problem {
    std::string text = {};
    bool alert = false; // shown as the "温馨提示" alert rather than a toast

    bool operator==(const Problem&) const = default;
};

// What the checks need beyond the values.
struct Context {
    OrderFormTraits traits = {};
    InsuranceDetailPlanModel* plan = nullptr; // the plan that prices the order; null without one
    std::string today = {};                   // "yyyy-MM-dd"
    std::string latestStart = {};             // today plus three months
    bool agreed = true;                       // the declaration's box is ticked
    std::optional<UserRole> role = {};        // the signed-in user's role
};

inline constexpr const char* kNoPriceText = "该保障方案暂无价格，暂时无法投保";
inline constexpr const char* kNoTierText = "所选保险期间不在该方案的可投保天数内，请重新选择保险起止日期";
inline constexpr const char* kDateText = "请选择正确的保险起止时间";

// The first problem of the values at `step`, or nothing when the step may go on.
std::optional<Problem> firstProblem(const OrderFormValues& values, const Context& context, Step step);

// Whether the plan can price an order: it has fee tiers and age rules, and every fee and ratio is
// an amount money can be.
bool planPriced(const InsuranceDetailPlanModel* plan);
// The price of the values under the plan: nothing without both dates, without a priced plan, or
// when no fee tier admits the period. A flight product is priced for its departure day.
std::optional<Money> price(const OrderFormValues& values, const Context& context);

} // namespace OrderFormChecks

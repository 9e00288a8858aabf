/*
 * Finds the first reason an order can't go on, and computes its price. `firstProblem` picks the
 * checks for a step and returns at the first one that reports something, so their order decides
 * which message the user sees. The first pair of steps covers completeness and ages; the later
 * pair covers holder, property, passport and tour, and prices the values again. Nothing is stored
 * between calls: each step judges the values and context it is handed.
 */
#include "orderform/OrderFormChecks.h"

#include "common/NXText.h"
#include "common/NXValidators.h"
#include "orderform/GuaranteeOrderPricing.h"

namespace OrderFormChecks {

namespace {

std::optional<Problem> orderFormToast(const char* text)
{
    return Problem{text, false};
}

std::optional<Problem> purchaseDatesProblem(const OrderFormValues& values, const Context& context)
{
    if (GuaranteeOrderPricing::compareDays(values.start, context.latestStart) <= 0)
        return orderFormToast("保险起期需为3个月之内");
    // `sameDayPurchase` waives only the equality test; the comparison before it has to give more
    // than zero in either case. The equality is one of texts, so both days need the same format.
    if (GuaranteeOrderPricing::compareDays(context.today, values.start) <= 0 ||
        (values.start == context.today && !context.traits.sameDayPurchase))
        return Problem{kDateText, true};
    return std::nullopt;
}

std::optional<Problem> completenessProblem(const OrderFormValues& values)
{
    if (values.start.empty() || values.end.empty())
        return orderFormToast("数据不全，请补充");
    if (values.persons.empty())
        return orderFormToast("请填写被保险人信息");
    if (!values.holder)
        return orderFormToast("请填写投保人信息");
    return std::nullopt;
}

std::optional<Problem> agesProblem(const OrderFormValues& values, const Context& context)
{
    // Without a plan or age rules the first person already fails, while an empty list passes,
    // which is why `completenessProblem` has to run before this. A missing birth date reaches the
    // rule as an empty text.
    for (const auto& person : values.persons)
        if (!context.plan || !context.plan->agerange ||
            !GuaranteeOrderPricing::admittingRule(*context.plan->agerange, person->birthDate.value_or(""),
                                                  values.start))
            return orderFormToast("被保险人与产品年龄限制不符");
    return std::nullopt;
}

// The holder, the persons, the property and the tour, in the order of a purchase or of a change.
std::optional<Problem> holderAndPersonsProblem(const OrderFormValues& values, const Context& context, bool forChange)
{
    const auto& traits = context.traits;
    const PolicyHolder holder = values.holder.value_or(PolicyHolder{});
    const auto first = values.persons.empty() ? nullptr : values.persons.front();
    // Only the first person is compared, by certificate number and name; the certificate type
    // plays no part. With no persons this is false, so a product that demands a match reports a
    // mismatch.
    const bool sameAsHolder =
        first && first->docNo.value_or("") == holder.docNo && first->name.value_or("") == holder.name;
    const char* property = traits.propertyRequired && !values.property ? "请填写房屋信息" : nullptr;
    const char* tour =
        traits.tourRequired && (NXText::isBlankString(values.tourLine) || NXText::isBlankString(values.tourCode))
            ? "请填写旅游信息"
            : nullptr;
    const char* holderMatch = traits.holderIsInsured && !sameAsHolder ? "被保险人应与投保人一致" : nullptr;
    // An unknown role counts as not being a company, so the match is then demanded.
    const char* healthMatch = traits.healthQuestions && context.role != UserRole::Company && !sameAsHolder
                                  ? "被保险人应与投保人一致"
                                  : nullptr;
    const char* passport = nullptr;
    // The type is tested before the passport code, so a first person without a type gets the
    // identity-card message even when the code is missing too.
    if (traits.passportRequired && first) {
        if (first->docType.value_or("") != "01")
            passport = "被保险人证件应为身份证";
        else if (NXText::isBlankString(first->passportcode))
            passport = "请完善被保险人护照信息";
    }
    const char* purchaseOrder[] = {property, holderMatch, healthMatch, passport, tour};
    const char* changeOrder[] = {tour, property, holderMatch, passport, healthMatch};
    // The texts above are all worked out first, and the array only sets their priority: with both
    // property and tour missing, a purchase names the property and a change the tour.
    for (const char* problem : forChange ? changeOrder : purchaseOrder)
        if (problem)
            return orderFormToast(problem);
    if (!NXValidators::checkTelephone(holder.telephone))
        return orderFormToast("请输入正确的手机号码");
    if (!NXValidators::isValidateEmail(holder.email))
        return orderFormToast("请输入有效的邮箱");
    // A priced plan that still yields no price, for a missing date or an unfit period, gets the
    // tier text.
    if (!price(values, context))
        return orderFormToast(planPriced(context.plan) ? kNoTierText : kNoPriceText);
    return std::nullopt;
}

} // namespace

bool planPriced(const InsuranceDetailPlanModel* plan)
{
    return plan && plan->timecosts && !plan->timecosts->empty() && plan->agerange && !plan->agerange->empty() &&
           GuaranteeOrderPricing::feesAndRatiosSound(*plan);
}

std::optional<Money> price(const OrderFormValues& values, const Context& context)
{
    // `end` is required of a flight too, so without a flight number there is no price.
    if (values.start.empty() || values.end.empty() || !planPriced(context.plan))
        return std::nullopt;
    const std::string& end = context.traits.flight ? values.start : values.end;
    const auto quote = GuaranteeOrderPricing::quote(*context.plan, values.persons, values.copies, values.start, end);
    if (!quote.tierAdmits)
        return std::nullopt;
    return quote.price;
}

std::optional<Problem> firstProblem(const OrderFormValues& values, const Context& context, Step step)
{
    switch (step) {
    case Step::Purchase:
        if (auto problem = purchaseDatesProblem(values, context))
            return problem;
        if (!context.agreed)
            return orderFormToast("请阅读Halvorne保险投保说明");
        // Comes before the ages so that a plan without age rules is reported as unpriced, not as
        // an age mismatch.
        if (!planPriced(context.plan))
            return orderFormToast(kNoPriceText);
        if (auto problem = completenessProblem(values))
            return problem;
        if (auto problem = agesProblem(values, context))
            return problem;
        if (!price(values, context))
            return orderFormToast(kNoTierText);
        return std::nullopt;
    case Step::Change:
        // Neither the start window nor the fitting fee tier is tested at this step; `SendChange`
        // prices the values later.
        if (!planPriced(context.plan))
            return orderFormToast(kNoPriceText);
        if (auto problem = completenessProblem(values))
            return problem;
        return agesProblem(values, context);
    case Step::PlaceOrder:
        return holderAndPersonsProblem(values, context, false);
    case Step::SendChange:
        return holderAndPersonsProblem(values, context, true);
    }
    return std::nullopt;
}

} // namespace OrderFormChecks

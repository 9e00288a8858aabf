/*
 * Derives the form's rules for a product from the codes in its subtype text and from the plans
 * whose ID matches the chosen one. Without a product no code is found, and without a matching plan
 * the plan-based traits keep their defaults. When several plans match, their flags and day limits
 * are merged, but the first fixed period found is kept.
 */
#include "orderform/OrderFormTraits.h"

#include <algorithm>

OrderFormTraits OrderFormTraits::of(const std::optional<InsuranceDetailModel>& product, const std::string& planId)
{
    OrderFormTraits traits;
    const std::string subtype = product ? product->productsubtypeid.value_or("") : std::string();
    // Matches anywhere in the text, so "14" also contains "4" and "19" also contains "9": a
    // required property or tour brings its rows along.
    const auto has = [&subtype](const char* code) { return subtype.find(code) != std::string::npos; };
    traits.flight = has("15");
    traits.propertyRow = has("4");
    traits.propertyRequired = has("14");
    traits.tourRows = has("9");
    traits.tourRequired = has("19");
    traits.holderIsInsured = has("20");
    traits.passportRequired = has("21");
    traits.healthQuestions = has("22");
    // `chosenPlans` returns pointers to changeable plans inside its argument, so it needs a copy,
    // and the copy has to outlive the loop.
    auto copy = product;
    for (const auto* plan : chosenPlans(copy, planId)) {
        traits.sameDayPurchase = traits.sameDayPurchase || plan->purchasetype.value_or("") == "1";
        traits.startLocked = traits.startLocked || plan->srartdateisoptional.value_or("") == "0";
        if (!traits.fixedDays)
            traits.fixedDays = fixedPeriod(*plan);
        if (plan->timecosts)
            for (const auto& tier : *plan->timecosts) {
                traits.maxDays = std::max(traits.maxDays, static_cast<long>(tier.insurancemaxdays));
                traits.minDays = std::min(traits.minDays, static_cast<long>(tier.insurancemindays));
            }
    }
    return traits;
}

std::vector<InsuranceDetailPlanModel*> OrderFormTraits::chosenPlans(std::optional<InsuranceDetailModel>& product,
                                                                    const std::string& planId)
{
    std::vector<InsuranceDetailPlanModel*> plans;
    if (product && product->productplans)
        for (auto& plan : *product->productplans)
            if (plan.ID && *plan.ID == planId)
                plans.push_back(&plan);
    return plans;
}

std::optional<long> OrderFormTraits::fixedPeriod(const InsuranceDetailPlanModel& plan)
{
    if (!plan.timecosts || plan.timecosts->empty())
        return std::nullopt;
    // Only the first tier counts: 7 to 7 days gives a fixed 7, while 1 to 7 gives none.
    const auto& first = plan.timecosts->front();
    if (first.insurancemaxdays != first.insurancemindays)
        return std::nullopt;
    return static_cast<long>(first.insurancemaxdays);
}

#include "orderform/GuaranteeOrderPricing.h"

#include "NSDateFormatter.h"
#include "common/NXCommon.h"

#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

constexpr long kNoAge = std::numeric_limits<long>::min() / 4;

NSTimeInterval dateOf(const std::string& text)
{
    static const NSDateFormatter formatter("yyyy-MM-dd");
    return formatter.dateFromString(text).value_or(0);
}

long integerValue(const std::optional<std::string>& text)
{
    return text ? std::strtol(text->c_str(), nullptr, 10) : 0;
}

bool inYears(const std::optional<std::string>& unit)
{
    return unit.value_or("") == "y";
}

long ageIn(const std::optional<std::string>& unit, const std::string& birth, const std::string& reference)
{
    return inYears(unit) ? GuaranteeOrderPricing::compareYears(birth, reference)
                         : GuaranteeOrderPricing::compareDays(birth, reference);
}

} // namespace

long GuaranteeOrderPricing::compareDays(const std::string& start, const std::string& end)
{
    return NSCalendar::daysBetween(dateOf(start), dateOf(end)) + 1;
}

long GuaranteeOrderPricing::compareYears(const std::string& birth, const std::string& date)
{
    int by = 0, bm = 0, bd = 0, dy = 0, dm = 0, dd = 0;
    if (std::sscanf(birth.c_str(), "%d-%d-%d", &by, &bm, &bd) != 3 ||
        std::sscanf(date.c_str(), "%d-%d-%d", &dy, &dm, &dd) != 3)
        return kNoAge;
    const bool reached = dm > bm || (dm == bm && dd >= bd);
    return dy - by - (reached ? 0 : 1);
}

bool GuaranteeOrderPricing::ruleAdmits(InsuranceDetailPlanRuleModel& rule, const std::string& birth,
                                       const std::string& reference)
{
    if (NXCommon::isBlankString(rule.minAge))
        return false;
    const long a1 = ageIn(rule.minAgeUnitd, birth, reference);
    const long minimum = integerValue(rule.minAge);
    const bool aboveMinimum = rule.minAgeIncluded.value_or("") == "0" ? a1 > minimum : a1 >= minimum;
    if (NXCommon::isBlankString(rule.maxAge))
        rule.maxAge = "9999999";
    const long a2 = ageIn(rule.maxAgeUnit, birth, reference);
    const long maximum = integerValue(rule.maxAge);
    const bool belowMaximum = rule.maxAgeIncluded.value_or("") == "0" ? a2 < maximum : a2 <= maximum;
    return a1 != kNoAge && aboveMinimum && belowMaximum;
}

InsuranceDetailPlanRuleModel* GuaranteeOrderPricing::admittingRule(std::vector<InsuranceDetailPlanRuleModel>& rules,
                                                                   const std::string& birth,
                                                                   const std::string& reference)
{
    for (auto& rule : rules)
        if (ruleAdmits(rule, birth, reference))
            return &rule;
    return nullptr;
}

bool GuaranteeOrderPricing::pricedPerDay(const InsuranceDetailPlanModel& plan)
{
    if (!plan.agerange || plan.agerange->empty())
        return false;
    return integerValue(plan.agerange->front().periodType) != 0;
}

const InsuranceDetailProductCostModel* GuaranteeOrderPricing::tierFor(const InsuranceDetailPlanModel& plan, long days)
{
    const InsuranceDetailProductCostModel* found = nullptr;
    if (plan.timecosts)
        for (const auto& tier : *plan.timecosts)
            if (tier.insurancemindays <= days && days <= tier.insurancemaxdays)
                found = &tier;
    return found;
}

GuaranteeOrderPricing::Quote GuaranteeOrderPricing::quote(InsuranceDetailPlanModel& plan,
                                                          const std::vector<std::shared_ptr<InsuredModel>>& persons,
                                                          long copies, const std::string& start, const std::string& end)
{
    Quote result;
    const long days = compareDays(start, end);
    const InsuranceDetailProductCostModel* tier = tierFor(plan, days);
    result.tierAdmits = tier != nullptr;
    if (!tier && plan.timecosts && !plan.timecosts->empty())
        tier = &plan.timecosts->front();
    if (!tier || !plan.agerange)
        return result;
    const int64_t fee = cents(tier->insurancefee);
    int64_t sum = 0;
    for (const auto& person : persons) {
        if (!person)
            continue;
        if (auto* rule = admittingRule(*plan.agerange, person->birthDate.value_or(""), start)) {
            // Each person's share is rounded to the cent once, half away from zero.
            const int64_t scaled = fee * millionths(rule->ratio.value_or(""));
            sum += (scaled >= 0 ? scaled + 500'000 : scaled - 500'000) / 1'000'000;
        }
    }
    result.cents = sum * copies * (pricedPerDay(plan) ? days : 1);
    return result;
}

int64_t GuaranteeOrderPricing::cents(double yuan)
{
    return static_cast<int64_t>(std::llround(yuan * 100.0));
}

int64_t GuaranteeOrderPricing::millionths(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    int64_t whole = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && whole < 1'000'000'000; ++i)
        whole = whole * 10 + (text[i] - '0');
    int64_t fraction = 0;
    int64_t scale = 100'000;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, scale /= 10)
            fraction += (text[i] - '0') * scale;
    const int64_t value = whole * 1'000'000 + fraction;
    return negative ? -value : value;
}

std::string GuaranteeOrderPricing::centsText(int64_t cents)
{
    char buffer[32];
    const int64_t magnitude = cents < 0 ? -cents : cents;
    std::snprintf(buffer, sizeof buffer, "%s%" PRId64 ".%02" PRId64, cents < 0 ? "-" : "", magnitude / 100,
                  magnitude % 100);
    return buffer;
}

std::optional<int64_t> GuaranteeOrderPricing::centsFromText(const std::string& text)
{
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-'))
        return std::nullopt;
    const int64_t value = millionths(text);
    return (value >= 0 ? value + 5'000 : value - 5'000) / 10'000;
}

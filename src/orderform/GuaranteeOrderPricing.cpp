/*
 * Works out whether persons may be insured under a plan and what the order costs. A quote turns
 * the two dates into a day count, picks a fee tier by it, finds each person's first admitting age
 * rule, and sums fee times ratio in integer units before multiplying by copies and days. Nothing
 * is rounded until the final cent. The text parsers at the top refuse amounts they cannot hold
 * exactly, and quoting relies on that check having passed before it reads a fee or ratio.
 */
#include "orderform/GuaranteeOrderPricing.h"

#include "NSDateFormatter.h"
#include "common/NXText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

constexpr long kNoAge = std::numeric_limits<long>::min() / 4;

NSTimeInterval dateOf(const std::string& text)
{
    static const NSDateFormatter formatter("yyyy-MM-dd");
    return formatter.dateFromString(GuaranteeOrderPricing::datePart(text)).value_or(0);
}

// Reads the leading integer, so "12abc" gives 12; absent text or text without a number gives 0.
long integerValue(const std::optional<std::string>& text)
{
    return text ? std::strtol(text->c_str(), nullptr, 10) : 0;
}

bool inYears(const std::optional<std::string>& unit)
{
    // Any unit other than exactly "y", a missing one included, makes the age count in days.
    return unit.value_or("") == "y";
}

long ageIn(const std::optional<std::string>& unit, const std::string& birth, const std::string& reference)
{
    return inYears(unit) ? GuaranteeOrderPricing::compareYears(birth, reference)
                         : GuaranteeOrderPricing::compareDays(birth, reference);
}

using PricingUnits = __int128;

// A product of two billionths is in units of 10^-18 yuan, of which 64 bits could hold only about
// 9.2 yuan; hence the 128-bit type.
constexpr PricingUnits kPricingBillion = 1'000'000'000;
// The money limit in 10^-18 yuan: a sum beyond it is no price.
constexpr PricingUnits kLimitUnits = PricingUnits{Money::kLimitCents} * kPricingBillion * 10'000'000;

// A decimal text of digits with at most nine places in billionths; nothing for any other text or
// a value above `most` whole units.
std::optional<PricingUnits> pricingBillionths(const std::string& text, PricingUnits most)
{
    size_t i = 0;
    PricingUnits whole = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        whole = whole * 10 + (text[i] - '0');
        // Tested after each digit, so a long run of digits is refused before the number can
        // overflow.
        if (whole > most)
            return std::nullopt;
    }
    if (i == 0)
        return std::nullopt;
    PricingUnits fraction = 0;
    PricingUnits scale = kPricingBillion;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            // The ninth place has scale 1 and a tenth brings it to 0, so a tenth digit is refused
            // even when it is a zero. "1.25" adds 200,000,000 and 50,000,000 to one billion.
            scale /= 10;
            if (scale == 0)
                return std::nullopt;
            fraction += (text[i] - '0') * scale;
        }
    if (i != text.size())
        return std::nullopt;
    return whole * kPricingBillion + fraction;
}

// A tier's fee in billionths of a yuan; nothing for a missing fee (or one that was no money) and a
// negative one.
std::optional<PricingUnits> feeUnits(const InsuranceDetailProductCostModel& tier)
{
    const auto fee = tier.fee();
    if (!fee)
        return std::nullopt;
    // One cent is 10,000,000 billionths, so 1234 cents become 12,340,000,000.
    return PricingUnits{fee->cents()} * (kPricingBillion / 100);
}

// A rule's ratio in billionths: the number its text starts with (leading spaces skipped), 0 when it
// starts with none; nothing for a negative ratio or one beyond 1000.
std::optional<PricingUnits> ratioUnits(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    if (i < text.size() && text[i] == '-')
        return std::nullopt;
    size_t last = i;
    while (last < text.size() && std::isdigit(static_cast<unsigned char>(text[last])))
        ++last;
    if (last < text.size() && text[last] == '.')
        for (++last; last < text.size() && std::isdigit(static_cast<unsigned char>(text[last]));)
            ++last;
    // Whatever follows the number is dropped: "0.8x" is read as "0.8". A leading point gets a zero
    // in front below, because the strict parser wants a digit first.
    const std::string number = text.substr(i, last - i);
    if (number.empty() || number == ".")
        return PricingUnits{0};
    return pricingBillionths(number.front() == '.' ? "0" + number : number, 1000);
}

} // namespace

long GuaranteeOrderPricing::compareDays(const std::string& start, const std::string& end)
{
    // Both end days count: 2027-01-16 to 2027-01-22 is six days apart and gives 7.
    return NSCalendar::daysBetween(dateOf(start), dateOf(end)) + 1;
}

long GuaranteeOrderPricing::compareYears(const std::string& birth, const std::string& date)
{
    int by = 0, bm = 0, bd = 0, dy = 0, dm = 0, dd = 0;
    if (std::sscanf(birth.c_str(), "%d-%d-%d", &by, &bm, &bd) != 3 ||
        std::sscanf(date.c_str(), "%d-%d-%d", &dy, &dm, &dd) != 3)
        return kNoAge;
    // Someone born 2000-05-20 is 26 on 2027-05-19, as the birthday is not yet reached, and 27 a
    // day later.
    const bool reached = dm > bm || (dm == bm && dd >= bd);
    return dy - by - (reached ? 0 : 1);
}

bool GuaranteeOrderPricing::ruleAdmits(InsuranceDetailPlanRuleModel& rule, const std::string& birth,
                                       const std::string& reference)
{
    // A blank minimum admits nobody, whereas a blank maximum means no practical upper bound.
    if (NXText::isBlankString(rule.minAge))
        return false;
    const long a1 = ageIn(rule.minAgeUnitd, birth, reference);
    const long minimum = integerValue(rule.minAge);
    // A bound is inclusive unless its flag is exactly "0": a minimum of 18 then admits from 19.
    const bool aboveMinimum = rule.minAgeIncluded.value_or("") == "0" ? a1 > minimum : a1 >= minimum;
    if (NXText::isBlankString(rule.maxAge))
        rule.maxAge = "9999999";
    // The age is taken again because the maximum has its own unit; a rule may run from 30 days to
    // 65 years.
    const long a2 = ageIn(rule.maxAgeUnit, birth, reference);
    const long maximum = integerValue(rule.maxAge);
    const bool belowMaximum = rule.maxAgeIncluded.value_or("") == "0" ? a2 < maximum : a2 <= maximum;
    return a1 != kNoAge && aboveMinimum && belowMaximum;
}

InsuranceDetailPlanRuleModel* GuaranteeOrderPricing::admittingRule(std::vector<InsuranceDetailPlanRuleModel>& rules,
                                                                   const std::string& birth,
                                                                   const std::string& reference)
{
    // Rule order matters, since the first match sets the ratio. The pointer refers into the vector
    // and lasts only while that is not resized.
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
    // The search does not stop at a match, so with tiers 1 to 7 and 7 to 15, seven days take the
    // second.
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
    // The flag was set before this fallback, so a quote can carry a price while reporting that no
    // tier admits the period.
    if (!tier && plan.timecosts && !plan.timecosts->empty())
        tier = &plan.timecosts->front();
    if (!tier || !plan.agerange)
        return result;
    // Must come before the unchecked dereferences below. It covers the whole plan, so one bad fee
    // in an unused tier also leaves the quote without a price.
    if (!feesAndRatiosSound(plan) || copies < 0)
        return result;
    // Fees and ratios in billionths: the sum of their products is in 10^-18 yuan.
    const PricingUnits fee = *feeUnits(*tier);
    PricingUnits sum = 0;
    for (const auto& person : persons) {
        if (!person)
            continue;
        // Age is taken at the start date; a person no rule admits adds nothing to the sum.
        if (auto* rule = admittingRule(*plan.agerange, person->birthDate.value_or(""), start)) {
            sum += fee * *ratioUnits(rule->ratio.value_or(""));
            if (sum > kLimitUnits)
                return result;
        }
    }
    // An end before the start gives zero days, not a negative price, when the plan is priced per
    // day.
    const PricingUnits times[] = {copies, pricedPerDay(plan) ? std::max(days, 0L) : 1};
    for (const PricingUnits factor : times) {
        // Dividing the limit avoids overflowing the product, and the zero test keeps the division
        // valid, also after zero copies. A fee of 12.50 at ratio 0.8 for two persons is 20 yuan;
        // three copies over seven days make 420.
        if (sum != 0 && factor > kLimitUnits / sum)
            return result;
        sum *= factor;
    }
    constexpr PricingUnits kUnitsPerCent = PricingUnits{10'000'000'000'000'000};
    // Adding half a cent before the truncating division rounds 0.125 yuan to 13 cents.
    result.price = Money::fromCents(static_cast<int64_t>((sum + kUnitsPerCent / 2) / kUnitsPerCent));
    return result;
}

bool GuaranteeOrderPricing::feesAndRatiosSound(const InsuranceDetailPlanModel& plan)
{
    if (plan.timecosts)
        for (const auto& tier : *plan.timecosts)
            if (!feeUnits(tier))
                return false;
    if (plan.agerange)
        for (const auto& rule : *plan.agerange)
            if (!ratioUnits(rule.ratio.value_or("")))
                return false;
    // Absent lists pass as well, so the quote tests for them itself.
    return true;
}

std::string GuaranteeOrderPricing::datePart(const std::string& text)
{
    const size_t space = text.find_first_of(" T");
    return space == std::string::npos ? text : text.substr(0, space);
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
    // Stopping at a billion leaves at most ten digits, so the multiplication by a million below
    // fits in 64 bits.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && whole < 1'000'000'000; ++i)
        whole = whole * 10 + (text[i] - '0');
    int64_t fraction = 0;
    // The scale falls to 0 after six places, so further digits are cut off, not rounded.
    int64_t scale = 100'000;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, scale /= 10)
            fraction += (text[i] - '0') * scale;
    const int64_t value = whole * 1'000'000 + fraction;
    return negative ? -value : value;
}

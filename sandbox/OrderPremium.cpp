// The premium rules: the server prices an order as the application does: the fee of the tier admitting
// the day count, times each person's ratio under the first age rule admitting them (to the cent),
// times the copies, and times the days when the plan's first rule has a non-zero period type.
#include "OrderPremium.h"

#include "JSONParsing.h"
#include "SandboxText.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

using nlohmann::json;

// Gives nothing unless three numbers are read and form a real day: "2024-02-30" scans well but
// fails ok().
std::optional<std::chrono::sys_days> civilDay(const std::string& text)
{
    int y = 0;
    unsigned m = 0, d = 0;
    if (std::sscanf(text.c_str(), "%d-%u-%u", &y, &m, &d) != 3)
        return std::nullopt;
    const std::chrono::year_month_day day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    if (!day.ok())
        return std::nullopt;
    return std::chrono::sys_days{day};
}

// Age in the rule's unit: whole years (a birthday counts on its day) or days counting the birth day.
std::optional<long long> ageAt(const std::string& unit, std::chrono::sys_days birth, std::chrono::sys_days start)
{
    // With start equal to birth the age in days is 1, not 0. Any unit other than "y" counts as
    // days.
    if (unit != "y")
        return (start - birth).count() + 1;
    const std::chrono::year_month_day b{birth}, s{start};
    long long years = static_cast<int>(s.year()) - static_cast<int>(b.year());
    // Takes a year off before the birthday: born 2000-05-10, the age is 23 on 2024-05-09 and 24 a
    // day later.
    if (std::chrono::month_day{s.month(), s.day()} < std::chrono::month_day{b.month(), b.day()})
        --years;
    return years;
}

bool admits(const json& rule, std::chrono::sys_days birth, std::chrono::sys_days start)
{
    // A rule without a minimum age admits nobody, while one without a maximum has in effect no
    // upper limit.
    const std::string minimum = sandboxText(rule, "minAge");
    if (minimum.empty())
        return false;
    const std::string maximum = sandboxText(rule, "maxAge").empty() ? "9999999" : sandboxText(rule, "maxAge");
    // Each bound has its own unit, so a rule may run from 30 days to 60 years; the age is
    // therefore worked out twice. ageAt returns a value on both of its paths, so the dereference
    // holds.
    const long long low = *ageAt(sandboxText(rule, "minAgeUnitd"), birth, start);
    const long long high = *ageAt(sandboxText(rule, "maxAgeUnit"), birth, start);
    // A bound counts as included unless its flag is exactly "0".
    const bool lowOk = sandboxText(rule, "minAgeIncluded") == "0" ? low > std::atoll(minimum.c_str())
                                                                  : low >= std::atoll(minimum.c_str());
    const bool highOk = sandboxText(rule, "maxAgeIncluded") == "0" ? high < std::atoll(maximum.c_str())
                                                                   : high <= std::atoll(maximum.c_str());
    return lowOk && highOk;
}

json ageRules(const json& plan)
{
    // The conditional yields a temporary, which the const reference keeps alive to the end of the
    // function.
    const json& range = plan.contains("agerange") ? plan["agerange"] : json();
    json rules = range.is_string() ? JSONParsing::parse(range.get<std::string>()) : range;
    if (rules.is_object())
        return json::array({rules});
    return rules.is_array() ? rules : json::array();
}

} // namespace

std::string orderPremiumProblem(const json& plan, const std::vector<json>& persons, const std::string& copies,
                                const std::string& startDate, const std::string& endDate, const std::string& premium)
{
    const auto start = civilDay(startDate.substr(0, 10));
    const auto end = civilDay(endDate.substr(0, 10));
    if (!start || !end || *end < *start)
        return "保险起止日期不正确";
    // Both end days count: the 1st to the 7th is 7 days.
    const long long days = (*end - *start).count() + 1;
    const json tiers = plan.value("timecosts", json::array());
    const json rules = ageRules(plan);
    const json* tier = nullptr;
    // There is no break, so if tiers overlap the last one that admits the days is used; among the
    // age rules below the first one wins.
    for (const auto& candidate : tiers)
        if (sandboxWholeNumber(candidate.value("insurancemindays", json())) <= days &&
            days <= sandboxWholeNumber(candidate.value("insurancemaxdays", json())))
            tier = &candidate;
    if (!tier || rules.empty())
        return "所选保险期间不在该方案的可投保天数内";
    // An empty text means one copy, and a text without a leading number reads as 0 and is refused.
    // A "purchaseAmount" of 0 sets no upper limit.
    const long long count = std::atoll(copies.empty() ? "1" : copies.c_str());
    const long long most = std::atoll(sandboxText(rules[0], "purchaseAmount").c_str());
    if (count < 1 || (most > 0 && count > most))
        return "购买份数超出该方案的上限";
    const long long fee = std::llround(sandboxNumber(tier->value("insurancefee", json())) * 100);
    long long cents = 0;
    for (const auto& person : persons) {
        const auto birth = civilDay(sandboxText(person, "birthDate"));
        const json* rule = nullptr;
        for (const auto& candidate : rules)
            if (!rule && birth && admits(candidate, *birth, *start))
                rule = &candidate;
        if (!rule)
            return "被保险人与产品年龄限制不符";
        const long long ratio = std::llround(sandboxNumber(rule->value("ratio", json())) * 1'000'000);
        // The fee is in cents and the ratio in millionths; adding half a million before dividing
        // rounds to the nearest cent. A fee of 1.95 and a ratio of 0.9 give 175.5 cents, stored as
        // 176.
        cents += (fee * ratio + 500'000) / 1'000'000;
    }
    cents *= count * (sandboxWholeNumber(rules[0].value("periodType", json())) != 0 ? days : 1);
    // Compares whole cents, so "12.8" and "12.80" are the same premium.
    if (std::llround(sandboxNumber(json(premium)) * 100) != cents)
        return "保费与所选方案、保险期间和份数不符，应为" + sandboxYuan(cents);
    return {};
}

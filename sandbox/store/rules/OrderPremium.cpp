// The premium rules: the server prices an order as the application does: the fee of the tier admitting
// the day count times each person's ratio under the first age rule admitting them, summed, times the
// copies, and times the days when the plan's first rule has a non-zero period type; counted exactly
// in decimal units and rounded once to the cent at the end.
#include "OrderPremium.h"

#include "JSONParsing.h"
#include "SandboxText.h"
#include "SandboxValidation.h"
#include "SandboxWholeNumber.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <variant>

namespace {

using nlohmann::json;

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
    if (unit != "y")
        return (start - birth).count() + 1;
    const std::chrono::year_month_day b{birth}, s{start};
    long long years = static_cast<int>(s.year()) - static_cast<int>(b.year());
    if (std::chrono::month_day{s.month(), s.day()} < std::chrono::month_day{b.month(), b.day()})
        --years;
    return years;
}

bool admits(const json& rule, std::chrono::sys_days birth, std::chrono::sys_days start)
{
    const std::string minimum = sandboxText(rule, "minAge");
    if (minimum.empty())
        return false;
    const std::string maximum = sandboxText(rule, "maxAge").empty() ? "9999999" : sandboxText(rule, "maxAge");
    const long long low = *ageAt(sandboxText(rule, "minAgeUnitd"), birth, start);
    const long long high = *ageAt(sandboxText(rule, "maxAgeUnit"), birth, start);
    const bool lowOk = sandboxText(rule, "minAgeIncluded") == "0" ? low > std::atoll(minimum.c_str())
                                                                  : low >= std::atoll(minimum.c_str());
    const bool highOk = sandboxText(rule, "maxAgeIncluded") == "0" ? high < std::atoll(maximum.c_str())
                                                                   : high <= std::atoll(maximum.c_str());
    return lowOk && highOk;
}

// The plan's age rules: its "agerange", a list of rules or one, as JSON or as JSON's text. Read once
// for each thread and kept by what the plan holds: every order of a plan is priced twice by them.
// Valid until the thread's next call.
const json& ageRules(const json& plan)
{
    constexpr size_t kMostKept = 256;
    thread_local std::unordered_map<std::string, json> kept;
    const json& range = sandboxField(plan, "agerange");
    std::string key = range.is_string() ? range.get<std::string>() : range.dump();
    if (const auto found = kept.find(key); found != kept.end())
        return found->second;
    if (kept.size() >= kMostKept)
        kept.clear();
    json rules = range.is_string() ? JSONParsing::parse(range.get<std::string>()) : range;
    if (rules.is_object())
        rules = json::array({std::move(rules)});
    else if (!rules.is_array())
        rules = json::array();
    return kept.emplace(std::move(key), std::move(rules)).first->second;
}

using PremiumUnits = __int128; // 10^-9 of a yuan, or of a ratio

constexpr PremiumUnits kPremiumBillion = 1'000'000'000;

// A plain decimal text ("1.88", "0.8", "12") in billionths: digits, at most nine places, at most
// `most` whole units. Nothing for any other text.
std::optional<PremiumUnits> premiumBillionths(const std::string& text, PremiumUnits most)
{
    size_t i = 0;
    PremiumUnits value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if ((value = value * 10 + (text[i] - '0')) > most)
            return std::nullopt;
    if (i == 0)
        return std::nullopt;
    value *= kPremiumBillion;
    PremiumUnits place = kPremiumBillion;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if ((place /= 10) == 0)
                return std::nullopt;
            value += (text[i] - '0') * place;
        }
    return i == text.size() ? std::optional(value) : std::nullopt;
}

// A fee or ratio as the catalogue holds it: a decimal text, or a number read back as the shortest
// decimal that gives it (the decimal the data was written with).
std::optional<PremiumUnits> premiumValue(const json& value, PremiumUnits most)
{
    if (!value.is_number())
        return premiumBillionths(sandboxText(value), most);
    const double number = value.get<double>();
    if (!std::isfinite(number) || number < 0)
        return std::nullopt;
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    if (written.ec != std::errc())
        return std::nullopt;
    return premiumBillionths(std::string(buffer, written.ptr), most);
}

} // namespace

bool isOrderDateText(const std::string& text)
{
    // "yyyy-MM-dd", or "yyyy-MM-dd HH:mm:ss" as the order form sends it; nothing before or after.
    static constexpr const char* kPattern = "dddd-dd-dd dd:dd:dd";
    if (text.size() != 10 && text.size() != 19)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i])
            return false;
    }
    return true;
}

namespace {

// The calendar day of an order's date text; nothing when the text is not one.
std::optional<std::chrono::sys_days> orderDay(const std::string& text)
{
    if (!isOrderDateText(text))
        return std::nullopt;
    return civilDay(text.substr(0, 10));
}

} // namespace

namespace {

constexpr PremiumUnits kUnitsPerCent = PremiumUnits{10'000'000'000'000'000}; // 10^-18 yuan

// Each person's exact premium in 10^-18 yuan (copies and days counted), in the persons' order; or why
// the plan does not price them.
std::variant<std::vector<PremiumUnits>, std::string> exactPremiums(const json& plan, const std::vector<json>& persons,
                                                                   const std::string& copies,
                                                                   const std::string& startDate,
                                                                   const std::string& endDate)
{
    const auto start = orderDay(startDate);
    const auto end = orderDay(endDate);
    if (!start || !end || *end < *start)
        return "保险起止日期不正确";
    const auto count = copies.empty() ? std::optional<uint64_t>(1) : sandboxWholeNumberOf(copies, 1, 999'999'999);
    if (!count)
        return "购买份数不正确";
    const long long days = (*end - *start).count() + 1;
    const json& tiers = sandboxField(plan, "timecosts");
    const json& rules = ageRules(plan);
    const json* tier = nullptr;
    for (const auto& candidate : tiers)
        if (sandboxWholeNumber(candidate.value("insurancemindays", json())) <= days &&
            days <= sandboxWholeNumber(candidate.value("insurancemaxdays", json())))
            tier = &candidate;
    if (!tier || rules.empty())
        return "所选保险期间不在该方案的可投保天数内";
    const auto most = sandboxWholeNumberOf(sandboxText(rules[0], "purchaseAmount")).value_or(0);
    if (most > 0 && *count > most)
        return "购买份数超出该方案的上限";
    constexpr PremiumUnits kMostYuan = 100'000'000;
    constexpr PremiumUnits limit = kMostYuan * 100 * kUnitsPerCent;
    const auto fee = premiumValue(tier->value("insurancefee", json()), kMostYuan);
    if (!fee)
        return "该保障方案暂无价格";
    const PremiumUnits perDay = sandboxWholeNumber(rules[0].value("periodType", json())) != 0 ? days : 1;
    std::vector<PremiumUnits> premiums;
    PremiumUnits sum = 0;
    for (const auto& person : persons) {
        // An identity card's holder is as old as its number says, whatever birth date was typed and
        // whatever type the certificate is given as.
        const auto counted = SandboxValidation::countedBirthDate(
            sandboxText(person, "docType") == "01", sandboxText(person, "docNo"), sandboxText(person, "birthDate"));
        const auto birth = counted ? civilDay(*counted) : std::nullopt;
        const json* rule = nullptr;
        for (const auto& candidate : rules)
            if (!rule && birth && admits(candidate, *birth, *start))
                rule = &candidate;
        if (!rule)
            return "被保险人与产品年龄限制不符";
        const auto ratio = premiumValue(rule->value("ratio", json()), 1000);
        if (!ratio)
            return "该保障方案暂无价格";
        PremiumUnits premium = *fee * *ratio;
        for (const PremiumUnits factor : {static_cast<PremiumUnits>(*count), perDay}) {
            if (premium != 0 && factor > limit / premium)
                return "该保障方案暂无价格";
            premium *= factor;
        }
        if ((sum += premium) > limit)
            return "该保障方案暂无价格";
        premiums.push_back(premium);
    }
    return premiums;
}

int64_t roundedCents(PremiumUnits units)
{
    return static_cast<int64_t>((units + kUnitsPerCent / 2) / kUnitsPerCent);
}

} // namespace

std::variant<std::vector<int64_t>, std::string> personPremiums(const json& plan, const std::vector<json>& persons,
                                                               const std::string& copies, const std::string& startDate,
                                                               const std::string& endDate)
{
    auto exact = exactPremiums(plan, persons, copies, startDate, endDate);
    if (const auto* problem = std::get_if<std::string>(&exact))
        return *problem;
    const auto& premiums = std::get<std::vector<PremiumUnits>>(exact);
    std::vector<int64_t> cents;
    PremiumUnits sum = 0;
    int64_t rounded = 0;
    for (const PremiumUnits premium : premiums) {
        sum += premium;
        cents.push_back(roundedCents(premium));
        rounded += cents.back();
    }
    // The order is rounded once; what rounding each person apart leaves over is the first person's.
    if (!cents.empty())
        cents.front() += roundedCents(sum) - rounded;
    return cents;
}

std::string orderPremiumProblem(const json& plan, const std::vector<json>& persons, const std::string& copies,
                                const std::string& startDate, const std::string& endDate, const std::string& premium)
{
    const auto premiums = personPremiums(plan, persons, copies, startDate, endDate);
    if (const auto* problem = std::get_if<std::string>(&premiums))
        return *problem;
    int64_t cents = 0;
    for (const int64_t share : std::get<std::vector<int64_t>>(premiums))
        cents += share;
    // The premium sent is an amount of money: at most two decimals ("9.000" is no amount).
    const auto sent = sandboxCents(premium);
    if (!sent || *sent != cents)
        return "保费与所选方案、保险期间和份数不符，应为" + sandboxYuan(cents);
    return {};
}

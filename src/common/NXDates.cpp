/*
 * Converts between instants, held as seconds, and their texts, and words them for display. The
 * plain conversions use a formatter as constructed, while the server ones first set it to China
 * time. The day arithmetic, the weekday lookup and the display text are built on those conversions
 * and on the calendar, and what depends on the present moment reads it through one clock function.
 * Parsing failures come back as an empty optional, except in the display text, which then returns
 * its input.
 */
#include "common/NXDates.h"

#include "Digest.h"
#include "NSRunLoop.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace {

NSTimeInterval now()
{
    return NSRunLoop::mainRunLoop().now();
}

constexpr const char* kServerTimeZone = "Asia/Shanghai";

} // namespace

std::string NXDates::GUID()
{
    return randomUUIDString();
}

std::optional<NSTimeInterval> NXDates::stringToDate(const std::string& text, const std::string& format)
{
    return NSDateFormatter(format).dateFromString(text);
}

std::string NXDates::dateToString(NSTimeInterval date, const std::string& format)
{
    return NSDateFormatter(format).stringFromDate(date);
}

std::optional<NSTimeInterval> NXDates::serverStringToDate(const std::string& text, const std::string& format)
{
    NSDateFormatter formatter(format);
    // The zone has to be set before parsing, because it decides which instant the written time
    // stands for.
    formatter.setTimeZone(kServerTimeZone);
    return formatter.dateFromString(text);
}

std::string NXDates::serverDateToString(NSTimeInterval date, const std::string& format)
{
    NSDateFormatter formatter(format);
    formatter.setTimeZone(kServerTimeZone);
    return formatter.stringFromDate(date);
}

double NXDates::timeIntervalBetween(NSTimeInterval first, NSTimeInterval second)
{
    // Positive when `second` is the later one: 100 and 160 give 60.
    return second - first;
}

std::optional<std::string> NXDates::addOrSubtractOneDayWithDateStr(const std::string& text, bool before)
{
    // Without a blank, find gives npos and substr then keeps the whole text.
    const std::string day = text.substr(0, text.find(' '));
    auto date = stringToDate(day, "yyyy-MM-dd");
    if (!date)
        return std::nullopt;
    // Calendar days, so a daylight-saving change never skips or repeats a day.
    return dateToString(NSCalendar::dateByAddingDays(*date, before ? -1 : 1), "yyyy-MM-dd");
}

namespace {

// 1 Sunday ... 7 Saturday of a valid "yyyy-MM-dd" day of the years 1900-2999, counted from its
// numbers: the first date a screen shows then needs no date parser (whose first use in a process
// loads its calendar data, a few milliseconds). Anything else: nothing.
std::optional<int> weekdayOfPlainDay(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    for (size_t i = 0, part = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7) {
            ++part;
            continue;
        }
        // The cast matters: isdigit is undefined for a negative char, which a UTF-8 byte can be.
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        parts[part] = parts[part] * 10 + (text[i] - '0');
    }
    const int year = parts[0], month = parts[1], day = parts[2];
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month is tested before it indexes kDays. 29 February passes in 2000, a leap year by the
    // 400 rule, and fails in 1900.
    if (year < 1900 || year > 2999 || month < 1 || month > 12 || day < 1 ||
        day > kDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return std::nullopt;
    // Sakamoto's rule: 0 Sunday ... 6 Saturday.
    static const int kMonthOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so a leap day only shifts the dates after
    // it. For 2024-01-01, y is 2023 and the sum is 2023 + 505 - 20 + 5 + 0 + 1 = 2514, which
    // leaves 1 modulo 7; adding 1 gives 2, Monday.
    const int y = month < 3 ? year - 1 : year;
    return (y + y / 4 - y / 100 + y / 400 + kMonthOffsets[month - 1] + day) % 7 + 1;
}

} // namespace

std::optional<std::string> NXDates::getWeekWithDateStr(const std::string& text)
{
    static const char* const kNames[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    std::optional<int> weekday = weekdayOfPlainDay(text); // 1 Sunday ... 7 Saturday
    if (!weekday) {
        // Text that the quick count refuses gets a second chance with the formatter, and only its
        // refusal means no weekday.
        auto date = stringToDate(text, "yyyy-MM-dd");
        if (!date)
            return std::nullopt;
        weekday = NSCalendar::weekday(*date);
    }
    // The names start at Monday while the numbers start at Sunday, so 2 (Monday) takes index 0 and
    // Sunday is moved to the last place, index 6.
    return std::string(*weekday == 1 ? kNames[6] : kNames[*weekday - 2]);
}

std::optional<NSTimeInterval> NXDates::getDate(const std::string& text)
{
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Any other character restarts the count, so digits split by a separator are not joined. A
        // longer run yields its first 13 digits: "/Date(1400000000000+0800)/" gives 1400000000
        // seconds.
        run = std::isdigit(static_cast<unsigned char>(text[i])) ? run + 1 : 0;
        if (run == 13)
            return std::stoll(text.substr(i - 12, 13)) / 1000.0;
    }
    return std::nullopt;
}

std::string NXDates::getCurrentTime()
{
    return dateToString(now(), "yyyy-MM-dd");
}

std::string NXDates::timeQuantum(int hour)
{
    if (hour >= 1 && hour <= 5)
        return "凌晨";
    if (hour >= 6 && hour <= 8)
        return "早上";
    if (hour >= 9 && hour <= 11)
        return "上午";
    if (hour >= 12 && hour <= 17)
        return "下午";
    // Hour 0 and hours 18 to 23 end here, as does a number outside the day.
    return "晚上";
}

std::string NXDates::showTimeString(const std::string& text)
{
    auto date = stringToDate(text, "yyyy-MM-dd HH:mm:ss");
    if (!date)
        return text;
    const std::string clock = dateToString(*date, "HH:mm");
    const std::string clockPart = timeQuantum(NSCalendar::components(*date).hour) + " " + clock;
    // Read once, so that the comparisons below agree on the current day even if midnight passes
    // meanwhile.
    const NSTimeInterval current = now();
    // The steps go from nearest to farthest and the first match wins. With today 2024-05-10,
    // "2024-05-09 14:05:00" becomes "昨天下午 14:05", "2024-03-01 14:05:00" becomes "03-01 14:05", and
    // a day in another year keeps its full date.
    const std::string day = text.substr(0, 10);
    if (day == dateToString(current, "yyyy-MM-dd"))
        return clockPart;
    if (day == dateToString(NSCalendar::dateByAddingDays(current, -1), "yyyy-MM-dd"))
        return "昨天" + clockPart;
    if (day == dateToString(NSCalendar::dateByAddingDays(current, -2), "yyyy-MM-dd"))
        return "前天" + clockPart;
    if (text.substr(0, 4) == dateToString(current, "yyyy"))
        return dateToString(*date, "MM-dd") + " " + clock;
    return day + " " + clock;
}

std::string NXDates::createTimestamp()
{
    const std::time_t seconds = static_cast<std::time_t>(now());
    std::tm local{};
    localtime_r(&seconds, &local);
    // The local offset from UTC is added, so this is not plain Unix time: on a device at UTC+8 it
    // is 28800 greater.
    return std::to_string(static_cast<long>(seconds + local.tm_gmtoff));
}

std::string NXDates::parseParamDate(NSTimeInterval date)
{
    // The slashes are written with a backslash before them, and the "+0800" is fixed whatever the
    // device's zone: 1.5 seconds gives "\/Date(1500+0800)\/".
    return "\\/Date(" + std::to_string(static_cast<long long>(date * 1000.0)) + "+0800)\\/";
}

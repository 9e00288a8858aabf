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
    return second - first;
}

std::optional<std::string> NXDates::addOrSubtractOneDayWithDateStr(const std::string& text, bool before)
{
    const std::string day = text.substr(0, text.find(' '));
    auto date = stringToDate(day, "yyyy-MM-dd");
    if (!date)
        return std::nullopt;
    // Calendar days, so a daylight-saving change never skips or repeats a day.
    return dateToString(NSCalendar::dateByAddingDays(*date, before ? -1 : 1), "yyyy-MM-dd");
}

std::optional<std::string> NXDates::getWeekWithDateStr(const std::string& text)
{
    static const char* const kNames[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    auto date = stringToDate(text, "yyyy-MM-dd");
    if (!date)
        return std::nullopt;
    const int weekday = NSCalendar::weekday(*date); // 1 Sunday ... 7 Saturday
    return std::string(weekday == 1 ? kNames[6] : kNames[weekday - 2]);
}

std::optional<NSTimeInterval> NXDates::getDate(const std::string& text)
{
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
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
    return "晚上";
}

std::string NXDates::showTimeString(const std::string& text)
{
    auto date = stringToDate(text, "yyyy-MM-dd HH:mm:ss");
    if (!date)
        return text;
    const std::string clock = dateToString(*date, "HH:mm");
    const std::string clockPart = timeQuantum(NSCalendar::components(*date).hour) + " " + clock;
    const NSTimeInterval current = now();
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
    return std::to_string(static_cast<long>(seconds + local.tm_gmtoff));
}

std::string NXDates::parseParamDate(NSTimeInterval date)
{
    return "\\/Date(" + std::to_string(static_cast<long long>(date * 1000.0)) + "+0800)\\/";
}

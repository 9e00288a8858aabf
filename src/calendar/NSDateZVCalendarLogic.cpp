/*
 * Answers questions about a date by handing them to NSCalendar and NSDateFormatter, and adds two
 * rules of its own: how many rows a month takes in a week grid, and how a day is named in Chinese.
 * Both build on the weekday number with Sunday as 1, so a change to that numbering has to reach
 * both. No state is kept apart from constants built on first use.
 */
#include "NSDateZVCalendarLogic.h"

#include "NSRunLoop.h"

#include <array>
#include <cstdlib>

namespace ZVCalendarLogic {

long numberOfDaysInCurrentMonth(NSTimeInterval date)
{
    const auto c = NSCalendar::components(date);
    return NSCalendar::daysInMonth(c.year, c.month);
}

long weeklyOrdinality(NSTimeInterval date)
{
    return NSCalendar::weekday(date);
}

NSTimeInterval firstDayOfCurrentMonth(NSTimeInterval date)
{
    const auto c = NSCalendar::components(date);
    // If the calendar can't form the date, the given one comes back unchanged.
    return NSCalendar::dateFromComponents(c.year, c.month, 1).value_or(date);
}

NSTimeInterval lastDayOfCurrentMonth(NSTimeInterval date)
{
    const auto c = NSCalendar::components(date);
    return NSCalendar::dateFromComponents(c.year, c.month, NSCalendar::daysInMonth(c.year, c.month)).value_or(date);
}

NSTimeInterval dayInThePreviousMonth(NSTimeInterval date)
{
    return NSCalendar::dateByAddingMonths(date, -1);
}

NSTimeInterval dayInTheFollowingMonth(NSTimeInterval date)
{
    return NSCalendar::dateByAddingMonths(date, 1);
}

NSTimeInterval dayInTheFollowingMonth(NSTimeInterval date, long months)
{
    return NSCalendar::dateByAddingMonths(date, static_cast<int>(months));
}

NSTimeInterval dayInTheFollowingDay(NSTimeInterval date, long days)
{
    return NSCalendar::dateByAddingDays(date, static_cast<int>(days));
}

NSCalendar::DateComponents YMDComponents(NSTimeInterval date)
{
    return NSCalendar::components(date);
}

std::optional<NSTimeInterval> dateFromString(const std::string& text)
{
    static const NSDateFormatter formatter("yyyy-MM-dd");
    return formatter.dateFromString(text);
}

std::string stringFromDate(NSTimeInterval date)
{
    static const NSDateFormatter formatter("yyyy-MM-dd");
    return formatter.stringFromDate(date);
}

long getWeekIntValueWithDate(NSTimeInterval date)
{
    return NSCalendar::weekday(date);
}

std::optional<std::string> getWeekStringFromInteger(long weekday)
{
    static const std::array<const char*, 7> names{"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
    // This check keeps the index in range: weekday 1 reads entry 0 and 7 reads entry 6.
    if (weekday < 1 || weekday > 7)
        return std::nullopt;
    return names[static_cast<size_t>(weekday - 1)];
}

long numberOfWeeksInCurrentMonth(NSTimeInterval date)
{
    const long first = weeklyOrdinality(firstDayOfCurrentMonth(date));
    const long days = numberOfDaysInCurrentMonth(date);
    // The days left after a partly filled first row. A 30-day month starting on a Wednesday has
    // first = 4: that row takes 4 days, 26 remain, (26 + 6) / 7 gives 4 rows, and the first row
    // makes 5. A month starting on a Sunday has no such row, so 28 days give 34 / 7 = 4.
    const long counted = first <= 1 ? days : days + first - 8;
    long rows = (counted + 6) / 7;
    if (first > 1)
        rows += 1;
    return rows;
}

long getDayNumbertoDay(NSTimeInterval from, NSTimeInterval to)
{
    return NSCalendar::daysBetween(from, to);
}

std::string compareIfTodayWithDate(NSTimeInterval date)
{
    const NSTimeInterval now = NSRunLoop::mainRunLoop().now();
    const auto lunar = NSCalendar::chineseDate(date);
    const auto today = NSCalendar::chineseDate(now);
    // Lunar months repeat every year: the Gregorian distance keeps the comparison within today's lunar year.
    const long distance = NSCalendar::daysBetween(now, date);
    // The leap flag matters because a leap month carries the same number as the month before it.
    const bool sameMonth =
        lunar.month == today.month && lunar.isLeapMonth == today.isLeapMonth && distance >= 0 && distance < 30;
    if (sameMonth && lunar.day == today.day)
        return "今天";
    if (sameMonth && lunar.day == today.day + 1)
        return "明天";
    if (sameMonth && lunar.day == today.day + 2)
        return "后天";
    return getWeekStringFromInteger(getWeekIntValueWithDate(date)).value_or("");
}

} // namespace ZVCalendarLogic

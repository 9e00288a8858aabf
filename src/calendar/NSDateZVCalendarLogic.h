#pragma once

#include "NSDateFormatter.h"

#include <optional>
#include <string>

// Date arithmetic for the booking calendar, in the device's calendar and time zone. Dates are
// seconds since 1970, as everywhere in the platform.
namespace ZVCalendarLogic {

long numberOfDaysInCurrentMonth(NSTimeInterval date);
// The position of the date in its week, 1 (Sunday) to 7 (Saturday).
long weeklyOrdinality(NSTimeInterval date);
NSTimeInterval firstDayOfCurrentMonth(NSTimeInterval date);
NSTimeInterval lastDayOfCurrentMonth(NSTimeInterval date);
NSTimeInterval dayInThePreviousMonth(NSTimeInterval date);
NSTimeInterval dayInTheFollowingMonth(NSTimeInterval date);
NSTimeInterval dayInTheFollowingMonth(NSTimeInterval date, long months);
NSTimeInterval dayInTheFollowingDay(NSTimeInterval date, long days);
NSCalendar::DateComponents YMDComponents(NSTimeInterval date);
// "yyyy-MM-dd"; nullopt for any other text.
std::optional<NSTimeInterval> dateFromString(const std::string& text);
std::string stringFromDate(NSTimeInterval date);
long getWeekIntValueWithDate(NSTimeInterval date);
// "周日" for 1 ... "周六" for 7; nullopt for any other number.
std::optional<std::string> getWeekStringFromInteger(long weekday);
long numberOfWeeksInCurrentMonth(NSTimeInterval date);
long getDayNumbertoDay(NSTimeInterval from, NSTimeInterval to);
// "今天", "明天" or "后天" by the Chinese calendar, else the weekday's name.
std::string compareIfTodayWithDate(NSTimeInterval date);

} // namespace ZVCalendarLogic

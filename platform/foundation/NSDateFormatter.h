#pragma once

#include <memory>
#include <optional>
#include <string>

// Dates are seconds since 1970 (double), as NSDate's timeIntervalSince1970.
using NSTimeInterval = double;

// Formats and parses dates with ICU patterns ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "MM月dd日"),
// Gregorian calendar, in the device's time zone ($TZ or the system's) unless set, with the fixed
// POSIX locale unless another locale is set.
class NSDateFormatter {
public:
    NSDateFormatter();
    explicit NSDateFormatter(const std::string& pattern);
    ~NSDateFormatter();
    NSDateFormatter(const NSDateFormatter&) = delete;
    NSDateFormatter& operator=(const NSDateFormatter&) = delete;

    void setDateFormat(const std::string& pattern);
    const std::string& dateFormat() const { return m_pattern; }
    void setLocale(const std::string& localeId);     // "en_US_POSIX" by default; "zh_CN" for names
    void setTimeZone(const std::string& timeZoneId); // "Asia/Shanghai", "GMT", ...; empty: the device's

    std::string stringFromDate(NSTimeInterval date) const;
    // nullopt when the text does not match the pattern (lenient parsing off).
    std::optional<NSTimeInterval> dateFromString(const std::string& text) const;

private:
    // The ICU formatter, made on first use after a change; formats and parses from any thread.
    struct Impl;
    void invalidate();

    std::string m_pattern;
    std::string m_locale = "en_US_POSIX";
    std::string m_timeZone;
    std::unique_ptr<Impl> m_impl;
};

// Calendar arithmetic in the device's time zone with the Gregorian calendar.
namespace NSCalendar {
struct DateComponents {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int weekday = 0; // 1 Sunday ... 7 Saturday
};
DateComponents components(NSTimeInterval date);
std::optional<NSTimeInterval> dateFromComponents(int year, int month, int day, int hour = 0, int minute = 0,
                                                 int second = 0);
NSTimeInterval startOfDay(NSTimeInterval date);
NSTimeInterval dateByAddingDays(NSTimeInterval date, int days); // calendar days: keeps the wall time across DST
NSTimeInterval dateByAddingMonths(NSTimeInterval date, int months);
NSTimeInterval dateByAddingYears(NSTimeInterval date, int years);
int daysBetween(NSTimeInterval from, NSTimeInterval to); // whole calendar days from `from`'s day to `to`'s
int weekday(NSTimeInterval date);                        // 1 Sunday ... 7 Saturday
int daysInMonth(int year, int month);

// The Chinese (lunar) calendar: month 1-12, day 1-30, and whether the month is a leap month.
struct LunarDate {
    int month = 0;
    int day = 0;
    bool isLeapMonth = false;
};
LunarDate chineseDate(NSTimeInterval date);
} // namespace NSCalendar

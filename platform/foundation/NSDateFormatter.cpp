/*
 * Formats and parses dates with ICU and does calendar arithmetic on times in seconds, which are
 * multiplied by 1000 on the way into ICU and divided on the way out. A formatter builds its ICU
 * object on first use, drops it when a setting changes and guards it with a mutex. The NSCalendar
 * functions share one calendar per thread instead, so each must set or clear it before reading and
 * may not count on what an earlier call left there. Failures show as empty, zero or unchanged
 * results.
 */
#include "NSDateFormatter.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

std::string deviceTimeZoneSetting()
{
    const char* value = std::getenv("TZ");
    return value ? std::string(value) : std::string();
}

// The device's time zone: $TZ when it names a zone ("Asia/Shanghai", ":Asia/Shanghai" or a path into
// the zone database), else the host's. Read on each call, so a change of $TZ is seen by the next
// formatter or calendar.
std::unique_ptr<icu::TimeZone> deviceTimeZone()
{
    // Zones are kept by the raw text of the setting, so the lookup of an identifier or of the
    // host's zone is done once for each text. The mutex covers the map for all threads.
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<icu::TimeZone>> zones;
    const std::string setting = deviceTimeZoneSetting();
    std::lock_guard lock(mutex);
    auto& zone = zones[setting];
    if (!zone) {
        std::string id = setting;
        if (!id.empty() && id.front() == ':')
            id.erase(0, 1);
        // Cuts everything through the nine characters of "zoneinfo/":
        // "/usr/share/zoneinfo/Asia/Shanghai" becomes "Asia/Shanghai".
        if (const auto at = id.find("zoneinfo/"); at != std::string::npos)
            id.erase(0, at + 9);
        if (!id.empty()) {
            // ICU answers an identifier it does not know with its "unknown" zone and not with
            // null, hence the comparison below.
            std::unique_ptr<icu::TimeZone> named(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
            if (named && *named != icu::TimeZone::getUnknown())
                zone = std::move(named);
        }
        if (!zone)
            zone.reset(icu::TimeZone::detectHostTimeZone());
    }
    // Callers own what they get and hand it on to a calendar, so they receive a copy and the
    // cached zone stays here.
    return std::unique_ptr<icu::TimeZone>(zone->clone());
}

// An empty or unknown identifier falls back to the device's zone, so a misspelt name gives local
// time and no error.
std::unique_ptr<icu::TimeZone> namedTimeZone(const std::string& id)
{
    if (id.empty())
        return deviceTimeZone();
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return deviceTimeZone();
    return zone;
}

std::unique_ptr<icu::Calendar> makeGregorian(std::unique_ptr<icu::TimeZone> zone, const icu::Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    // The calendar adopts the zone, hence release(): keeping ownership here as well would free it
    // twice.
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone.release(), locale, status);
    if (U_FAILURE(status))
        return nullptr;
    // Wall times skipped by a daylight-saving change move forward to the first valid time.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    return calendar;
}

// One Gregorian calendar per thread in the device's time zone, made again when $TZ changes.
icu::Calendar& deviceCalendar()
{
    thread_local std::string setting;
    thread_local std::unique_ptr<icu::Calendar> calendar;
    const std::string current = deviceTimeZoneSetting();
    // The setting is compared on each call, so a change of $TZ reaches every thread at its next
    // use of the calendar.
    if (!calendar || current != setting) {
        setting = current;
        calendar = makeGregorian(deviceTimeZone(), icu::Locale("en_US_POSIX"));
    }
    // ICU applies the rule for skipped wall times only to a lenient calendar. With it, 02:30 on a
    // day when clocks jump from 02:00 to 03:00 becomes 03:00.
    calendar->setLenient(true);
    return *calendar;
}

int field(const icu::Calendar& calendar, UCalendarDateFields which)
{
    UErrorCode status = U_ZERO_ERROR;
    const int value = calendar.get(which, status);
    return U_SUCCESS(status) ? value : 0;
}

// Refuses NaN and infinities before the calendar is touched; callers must not read fields after
// false.
bool setDate(icu::Calendar& calendar, NSTimeInterval date)
{
    if (!std::isfinite(date))
        return false;
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(date * kMillisecondsPerSecond, status);
    return U_SUCCESS(status);
}

NSTimeInterval timeOf(icu::Calendar& calendar, NSTimeInterval fallback)
{
    UErrorCode status = U_ZERO_ERROR;
    const UDate time = calendar.getTime(status);
    return U_SUCCESS(status) ? time / kMillisecondsPerSecond : fallback;
}

// Adds to a calendar field and not a number of seconds, so the wall time is kept and the day is
// pulled back to fit the month: 31 January plus one month is the last day of February. Returns the
// date unchanged on failure.
NSTimeInterval added(NSTimeInterval date, UCalendarDateFields which, int amount)
{
    icu::Calendar& calendar = deviceCalendar();
    if (!setDate(calendar, date))
        return date;
    UErrorCode status = U_ZERO_ERROR;
    calendar.add(which, amount, status);
    return U_SUCCESS(status) ? timeOf(calendar, date) : date;
}

} // namespace

namespace {

int whiteSpaceCount(const icu::UnicodeString& text)
{
    int count = 0;
    // Steps by code point, so a character stored as a surrogate pair is looked at once and whole.
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
        count += u_isUWhiteSpace(text.char32At(i)) ? 1 : 0;
    return count;
}

std::unique_ptr<icu::SimpleDateFormat> makeFormat(const std::string& pattern, const std::string& localeId,
                                                  const std::string& timeZoneId)
{
    const icu::Locale locale(localeId.c_str());
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), locale, status);
    if (U_FAILURE(status))
        return nullptr;
    auto calendar = makeGregorian(namedTimeZone(timeZoneId), locale);
    if (!calendar)
        return nullptr;
    // Replaces the calendar that came with the locale, which may be another kind (Buddhist years
    // for Thai) and is in ICU's default zone. This must come before setLenient, which also acts on
    // the calendar held at that moment; a calendar adopted later would be lenient again.
    format->adoptCalendar(calendar.release());
    // Strict parsing: the whole text must follow the pattern with valid field values.
    format->setLenient(false);
    format->setBooleanAttribute(UDAT_PARSE_ALLOW_WHITESPACE, false, status);
    format->setBooleanAttribute(UDAT_PARSE_ALLOW_NUMERIC, false, status);
    format->setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, false, status);
    format->setBooleanAttribute(UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH, false, status);
    return U_SUCCESS(status) ? std::move(format) : nullptr;
}

} // namespace

// The mutex guards all the other members. ICU changes the formatter's own calendar while
// formatting and parsing, so even the const methods need the lock.
struct NSDateFormatter::Impl {
    std::mutex mutex;
    std::unique_ptr<icu::SimpleDateFormat> format;
    // Kept for dateFromString, which compares its white space with that of the text.
    icu::UnicodeString pattern;
    // Separate from `format` being null: a pattern ICU rejects is tried once and not again until a
    // setting changes.
    bool made = false;

    // Makes the ICU formatter on first use after a change (the device's zone is read then).
    void make(const std::string& patternText, const std::string& locale, const std::string& timeZone)
    {
        // The caller holds the mutex.
        if (made)
            return;
        format = makeFormat(patternText, locale, timeZone);
        pattern = icu::UnicodeString::fromUTF8(patternText);
        made = true;
    }
};

NSDateFormatter::NSDateFormatter() : m_impl(std::make_unique<Impl>()) {}

NSDateFormatter::NSDateFormatter(const std::string& pattern) : m_pattern(pattern), m_impl(std::make_unique<Impl>()) {}

NSDateFormatter::~NSDateFormatter() = default;

// Only drops the ICU formatter; the next format or parse makes it again from the settings of that
// time.
void NSDateFormatter::invalidate()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->format.reset();
    m_impl->made = false;
}

void NSDateFormatter::setDateFormat(const std::string& pattern)
{
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    invalidate();
}

void NSDateFormatter::setLocale(const std::string& localeId)
{
    if (localeId == m_locale)
        return;
    // An empty identifier means the default locale, not ICU's own default.
    m_locale = localeId.empty() ? "en_US_POSIX" : localeId;
    invalidate();
}

void NSDateFormatter::setTimeZone(const std::string& timeZoneId)
{
    // Not compared with the old value, unlike the other setters: a built formatter keeps the
    // device zone it read, and setting an empty zone again makes it read $TZ anew.
    m_timeZone = timeZoneId;
    invalidate();
}

std::string NSDateFormatter::stringFromDate(NSTimeInterval date) const
{
    if (!std::isfinite(date))
        return {};
    std::lock_guard lock(m_impl->mutex);
    m_impl->make(m_pattern, m_locale, m_timeZone);
    if (!m_impl->format)
        return {};
    icu::UnicodeString text;
    m_impl->format->format(date * kMillisecondsPerSecond, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Beyond ICU's strict mode, two checks are made here. White space may not lead the text or
// outnumber the pattern's: "yyyy-MM-dd HH:mm" has one space, so a text with two is refused.
std::optional<NSTimeInterval> NSDateFormatter::dateFromString(const std::string& text) const
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->make(m_pattern, m_locale, m_timeZone);
    if (!m_impl->format || text.empty())
        return std::nullopt;
    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(text);
    // ICU skips white space before numbers even when strict: refuse white space the pattern has not.
    if (u_isUWhiteSpace(source.char32At(0)) || whiteSpaceCount(source) > whiteSpaceCount(m_impl->pattern))
        return std::nullopt;
    icu::ParsePosition position(0);
    const UDate date = m_impl->format->parse(source, position);
    // ICU stops quietly at the first character it cannot use, so the end position is checked too:
    // "2024-01-01x" stops at 10 of 11 characters under "yyyy-MM-dd" and is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length())
        return std::nullopt;
    return date / kMillisecondsPerSecond;
}

namespace NSCalendar {

DateComponents components(NSTimeInterval date)
{
    icu::Calendar& calendar = deviceCalendar();
    DateComponents parts;
    // The parts stay zero on failure. No real month is 0, which is how startOfDay and chineseDate
    // recognise it.
    if (!setDate(calendar, date))
        return parts;
    parts.year = field(calendar, UCAL_EXTENDED_YEAR);
    // ICU counts months from 0, so January is 0 there and 1 here.
    parts.month = field(calendar, UCAL_MONTH) + 1;
    parts.day = field(calendar, UCAL_DATE);
    parts.hour = field(calendar, UCAL_HOUR_OF_DAY);
    parts.minute = field(calendar, UCAL_MINUTE);
    parts.second = field(calendar, UCAL_SECOND);
    parts.weekday = field(calendar, UCAL_DAY_OF_WEEK);
    return parts;
}

std::optional<NSTimeInterval> dateFromComponents(int year, int month, int day, int hour, int minute, int second)
{
    // The lenient calendar would roll 31 April over to 1 May, so ranges are checked first.
    // daysInMonth clears and sets the same thread calendar, so this must stay ahead of the fields
    // set below.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    icu::Calendar& calendar = deviceCalendar();
    // Also clears the milliseconds an earlier call left, so the result is a whole second.
    calendar.clear();
    calendar.set(UCAL_EXTENDED_YEAR, year);
    calendar.set(UCAL_MONTH, month - 1);
    calendar.set(UCAL_DATE, day);
    calendar.set(UCAL_HOUR_OF_DAY, hour);
    calendar.set(UCAL_MINUTE, minute);
    calendar.set(UCAL_SECOND, second);
    UErrorCode status = U_ZERO_ERROR;
    const UDate time = calendar.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return time / kMillisecondsPerSecond;
}

NSTimeInterval startOfDay(NSTimeInterval date)
{
    const DateComponents parts = components(date);
    if (parts.month == 0)
        return date;
    // Midnight is built from the date's fields, not by subtracting hours, so days of 23 or 25
    // hours come out right. Where a clock change skips midnight, the result is the first valid
    // time of that day.
    return dateFromComponents(parts.year, parts.month, parts.day).value_or(date);
}

NSTimeInterval dateByAddingDays(NSTimeInterval date, int days)
{
    return added(date, UCAL_DATE, days);
}
NSTimeInterval dateByAddingMonths(NSTimeInterval date, int months)
{
    return added(date, UCAL_MONTH, months);
}
// 29 February 2024 plus one year is 28 February 2025.
NSTimeInterval dateByAddingYears(NSTimeInterval date, int years)
{
    return added(date, UCAL_YEAR, years);
}

int daysBetween(NSTimeInterval from, NSTimeInterval to)
{
    icu::Calendar& calendar = deviceCalendar();
    if (!setDate(calendar, from))
        return 0;
    // ICU's Julian day numbers local days, so the time of day drops out: 23:59 to 00:01 the next
    // day is 1, and an earlier `to` gives a negative count. It must be read before the shared
    // calendar moves to the second date.
    const int first = field(calendar, UCAL_JULIAN_DAY);
    if (!setDate(calendar, to))
        return 0;
    return field(calendar, UCAL_JULIAN_DAY) - first;
}

int weekday(NSTimeInterval date)
{
    return components(date).weekday;
}

int daysInMonth(int year, int month)
{
    // Zero for a month out of range makes dateFromComponents refuse every day of it.
    if (month < 1 || month > 12)
        return 0;
    icu::Calendar& calendar = deviceCalendar();
    calendar.clear();
    calendar.set(UCAL_EXTENDED_YEAR, year);
    calendar.set(UCAL_MONTH, month - 1);
    calendar.set(UCAL_DATE, 1);
    UErrorCode status = U_ZERO_ERROR;
    // Asks for the maximum of the month that was set, not of the field in general: February gives
    // 29 in 2024 and 28 in 2023.
    const int days = calendar.getActualMaximum(UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 0;
}

LunarDate chineseDate(NSTimeInterval date)
{
    // The Chinese calendar's days begin at midnight in China. Take the civil date of the instant on
    // the device, then read the lunar date of noon of that civil date in China.
    const DateComponents civil = components(date);
    LunarDate lunar;
    if (civil.month == 0)
        return lunar;
    // Both calendars are made once per thread, since they are changed on each call and ICU
    // calendars cannot be shared while they change.
    thread_local auto chinaGregorian = makeGregorian(namedTimeZone("Asia/Shanghai"), icu::Locale("en_US_POSIX"));
    thread_local std::unique_ptr<icu::Calendar> chinese = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
            icu::TimeZone::createTimeZone("Asia/Shanghai"), icu::Locale("zh_CN@calendar=chinese"), status));
        return U_SUCCESS(status) ? std::move(calendar) : nullptr;
    }();
    if (!chinaGregorian || !chinese)
        return lunar;
    UErrorCode status = U_ZERO_ERROR;
    chinaGregorian->clear();
    chinaGregorian->set(UCAL_EXTENDED_YEAR, civil.year);
    chinaGregorian->set(UCAL_MONTH, civil.month - 1);
    chinaGregorian->set(UCAL_DATE, civil.day);
    // 20:00 on 1 March in New York is already 09:00 on 2 March in China. Going through noon of 1
    // March in China gives the lunar date of the day the device shows.
    chinaGregorian->set(UCAL_HOUR_OF_DAY, 12);
    const UDate noon = chinaGregorian->getTime(status);
    // ICU calls do nothing once the status holds a failure, so one check after both is enough.
    chinese->setTime(noon, status);
    if (U_FAILURE(status))
        return lunar;
    // Months count from 0 here too: 10 February 2024 reads as month 0, day 1 and is returned as
    // month 1, day 1.
    lunar.month = field(*chinese, UCAL_MONTH) + 1;
    lunar.day = field(*chinese, UCAL_DATE);
    // A leap month repeats the number of the month before it, so only this flag tells them apart:
    // 2023 had two months numbered 2.
    lunar.isLeapMonth = field(*chinese, UCAL_IS_LEAP_MONTH) != 0;
    return lunar;
}

} // namespace NSCalendar

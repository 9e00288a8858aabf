/*
 * Checks date formatting, parsing and calendar arithmetic, including daylight saving changes and
 * the Chinese calendar. The tests depend on the process-wide TZ variable: the fixture sets it to
 * Asia/Shanghai before each test and restores it afterwards, and some tests switch zone midway.
 * Order therefore matters, because a wall time built with at() belongs to the zone in force at
 * that moment. Many expected values are offsets from one UTC instant, while others are wall times
 * converted by the same calendar code.
 */
#include <gtest/gtest.h>

#include "NSDateFormatter.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// 2024-01-01 00:00:00 UTC, a Monday.
constexpr NSTimeInterval kNewYear2024 = 1704067200;

// Runs each test in a chosen device time zone and puts $TZ back afterwards.
class DatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The text is copied at once, because the pointer from getenv may stop being valid when
        // setenv changes the variable.
        if (const char* tz = std::getenv("TZ"))
            previous = tz;
        useTimeZone("Asia/Shanghai");
    }
    void TearDown() override
    {
        if (previous)
            setenv("TZ", previous->c_str(), 1);
        else
            unsetenv("TZ");
    }
    // Changes the variable alone, without calling tzset, so the code under test has to notice the
    // new zone itself.
    static void useTimeZone(const char* zone) { setenv("TZ", zone, 1); }

    // A wall time in the device's zone.
    static NSTimeInterval at(int year, int month, int day, int hour = 0, int minute = 0)
    {
        auto date = NSCalendar::dateFromComponents(year, month, day, hour, minute);
        // A fatal assertion cannot be used in a function that returns a value, so an impossible
        // date is reported here and the test goes on with 0.
        EXPECT_TRUE(date) << year << "-" << month << "-" << day;
        return date.value_or(0);
    }

    // Has no value when TZ was not set, so that TearDown can remove the variable instead of
    // leaving it set to an empty text.
    std::optional<std::string> previous;
};

TEST_F(DatesTest, FormatsPatternsInTheDeviceTimeZone)
{
    struct Case {
        const char* zone;
        const char* pattern;
        NSTimeInterval date;
        const char* expected;
    };
    // The zones include a leading colon and a full path, two other forms that TZ may take. Forty
    // days after 1 January is 10 February (31 + 9), five hours after the instant is 13:00 in
    // Shanghai and so PM 1:00, and a quarter of a second prints as 250.
    const Case cases[] = {
        {"Asia/Shanghai", "yyyy-MM-dd HH:mm:ss", kNewYear2024, "2024-01-01 08:00:00"},
        {"UTC", "yyyy-MM-dd HH:mm:ss", kNewYear2024, "2024-01-01 00:00:00"},
        {"America/New_York", "yyyy-MM-dd HH:mm", kNewYear2024, "2023-12-31 19:00"},
        {":America/New_York", "yyyy-MM-dd", kNewYear2024, "2023-12-31"},
        {"/usr/share/zoneinfo/Asia/Tokyo", "HH:mm", kNewYear2024, "09:00"},
        {"Asia/Shanghai", "MM月dd日", kNewYear2024 + 86400 * 40, "02月10日"},
        {"Asia/Shanghai", "yyyy.M.d EEE a h:mm", kNewYear2024 + 5 * 3600, "2024.1.1 Mon PM 1:00"},
        {"Asia/Shanghai", "yyyyMMddHHmmssSSS", kNewYear2024 + 0.25, "20240101080000250"},
    };
    for (const auto& c : cases) {
        useTimeZone(c.zone);
        NSDateFormatter formatter(c.pattern);
        EXPECT_EQ(formatter.stringFromDate(c.date), c.expected) << c.zone << " " << c.pattern;
    }
}

TEST_F(DatesTest, ExplicitTimeZoneAndLocale)
{
    NSDateFormatter formatter("yyyy-MM-dd HH:mm EEEE");
    // An explicit zone wins over the device's, which is Shanghai here, so the hour is 00 and not
    // 08.
    formatter.setTimeZone("GMT");
    EXPECT_EQ(formatter.stringFromDate(kNewYear2024), "2024-01-01 00:00 Monday");
    formatter.setLocale("zh_CN");
    EXPECT_EQ(formatter.stringFromDate(kNewYear2024), "2024-01-01 00:00 星期一");
    formatter.setTimeZone("");
    // The hour is back to the device zone's 08:00, while the locale set earlier still applies.
    EXPECT_EQ(formatter.stringFromDate(kNewYear2024), "2024-01-01 08:00 星期一");
    // A new pattern keeps the zone and the locale. EEE gives the short weekday name where EEEE
    // gave the long one.
    formatter.setDateFormat("M月d日 EEE");
    EXPECT_EQ(formatter.stringFromDate(kNewYear2024), "1月1日 周一");
}

TEST_F(DatesTest, ParsesStrictlyWholeTexts)
{
    NSDateFormatter day("yyyy-MM-dd");
    NSDateFormatter full("yyyy-MM-dd HH:mm:ss");
    // Midnight in Shanghai comes 8 hours before midnight UTC.
    EXPECT_EQ(day.dateFromString("2024-01-01"), kNewYear2024 - 8 * 3600);
    EXPECT_EQ(full.dateFromString("2024-01-01 08:00:00"), kNewYear2024);
    EXPECT_TRUE(day.dateFromString("2024-02-29"));
    // A lenient parser would roll 2023-02-29 over to 1 March, or stop reading before " extra".
    // Here impossible dates, trailing text, other separators and stray spaces all give no date.
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "2024-01-32", "2024-01-01 extra", "2024/01/01",
                            "", "yesterday", " 2024-01-01", "2024- 01-01"})
        EXPECT_EQ(day.dateFromString(bad), std::nullopt) << bad;
    EXPECT_EQ(full.dateFromString("2024-01-01 24:00:00"), std::nullopt);
    // Parts the pattern asks for are not filled in with zeros when the text lacks them.
    EXPECT_EQ(full.dateFromString("2024-01-01"), std::nullopt);

    // Parsing and formatting agree in another zone as well.
    useTimeZone("America/New_York");
    NSDateFormatter newYork("yyyy-MM-dd HH:mm:ss");
    const auto parsed = newYork.dateFromString("2024-07-04 12:30:00");
    ASSERT_TRUE(parsed);
    // New York is 4 hours behind UTC in July, so this is 16:30 UTC.
    EXPECT_EQ(*parsed, 1720110600.0);
    EXPECT_EQ(newYork.stringFromDate(*parsed), "2024-07-04 12:30:00");
}

TEST_F(DatesTest, ComponentsWithSundayAsDayOne)
{
    // The base instant is 08:00 in Shanghai. Adding 17 hours and 61 seconds passes midnight, to
    // 01:01:01 on the next day.
    const auto parts = NSCalendar::components(kNewYear2024 + 3600 * 17 + 61); // 2024-01-02 01:01:01 in China
    EXPECT_EQ(parts.year, 2024);
    EXPECT_EQ(parts.month, 1);
    EXPECT_EQ(parts.day, 2);
    EXPECT_EQ(parts.hour, 1);
    EXPECT_EQ(parts.minute, 1);
    EXPECT_EQ(parts.second, 1);
    EXPECT_EQ(parts.weekday, 3); // Tuesday

    struct Case {
        int year, month, day, weekday;
    };
    // Weekdays run from 1 for Sunday to 7 for Saturday, and 11 and 17 February 2024 are the two
    // ends of one week.
    for (const Case c : {Case{2024, 2, 11, 1}, Case{2024, 2, 17, 7}, Case{2024, 1, 1, 2}, Case{2000, 1, 1, 7}})
        EXPECT_EQ(NSCalendar::weekday(at(c.year, c.month, c.day, 12)), c.weekday) << c.month << "-" << c.day;
}

TEST_F(DatesTest, DateFromComponentsRejectsImpossibleDates)
{
    EXPECT_EQ(NSCalendar::dateFromComponents(2024, 1, 1), kNewYear2024 - 8 * 3600);
    EXPECT_EQ(NSCalendar::dateFromComponents(2024, 1, 1, 8, 0, 0), kNewYear2024);
    // Each array holds year, month, day, hour and minute, with one part out of range for the rest.
    for (const auto& bad : {std::array{2023, 2, 29, 0, 0}, std::array{2024, 13, 1, 0, 0}, std::array{2024, 4, 31, 0, 0},
                            std::array{2024, 1, 1, 24, 0}, std::array{2024, 1, 1, 0, 60}, std::array{2024, 0, 1, 0, 0}})
        EXPECT_EQ(NSCalendar::dateFromComponents(bad[0], bad[1], bad[2], bad[3], bad[4]), std::nullopt)
            << bad[0] << "-" << bad[1] << "-" << bad[2] << " " << bad[3] << ":" << bad[4];

    // A wall time skipped by the spring change moves to the first valid time.
    useTimeZone("America/New_York");
    // Clocks in New York jump from 2:00 to 3:00 on this day, so 2:30 does not exist.
    const auto skipped = NSCalendar::dateFromComponents(2024, 3, 10, 2, 30);
    ASSERT_TRUE(skipped);
    EXPECT_EQ(NSCalendar::components(*skipped).hour, 3);
}

TEST_F(DatesTest, CalendarDayArithmeticKeepsWallTimeAcrossDaylightSaving)
{
    useTimeZone("America/New_York");
    const NSTimeInterval beforeSpring = at(2024, 3, 9, 12);
    const NSTimeInterval afterSpring = NSCalendar::dateByAddingDays(beforeSpring, 1);
    // The clocks go forward in the night between, so noon to noon is 23 hours. Adding 86400
    // seconds would give 13:00.
    EXPECT_EQ(afterSpring - beforeSpring, 23 * 3600);
    EXPECT_EQ(NSCalendar::components(afterSpring).hour, 12);
    EXPECT_EQ(NSCalendar::components(afterSpring).day, 10);

    const NSTimeInterval beforeAutumn = at(2024, 11, 2, 12);
    // The clocks go back on 3 November, which makes this step an hour longer than a normal day.
    EXPECT_EQ(NSCalendar::dateByAddingDays(beforeAutumn, 1) - beforeAutumn, 25 * 3600);
    EXPECT_EQ(NSCalendar::dateByAddingDays(at(2024, 3, 12, 9), -3), at(2024, 3, 9, 9));

    // The start of the day of the change is midnight in standard time; the day is 23 hours long.
    const NSTimeInterval dayStart = NSCalendar::startOfDay(at(2024, 3, 10, 15));
    EXPECT_EQ(dayStart, at(2024, 3, 10));
    EXPECT_EQ(NSCalendar::startOfDay(at(2024, 3, 11, 1)) - dayStart, 23 * 3600);

    // Whole calendar days, not periods of 24 hours.
    EXPECT_EQ(NSCalendar::daysBetween(at(2024, 3, 9, 23), at(2024, 3, 10, 1)), 1);
    // The time of day is ignored: 23:59 on the last day does not add to the 31 days of March.
    EXPECT_EQ(NSCalendar::daysBetween(at(2024, 3, 1, 0), at(2024, 4, 1, 23, 59)), 31);
    // The result is negative when the second date is the earlier one.
    EXPECT_EQ(NSCalendar::daysBetween(at(2024, 4, 1, 0), at(2024, 3, 1, 0)), -31);
    EXPECT_EQ(NSCalendar::daysBetween(at(2024, 3, 10, 0), at(2024, 3, 10, 23)), 0);
}

TEST_F(DatesTest, MonthEndsYearsAndDaysInMonth)
{
    struct Case {
        NSTimeInterval result, expected;
    };
    // Month and year steps keep the day where they can and otherwise take the last day of the
    // target month: 31 January plus one month is 29 February in 2024 and 28 February in 2023, not
    // a date in March.
    const Case cases[] = {
        {NSCalendar::dateByAddingDays(at(2024, 1, 31, 10), 1), at(2024, 2, 1, 10)},
        {NSCalendar::dateByAddingDays(at(2023, 12, 31, 23, 30), 1), at(2024, 1, 1, 23, 30)},
        {NSCalendar::dateByAddingDays(at(2024, 2, 28), 1), at(2024, 2, 29)},
        {NSCalendar::dateByAddingDays(at(2023, 2, 28), 1), at(2023, 3, 1)},
        {NSCalendar::dateByAddingMonths(at(2024, 1, 31), 1), at(2024, 2, 29)},
        {NSCalendar::dateByAddingMonths(at(2023, 1, 31), 1), at(2023, 2, 28)},
        {NSCalendar::dateByAddingMonths(at(2024, 11, 15), 3), at(2025, 2, 15)},
        {NSCalendar::dateByAddingMonths(at(2024, 3, 31), -1), at(2024, 2, 29)},
        {NSCalendar::dateByAddingYears(at(2024, 2, 29), 1), at(2025, 2, 28)},
        {NSCalendar::dateByAddingYears(at(2024, 6, 1), -18), at(2006, 6, 1)},
    };
    // The instants alone would not tell which row failed, so the message carries its index.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].result, cases[i].expected) << "case " << i;

    struct Month {
        int year, month, days;
    };
    // 1900 was not a leap year but 2000 was, as a century year must divide by 400. Months 0 and 13
    // give 0 days.
    for (const Month m : {Month{2024, 2, 29}, Month{2023, 2, 28}, Month{1900, 2, 28}, Month{2000, 2, 29},
                          Month{2024, 4, 30}, Month{2024, 12, 31}, Month{2024, 13, 0}, Month{2024, 0, 0}})
        EXPECT_EQ(NSCalendar::daysInMonth(m.year, m.month), m.days) << m.year << "-" << m.month;
}

TEST_F(DatesTest, ChineseCalendarOnKnownDates)
{
    struct Case {
        int year, month, day;
        NSCalendar::LunarDate expected;
    };
    // A leap month repeats the number of the month before it, so just the flag tells them apart:
    // 22 March 2023 opens a second month 2, and month 3 starts on 20 April.
    const Case cases[] = {
        {2024, 2, 10, {1, 1, false}},                                                             // Spring Festival
        {2024, 2, 9, {12, 30, false}},                                                            // its eve
        {2023, 3, 22, {2, 1, true}},                                                              // leap second month
        {2023, 4, 19, {2, 29, true}},  {2023, 4, 20, {3, 1, false}}, {2025, 7, 25, {6, 1, true}}, // leap sixth month
        {2024, 9, 17, {8, 15, false}},                                                            // Mid-Autumn
    };
    // The lunar date must follow the device's own calendar day, not the day in China at that
    // instant. At 23:00 in New York it is already the next day in Shanghai, yet the expected
    // values stay the same.
    for (const char* zone : {"Asia/Shanghai", "America/New_York"}) {
        useTimeZone(zone);
        for (const auto& c : cases) {
            // The first and last hours catch a conversion that slips to a neighbouring day.
            for (int hour : {0, 12, 23}) {
                const auto lunar = NSCalendar::chineseDate(at(c.year, c.month, c.day, hour));
                EXPECT_EQ(lunar.month, c.expected.month) << zone << " " << c.month << "-" << c.day << " " << hour;
                EXPECT_EQ(lunar.day, c.expected.day) << zone << " " << c.month << "-" << c.day << " " << hour;
                EXPECT_EQ(lunar.isLeapMonth, c.expected.isLeapMonth) << zone << " " << c.month << "-" << c.day;
            }
        }
    }
}

} // namespace

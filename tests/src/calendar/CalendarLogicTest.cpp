/*
 * Checks the month grids of the booking calendar and its date helpers on known dates. The fixture
 * sets the TZ variable for the length of a test. build() has the logic lay out 365 days from a
 * start date and keeps the result in months, where day() looks up the record of one date; a
 * further build() replaces those months. Fares have to be handed to the logic before build(), and
 * selecting a day changes the very records a test already holds.
 */
#include <gtest/gtest.h>

#include "PlatformTest.h"
#include "calendar/CalendarLogic.h"
#include "calendar/NSDateZVCalendarLogic.h"

#include <cstdlib>
#include <string>

namespace {

// The calendar in the device's time zone, which the tests fix to China's.
class CalendarLogicTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        const char* tz = std::getenv("TZ");
        // The value is copied into a string because setenv may invalidate the pointer getenv gave.
        // An empty optional records that TZ was not set at all, so that TearDown removes it
        // instead of leaving an empty one.
        m_savedTZ = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "Asia/Shanghai", 1);
    }
    void TearDown() override
    {
        if (m_savedTZ)
            setenv("TZ", m_savedTZ->c_str(), 1);
        else
            unsetenv("TZ");
        PlatformTest::TearDown();
    }

    // The default of nine o'clock puts a start date inside its day, not on midnight, so the range
    // has to be counted in days and not from the exact moment.
    static NSTimeInterval date(int y, int m, int d, int hour = 9)
    {
        return NSCalendar::dateFromComponents(y, m, d, hour).value();
    }
    // The start date plays the part of today: it gets the day labels and, when no selection is
    // handed in, the selected style.
    void build(NSTimeInterval start, CalendarType type = CalendarType::Lunar,
               std::optional<NSTimeInterval> selected = std::nullopt)
    {
        months = logic.reloadCalendarView(start, selected, 365, type);
    }
    // The record of a month's own day (not a blank).
    std::shared_ptr<CalendarDayModel> day(unsigned long y, unsigned long m, unsigned long d) const
    {
        // Blanks carry real dates too, so a date can occur twice: February 2017 starts on a
        // Wednesday, and 29 to 31 January lead its first row as blanks. Without the style check a
        // test could get such a copy.
        for (const auto& month : months)
            for (const auto& record : month)
                if (record->style != CalendarDayModel::StyleBlank && record->year == y && record->month == m &&
                    record->day == d)
                    return record;
        // The test is marked as failed but goes on; a new record is returned so that calls such as
        // day(...)->holiday have something to read.
        ADD_FAILURE() << "no day " << y << "-" << m << "-" << d;
        return CalendarDayModel::calendarDayWithYear(y, m, d);
    }

    CalendarLogic logic;
    std::vector<CalendarMonth> months;

private:
    std::optional<std::string> m_savedTZ;
};

TEST_F(CalendarLogicTest, MonthsAcrossAYearEndHaveWholeWeekRowsAndTheBookableRange)
{
    build(date(2016, 12, 12));
    // December 2016 to December 2017, with both ends counted, makes 13 months.
    ASSERT_EQ(months.size(), 13u);
    for (size_t i = 0; i < months.size(); ++i) {
        EXPECT_EQ(months[i].size() % 7, 0u) << "month " << i;
        // At most six blanks lead a month, so item 15 is one of its own days, from the 10th to the
        // 16th. The formula gives 12 for i = 0 and 1 for i = 1.
        EXPECT_EQ(months[i][15]->month, (11 + i) % 12 + 1) << "month " << i;
    }
    // December 2016 starts on a Thursday: four blank days of November lead.
    EXPECT_EQ(months[0][0]->month, 11u);
    EXPECT_EQ(months[0][0]->day, 27u);
    EXPECT_EQ(months[0][3]->style, CalendarDayModel::StyleBlank);
    EXPECT_EQ(months[0][4]->day, 1u);
    // January 2017 starts on a Sunday and September 2017 ends on a Saturday: no blanks there.
    EXPECT_EQ(months[1].front()->day, 1u);
    EXPECT_EQ(months[1].front()->style, CalendarDayModel::StyleWeekend);
    EXPECT_EQ(months[9].back()->day, 30u);
    EXPECT_EQ(months[9].back()->month, 9u);

    // The range holds 365 days with the start counted in: 12 December 2016 plus 364 days is 11
    // December 2017, the last bookable day, and the 12th is already out of range.
    EXPECT_EQ(day(2016, 12, 1)->style, CalendarDayModel::StyleOutOfRange);
    EXPECT_EQ(day(2016, 12, 11)->style, CalendarDayModel::StyleOutOfRange);
    EXPECT_EQ(day(2016, 12, 12)->style, CalendarDayModel::StyleSelected);
    EXPECT_EQ(day(2016, 12, 13)->style, CalendarDayModel::StyleWeekday);
    EXPECT_EQ(day(2016, 12, 17)->style, CalendarDayModel::StyleWeekend);
    EXPECT_EQ(day(2017, 12, 11)->style, CalendarDayModel::StyleWeekday);
    EXPECT_EQ(day(2017, 12, 12)->style, CalendarDayModel::StyleOutOfRange);
    EXPECT_EQ(day(2017, 12, 31)->style, CalendarDayModel::StyleOutOfRange);
    // Weekdays count from Sunday as 1.
    EXPECT_EQ(day(2017, 3, 5)->week, 1);
    EXPECT_EQ(day(2017, 3, 5)->toString(), "2017-03-05");
}

TEST_F(CalendarLogicTest, TodayTomorrowAndTheDayAfterStayInTodaysMonth)
{
    // The day after tomorrow is 1 February here, in another month, so it goes without its label.
    build(date(2017, 1, 30));
    EXPECT_EQ(day(2017, 1, 30)->holiday, "今天");
    EXPECT_EQ(day(2017, 1, 31)->holiday, "明天");
    EXPECT_EQ(day(2017, 2, 1)->holiday, "");

    // Here even tomorrow falls in the next month, so 1 October keeps its festival name.
    build(date(2017, 9, 30));
    EXPECT_EQ(day(2017, 9, 30)->holiday, "今天");
    EXPECT_EQ(day(2017, 10, 1)->holiday, "国庆节");
    EXPECT_EQ(day(2017, 10, 2)->holiday, "");

    // A festival on today, tomorrow or the day after gives way to those labels.
    build(date(2017, 10, 2));
    EXPECT_EQ(day(2017, 10, 2)->holiday, "今天");
    EXPECT_EQ(day(2017, 10, 3)->holiday, "明天");
    EXPECT_EQ(day(2017, 10, 4)->holiday, "后天"); // the Mid-Autumn festival
    EXPECT_EQ(day(2017, 10, 4)->Chinese_calendar, "十五");
}

TEST_F(CalendarLogicTest, LunarNamesAndFestivalsOnKnownDates)
{
    // The lunar text is month and day joined by a hyphen, with 闰 before a leap month; an empty
    // label means the day must show none.
    struct Case {
        int y, m, d;
        const char* lunar;
        const char* label;
    };
    const Case cases[] = {
        {2017, 1, 28, "正-初一", "春节"},   {2017, 1, 27, "腊-三十", "除夕"},   {2017, 7, 23, "闰六-初一", ""},
        {2017, 10, 4, "八-十五", "中秋节"}, {2017, 2, 11, "正-十五", "元宵节"}, {2017, 5, 30, "五-初五", "端午节"},
        {2017, 11, 1, "九-十三", "植树节"}, {2017, 2, 14, "正-十八", "情人节"}, {2026, 12, 12, "十一-初四", ""},
        {2028, 1, 20, "腊-廿四", "小年"},   {2028, 1, 26, "正-初一", "春节"},   {2025, 1, 28, "腊-廿九", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        EXPECT_EQ(CalendarLogic::LunarForSolarYear(c.y, c.m, c.d), c.lunar);
        build(ZVCalendarLogic::dayInTheFollowingDay(date(c.y, c.m, c.d), -10)); // ten days before: no today labels
        EXPECT_EQ(day(c.y, c.m, c.d)->holiday, c.label);
    }

    // The last month of lunar year 2024 had 29 days: no New Year's Eve label before the 2025 festival.
    build(date(2024, 12, 20));
    for (int d = 1; d <= 31; ++d)
        EXPECT_NE(day(2025, 1, d)->holiday, "除夕") << d;
    EXPECT_EQ(day(2025, 1, 29)->holiday, "春节");
}

TEST_F(CalendarLogicTest, AirModeShowsEachDaysFareAndNoLunarNames)
{
    // Amounts are in cents and shown without trailing zeros: 12050 becomes ¥120.5 and 1205 becomes
    // ¥12.05. The two fares of 7 March, at midnight and at 23:00, share one day, which shows 280,
    // the later entry and also the lower one.
    logic.setPriceArray({{date(2017, 3, 5), Money::fromCents(52000)},
                         {date(2017, 3, 7, 0), Money::fromCents(30000)},
                         {date(2017, 3, 7, 23), Money::fromCents(28000)},
                         {date(2017, 3, 8), Money::fromCents(12050)},
                         {date(2017, 3, 9), Money::fromCents(1205)}});
    build(date(2017, 3, 1), CalendarType::Air);
    EXPECT_EQ(day(2017, 3, 5)->airPrice, "¥520");
    EXPECT_EQ(day(2017, 3, 6)->airPrice, "");
    EXPECT_EQ(day(2017, 3, 7)->airPrice, "¥280");
    EXPECT_EQ(day(2017, 3, 8)->airPrice, "¥120.5");
    EXPECT_EQ(day(2017, 3, 9)->airPrice, "¥12.05");
    EXPECT_EQ(day(2017, 3, 5)->Chinese_calendar, "");

    // The logic still holds the fares from above, yet a lunar calendar must not show them.
    build(date(2017, 3, 1), CalendarType::Lunar);
    EXPECT_EQ(day(2017, 3, 5)->airPrice, "");
    EXPECT_EQ(day(2017, 3, 5)->Chinese_calendar, "初八");
}

TEST_F(CalendarLogicTest, SelectionMovesAndAPastSelectionIsNeverBookable)
{
    // A past day handed in takes the selected style, so isBookable cannot go by the style alone.
    build(date(2017, 3, 10), CalendarType::Lunar, date(2017, 3, 2));
    auto past = day(2017, 3, 2);
    EXPECT_EQ(past->style, CalendarDayModel::StyleSelected);
    EXPECT_FALSE(logic.isBookable(*past));

    auto saturday = day(2017, 3, 11);
    logic.selectLogic(saturday);
    EXPECT_EQ(saturday->style, CalendarDayModel::StyleSelected);
    EXPECT_EQ(logic.selectcalendarDay(), saturday);
    // A day that loses the selection gets back the style its date calls for: out of range for this
    // past day, weekend for the Saturday below.
    EXPECT_EQ(past->style, CalendarDayModel::StyleOutOfRange);

    auto monday = day(2017, 3, 13);
    logic.selectLogic(monday);
    EXPECT_EQ(saturday->style, CalendarDayModel::StyleWeekend);
    // Selecting the same day again keeps it selected; it does not switch it off.
    logic.selectLogic(monday);
    EXPECT_EQ(monday->style, CalendarDayModel::StyleSelected);
    EXPECT_TRUE(logic.isBookable(*monday));
}

TEST(CalendarDateHelpers, WeeksNamesAndParsing)
{
    EXPECT_EQ(ZVCalendarLogic::getWeekStringFromInteger(1).value(), "周日");
    EXPECT_EQ(ZVCalendarLogic::getWeekStringFromInteger(7).value(), "周六");
    EXPECT_FALSE(ZVCalendarLogic::getWeekStringFromInteger(0));
    EXPECT_FALSE(ZVCalendarLogic::getWeekStringFromInteger(8));
    EXPECT_FALSE(ZVCalendarLogic::dateFromString("2017-3-5x"));
    EXPECT_FALSE(ZVCalendarLogic::dateFromString(""));
    const auto parsed = ZVCalendarLogic::dateFromString("2017-04-01");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(ZVCalendarLogic::stringFromDate(*parsed), "2017-04-01");
    // Six blanks and 30 days make 36 cells, which need six rows of seven.
    EXPECT_EQ(ZVCalendarLogic::numberOfWeeksInCurrentMonth(*parsed), 6); // April 2017 starts on a Saturday
    EXPECT_EQ(ZVCalendarLogic::numberOfDaysInCurrentMonth(*parsed), 30);
}

} // namespace

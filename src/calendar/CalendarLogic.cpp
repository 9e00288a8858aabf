/*
 * Turns a start, a selected date and a day count into month lists of day records.
 * reloadCalendarView first stores the range and the selection, then fills each month in three
 * passes that rely on this state. Days are compared by year, month and day, so the time within a
 * day plays no part. The selected record is shared with its list, which lets selectLogic move the
 * selection by changing two records without a rebuild.
 */
#include "CalendarLogic.h"

#include "NSDateZVCalendarLogic.h"
#include "NSRunLoop.h"

#include <array>
#include <map>
#include <tuple>
#include <utility>

namespace {

using DayKey = std::tuple<long, long, long>;

// Tuples compare year first, then month, then day, so keys order as dates do: (2024, 12, 31) comes
// before (2025, 1, 1).
DayKey keyOf(const CalendarDayModel& day)
{
    return {static_cast<long>(day.year), static_cast<long>(day.month), static_cast<long>(day.day)};
}

DayKey keyOf(NSTimeInterval date)
{
    const auto c = NSCalendar::components(date);
    return {c.year, c.month, c.day};
}

const char* solarFestival(unsigned long month, unsigned long day)
{
    static const std::map<std::pair<unsigned long, unsigned long>, const char*> festivals{
        {{1, 1}, "元旦"},   {{2, 14}, "情人节"}, {{3, 8}, "妇女节"},  {{5, 1}, "劳动节"},  {{6, 1}, "儿童节"},
        {{8, 1}, "建军节"}, {{9, 10}, "教师节"}, {{10, 1}, "国庆节"}, {{11, 1}, "植树节"}, {{11, 11}, "光棍节"},
    };
    const auto found = festivals.find({month, day});
    return found == festivals.end() ? nullptr : found->second;
}

// The keys must be spelled exactly as LunarForSolarYear builds them. A leap month carries the
// prefix 闰 and so matches none, which keeps a festival from being set again in the repeated month.
const char* lunarFestival(const std::string& month, const std::string& day)
{
    static const std::map<std::pair<std::string, std::string>, const char*> festivals{
        {{"正", "初一"}, "春节"},   {{"正", "十五"}, "元宵节"}, {{"二", "初二"}, "龙抬头"}, {{"五", "初五"}, "端午节"},
        {{"七", "初七"}, "七夕节"}, {{"八", "十五"}, "中秋节"}, {{"九", "初九"}, "重阳节"}, {{"腊", "初八"}, "腊八节"},
        {{"腊", "廿四"}, "小年"},   {{"腊", "三十"}, "除夕"},
    };
    const auto found = festivals.find({month, day});
    return found == festivals.end() ? nullptr : found->second;
}

} // namespace

std::vector<CalendarMonth> CalendarLogic::reloadCalendarView(std::optional<NSTimeInterval> start,
                                                             std::optional<NSTimeInterval> selectDate, long needDays,
                                                             CalendarType type)
{
    m_calendarType = type;
    m_today = start.value_or(NSRunLoop::mainRunLoop().now());
    m_before = ZVCalendarLogic::dayInTheFollowingDay(m_today, needDays);
    m_select = selectDate.value_or(m_today);
    // The old record belongs to lists about to be replaced. The pointer stays null if the selected
    // date falls in none of the months built.
    m_selectcalendarDay.reset();

    const auto first = NSCalendar::components(m_today);
    const auto last = NSCalendar::components(m_before);
    // Counts both end months. From 20 November 2024 with 90 days the end is 18 February 2025: 12 +
    // 2 - 11 + 1 = 4 months.
    const long months = (last.year - first.year) * 12 + last.month - first.month + 1;
    std::vector<CalendarMonth> result;
    for (long i = 0; i < months; ++i) {
        const NSTimeInterval date = ZVCalendarLogic::dayInTheFollowingMonth(m_today, i);
        CalendarMonth month;
        calculateDaysInPreviousMonthWithDate(date, month);
        calculateDaysInCurrentMonthWithDate(date, month);
        calculateDaysInFollowingMonthWithDate(date, month);
        result.push_back(std::move(month));
    }
    return result;
}

// Adds position - 1 blanks so that the 1st lands in its weekday column. With position 4 after a
// month of 31 days the loop runs from 29 to 31; with position 1 it would start at 32 and adds
// none. The records keep their default blank style.
void CalendarLogic::calculateDaysInPreviousMonthWithDate(NSTimeInterval date, CalendarMonth& array)
{
    const long position = ZVCalendarLogic::weeklyOrdinality(ZVCalendarLogic::firstDayOfCurrentMonth(date));
    const auto previous =
        NSCalendar::components(ZVCalendarLogic::dayInThePreviousMonth(ZVCalendarLogic::firstDayOfCurrentMonth(date)));
    const long daysInPrevious = NSCalendar::daysInMonth(previous.year, previous.month);
    for (long day = daysInPrevious - (position - 2); day <= daysInPrevious; ++day)
        array.push_back(CalendarDayModel::calendarDayWithYear(previous.year, previous.month, day));
}

void CalendarLogic::calculateDaysInCurrentMonthWithDate(NSTimeInterval date, CalendarMonth& array)
{
    const auto c = NSCalendar::components(date);
    const long days = NSCalendar::daysInMonth(c.year, c.month);
    for (long number = 1; number <= days; ++number) {
        auto day = CalendarDayModel::calendarDayWithYear(c.year, c.month, number);
        // Needed before changStyle, which tells weekends by it.
        day->week = ZVCalendarLogic::getWeekIntValueWithDate(day->date());
        if (m_calendarType == CalendarType::Air) {
            // There is no break at a match, which is what lets a later fare overwrite an earlier
            // one.
            for (const auto& entry : m_priceArray)
                if (keyOf(entry.date) == keyOf(*day))
                    day->airPrice = "¥" + entry.price.shortText();
        } else {
            LunarForSolarYear(*day);
        }
        // Runs after the lunar step so that its labels win: a lunar festival on 1 October ends up
        // as 国庆节.
        changStyle(*day);
        if (day->style == CalendarDayModel::StyleSelected)
            m_selectcalendarDay = day;
        array.push_back(std::move(day));
    }
}

// Completes the row after the month's last day: position 5 adds the 1st and the 2nd, position 7
// nothing.
void CalendarLogic::calculateDaysInFollowingMonthWithDate(NSTimeInterval date, CalendarMonth& array)
{
    const long position = ZVCalendarLogic::weeklyOrdinality(ZVCalendarLogic::lastDayOfCurrentMonth(date));
    if (position >= 7)
        return;
    const auto following =
        NSCalendar::components(ZVCalendarLogic::dayInTheFollowingMonth(ZVCalendarLogic::firstDayOfCurrentMonth(date)));
    for (long day = 1; day <= 7 - position; ++day)
        array.push_back(CalendarDayModel::calendarDayWithYear(following.year, following.month, day));
}

// Leaves the selection out, so it also gives the style a day returns to when it is deselected.
long CalendarLogic::rangeStyle(const CalendarDayModel& day) const
{
    if (!isBookable(day))
        return CalendarDayModel::StyleOutOfRange;
    return day.week == 1 || day.week == 7 ? CalendarDayModel::StyleWeekend : CalendarDayModel::StyleWeekday;
}

// The end is exclusive: starting on 30 May with 3 days, 30 May, 31 May and 1 June are bookable and
// 2 June is not.
bool CalendarLogic::isBookable(const CalendarDayModel& day) const
{
    const DayKey key = keyOf(day);
    return key >= keyOf(m_today) && key < keyOf(m_before);
}

void CalendarLogic::changStyle(CalendarDayModel& day)
{
    const DayKey key = keyOf(day);
    // The selection outranks the range, so a selected date outside it still gets the selected
    // style.
    day.style = key == keyOf(m_select) ? CalendarDayModel::StyleSelected : rangeStyle(day);

    const auto today = NSCalendar::components(m_today);
    const bool inTodaysMonth = static_cast<int>(day.year) == today.year && static_cast<int>(day.month) == today.month;
    // If no label below applies, the holiday keeps the lunar festival set earlier.
    if (key == keyOf(m_today))
        day.holiday = "今天";
    else if (inTodaysMonth && static_cast<int>(day.day) == today.day + 1)
        day.holiday = "明天";
    else if (inTodaysMonth && static_cast<int>(day.day) == today.day + 2)
        day.holiday = "后天";
    else if (const char* festival = solarFestival(day.month, day.day))
        day.holiday = festival;
}

void CalendarLogic::LunarForSolarYear(CalendarDayModel& day)
{
    const std::string lunar = LunarForSolarYear(day.year, day.month, day.day);
    const auto dash = lunar.find('-');
    if (dash == std::string::npos)
        return;
    const std::string monthName = lunar.substr(0, dash);
    day.Chinese_calendar = lunar.substr(dash + 1);
    if (const char* festival = lunarFestival(monthName, day.Chinese_calendar))
        day.holiday = festival;
}

std::string CalendarLogic::LunarForSolarYear(unsigned long year, unsigned long month, unsigned long day)
{
    // Entry 0 is a filler, so lunar numbers from 1 index the names directly; the range check below
    // keeps both indexes inside the arrays.
    static const std::array<const char*, 13> monthNames{"*",  "正", "二", "三", "四",   "五", "六",
                                                        "七", "八", "九", "十", "十一", "腊"};
    static const std::array<const char*, 31> dayNames{"*",    "初一", "初二", "初三", "初四", "初五", "初六", "初七",
                                                      "初八", "初九", "初十", "十一", "十二", "十三", "十四", "十五",
                                                      "十六", "十七", "十八", "十九", "二十", "廿一", "廿二", "廿三",
                                                      "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};
    const auto date =
        NSCalendar::dateFromComponents(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), 12);
    if (!date)
        return "";
    const auto lunar = NSCalendar::chineseDate(*date);
    if (lunar.month < 1 || lunar.month > 12 || lunar.day < 1 || lunar.day > 30)
        return "";
    std::string text = lunar.isLeapMonth ? "闰" : "";
    text += monthNames[static_cast<size_t>(lunar.month)];
    text += "-";
    text += dayNames[static_cast<size_t>(lunar.day)];
    return text;
}

// Does not check the range, so the caller has to ask isBookable first. A day already selected
// changes nothing.
void CalendarLogic::selectLogic(const std::shared_ptr<CalendarDayModel>& day)
{
    if (!day || day->style == CalendarDayModel::StyleSelected)
        return;
    day->style = CalendarDayModel::StyleSelected;
    // Without the second test, a day that is already the stored record would lose the style just
    // set.
    if (m_selectcalendarDay && m_selectcalendarDay != day)
        m_selectcalendarDay->style = rangeStyle(*m_selectcalendarDay);
    m_selectcalendarDay = day;
    m_select = day->date();
}

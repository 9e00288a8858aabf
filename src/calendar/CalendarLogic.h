#pragma once

#include "CalendarAirPrice.h"
#include "CalendarDayModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using CalendarMonth = std::vector<std::shared_ptr<CalendarDayModel>>;

// What the calendar shows under each day: its lunar name, or its air fare.
enum class CalendarType { Lunar, Air };

// Builds the booking calendar's months: each a list of day records in display order (the blanks
// completing the first week row, the month's days, the blanks completing the last row), styled,
// labelled, and carrying the lunar day name or the air price. It also holds the selection.
class CalendarLogic {
public:
    // A missing start means now, a missing selected date means the start. Bookable are the start
    // day and the `needDays` - 1 days after it.
    std::vector<CalendarMonth> reloadCalendarView(std::optional<NSTimeInterval> start,
                                                  std::optional<NSTimeInterval> selectDate, long needDays,
                                                  CalendarType type);

    void calculateDaysInPreviousMonthWithDate(NSTimeInterval date, CalendarMonth& array);
    void calculateDaysInCurrentMonthWithDate(NSTimeInterval date, CalendarMonth& array);
    void calculateDaysInFollowingMonthWithDate(NSTimeInterval date, CalendarMonth& array);

    // The style by the day's place in the range and the selection, and the today/tomorrow/solar
    // festival label.
    void changStyle(CalendarDayModel& day);
    // The lunar day name and the lunar festival.
    void LunarForSolarYear(CalendarDayModel& day);
    // The lunar date as "月-日" ("正-初一", "闰六-初一"); empty for a date the calendar cannot read.
    static std::string LunarForSolarYear(unsigned long year, unsigned long month, unsigned long day);
    // Moves the selection to `day`; the day selected before gets back the style of its place.
    void selectLogic(const std::shared_ptr<CalendarDayModel>& day);
    // Whether the day lies within the bookable range (the start day and the days after it).
    bool isBookable(const CalendarDayModel& day) const;

    // The air fares shown under their days; of two for one day the later is shown.
    const std::vector<CalendarAirPrice>& priceArray() const { return m_priceArray; }
    void setPriceArray(std::vector<CalendarAirPrice> prices) { m_priceArray = std::move(prices); }
    CalendarType calendarType() const { return m_calendarType; }

    NSTimeInterval today() const { return m_today; }
    NSTimeInterval before() const { return m_before; }
    NSTimeInterval select() const { return m_select; }
    const std::shared_ptr<CalendarDayModel>& selectcalendarDay() const { return m_selectcalendarDay; }

private:
    long rangeStyle(const CalendarDayModel& day) const;

    NSTimeInterval m_today = 0;
    NSTimeInterval m_before = 0;
    NSTimeInterval m_select = 0;
    std::shared_ptr<CalendarDayModel> m_selectcalendarDay;
    std::vector<CalendarAirPrice> m_priceArray;
    CalendarType m_calendarType = CalendarType::Lunar;
};

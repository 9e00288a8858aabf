/*
 * Builds a day record from year, month and day, and works out its time and texts from those
 * numbers at each call, with nothing cached.
 */
#include "CalendarDayModel.h"

#include "NSDateZVCalendarLogic.h"

#include <cstdio>

std::shared_ptr<CalendarDayModel> CalendarDayModel::calendarDayWithYear(unsigned long year, unsigned long month,
                                                                        unsigned long day)
{
    auto model = std::make_shared<CalendarDayModel>();
    model->year = year;
    model->month = month;
    model->day = day;
    return model;
}

NSTimeInterval CalendarDayModel::date() const
{
    // Numbers the calendar cannot turn into a date give 0, so the caller sees no error.
    return NSCalendar::dateFromComponents(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day))
        .value_or(0);
}

std::string CalendarDayModel::toString() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%04lu-%02lu-%02lu", year, month, day);
    return text;
}

std::string CalendarDayModel::getWeek() const
{
    return ZVCalendarLogic::compareIfTodayWithDate(date());
}

bool CalendarDayModel::isEqualTo(const CalendarDayModel& other) const
{
    // Only the date counts; records with different styles or labels can be equal.
    return year == other.year && month == other.month && day == other.day;
}

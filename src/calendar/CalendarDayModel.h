#pragma once

#include "NSDateFormatter.h"

#include <memory>
#include <string>

// One cell of the booking calendar: a day with its look (style), its label and its lunar day name
// or price. Shared between the month lists and the selection, so a new selection restyles in place.
class CalendarDayModel {
public:
    enum Style : long {
        StyleBlank = 0,      // a day of the neighbouring month completing a week row
        StyleOutOfRange = 1, // not bookable
        StyleWeekday = 2,
        StyleWeekend = 3,
        StyleSelected = 4,
    };

    static std::shared_ptr<CalendarDayModel> calendarDayWithYear(unsigned long year, unsigned long month,
                                                                 unsigned long day);

    // The start of the day in the device's calendar and time zone.
    NSTimeInterval date() const;
    // "yyyy-MM-dd".
    std::string toString() const;
    std::string getWeek() const;
    bool isEqualTo(const CalendarDayModel& other) const;

    unsigned long year = 0;
    unsigned long month = 0;
    unsigned long day = 0;
    long week = 0; // 1 Sunday ... 7 Saturday
    long style = StyleBlank;
    std::string Chinese_calendar; // lunar day name ("初一" ... "三十"); lunar mode only
    std::string holiday;          // "今天", "明天", "后天" or a festival; empty for most days
    std::string airPrice;         // air mode only
};

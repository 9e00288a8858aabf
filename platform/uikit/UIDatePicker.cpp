/*
 * Shows one stored date, or a count-down length, as a row on each of several wheels, and turns a
 * row the user picks back into that value. Changing the mode, locale, limits or minute step
 * rebuilds the wheels: the inner picker reloads, then rows are selected from the stored value. A
 * user's choice comes through WheelSource to wheelDidSelect, which stores the new value and sends
 * ValueChanged; the setters send no event. A wheel's place in m_wheels is its component number in
 * the inner picker.
 */
#include "UIDatePicker.h"

#include "NSRunLoop.h"
#include "UIPickerView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kEarliestYear = 1900;
constexpr int kLatestYear = 2100;
// With no limits set, the day wheel of DateAndTime runs this many days each way from the current
// date: 365 + 1 + 365 = 731 rows, with the date on row 365.
constexpr int kDaysAroundDate = 365;

std::string format(const char* pattern, int value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

bool isChinese(const std::string& locale)
{
    return locale.rfind("zh", 0) == 0;
}

} // namespace

// Feeds the wheels from the date picker's state and hands the user's choices back to it.
class UIDatePicker::WheelSource : public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    explicit WheelSource(UIDatePicker* owner) : m_owner(owner) {}

    long numberOfComponentsInPickerView(UIPickerView*) override { return static_cast<long>(m_owner->m_wheels.size()); }
    long numberOfRowsInComponent(UIPickerView*, long component) override { return m_owner->numberOfRows(component); }
    std::string titleForRow(UIPickerView*, long row, long component) override
    {
        return m_owner->titleForRow(row, component);
    }
    void didSelectRow(UIPickerView*, long row, long component) override { m_owner->wheelDidSelect(row, component); }

private:
    // A plain pointer, because the date picker owns this object and a shared_ptr back would keep
    // both alive for ever.
    UIDatePicker* m_owner;
};

std::shared_ptr<UIDatePicker> UIDatePicker::create(CGRect frame)
{
    return std::make_shared<UIDatePicker>(frame);
}

UIDatePicker::UIDatePicker(CGRect frame) : UIControl(frame), m_date(NSRunLoop::mainRunLoop().now())
{
    m_source = std::make_shared<WheelSource>(this);
    m_picker = UIPickerView::create(bounds());
    m_picker->setDataSource(m_source);
    m_picker->setDelegate(m_source);
    addSubview(m_picker);
    rebuildWheels();
}

UIDatePicker::~UIDatePicker() = default;

void UIDatePicker::setDatePickerMode(UIDatePickerMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    rebuildWheels();
}

void UIDatePicker::setLocale(const std::string& localeId)
{
    if (localeId == m_locale)
        return;
    m_locale = localeId;
    rebuildWheels();
}

void UIDatePicker::setDate(NSTimeInterval date, bool animated)
{
    // Only showDate is needed here: it reloads the day wheels itself, and the rows of the others
    // do not depend on the date.
    m_date = clamp(date);
    showDate(animated);
}

void UIDatePicker::setMinimumDate(std::optional<NSTimeInterval> date)
{
    m_minimumDate = date;
    m_date = clamp(m_date);
    rebuildWheels();
}

void UIDatePicker::setMaximumDate(std::optional<NSTimeInterval> date)
{
    m_maximumDate = date;
    m_date = clamp(m_date);
    rebuildWheels();
}

void UIDatePicker::setCountDownDuration(double seconds)
{
    // The upper bound is 86340 seconds, 23 h 59 min, the last time the hour and minute wheels can
    // show at a step of one minute.
    m_countDownDuration = std::clamp(seconds, 0.0, 23 * 3600.0 + 59 * 60.0);
    showDate(false);
}

void UIDatePicker::setMinuteInterval(long minutes)
{
    // The step must divide 60 so that the minute wheel has whole steps: 15 gives 4 rows, while 7
    // leaves 60 % 7 = 4 and is ignored.
    if (minutes < 1 || minutes > 30 || 60 % minutes != 0)
        return;
    m_minuteInterval = minutes;
    rebuildWheels();
}

// A missing limit leaves its side open. The maximum is tested last, so it wins if the minimum lies
// above it.
NSTimeInterval UIDatePicker::clamp(NSTimeInterval date) const
{
    if (m_minimumDate && date < *m_minimumDate)
        date = *m_minimumDate;
    if (m_maximumDate && date > *m_maximumDate)
        date = *m_maximumDate;
    return date;
}

int UIDatePicker::firstYear() const
{
    return m_minimumDate ? NSCalendar::components(*m_minimumDate).year : kEarliestYear;
}

int UIDatePicker::lastYear() const
{
    return m_maximumDate ? NSCalendar::components(*m_maximumDate).year : kLatestYear;
}

// Both end days count, so limits on 30 December and 2 January give 3 + 1 = 4 rows. In the other
// modes the count is the length of the current date's month.
long UIDatePicker::dayRows() const
{
    if (m_mode == UIDatePickerMode::DateAndTime) {
        const NSTimeInterval start =
            m_minimumDate ? NSCalendar::startOfDay(*m_minimumDate)
                          : NSCalendar::dateByAddingDays(NSCalendar::startOfDay(m_date), -kDaysAroundDate);
        const NSTimeInterval end = m_maximumDate
                                       ? NSCalendar::startOfDay(*m_maximumDate)
                                       : NSCalendar::dateByAddingDays(NSCalendar::startOfDay(m_date), kDaysAroundDate);
        return std::max(1, NSCalendar::daysBetween(start, end) + 1);
    }
    const auto c = NSCalendar::components(m_date);
    return NSCalendar::daysInMonth(c.year, c.month);
}

void UIDatePicker::rebuildWheels()
{
    switch (m_mode) {
    case UIDatePickerMode::Date:
        if (isChinese(m_locale))
            m_wheels = {Wheel::Year, Wheel::Month, Wheel::Day};
        else
            m_wheels = {Wheel::Month, Wheel::Day, Wheel::Year};
        break;
    case UIDatePickerMode::DateAndTime:
        m_wheels = {Wheel::DayOfYear, Wheel::Hour, Wheel::Minute};
        break;
    case UIDatePickerMode::Time:
    case UIDatePickerMode::CountDownTimer:
        // wheelDidSelect reads the count-down hours from component 0 and the minutes from
        // component 1, so this order must stay.
        m_wheels = {Wheel::Hour, Wheel::Minute};
        break;
    }
    m_picker->reloadAllComponents();
    showDate(false);
}

long UIDatePicker::numberOfRows(long component) const
{
    if (component < 0 || component >= static_cast<long>(m_wheels.size()))
        return 0;
    switch (m_wheels[static_cast<size_t>(component)]) {
    case Wheel::Year:
        return std::max(0, lastYear() - firstYear() + 1);
    case Wheel::Month:
        return 12;
    case Wheel::Day:
    case Wheel::DayOfYear:
        return dayRows();
    case Wheel::Hour:
        return 24;
    case Wheel::Minute:
        return 60 / m_minuteInterval;
    }
    return 0;
}

std::string UIDatePicker::titleForRow(long row, long component) const
{
    if (component < 0 || component >= static_cast<long>(m_wheels.size()))
        return {};
    const bool chinese = isChinese(m_locale);
    const int value = static_cast<int>(row);
    switch (m_wheels[static_cast<size_t>(component)]) {
    case Wheel::Year:
        return format(chinese ? "%d年" : "%d", firstYear() + value);
    case Wheel::Month: {
        if (chinese)
            return format("%d月", value + 1);
        NSDateFormatter formatter("MMM");
        formatter.setLocale(m_locale);
        // Only the month name is shown, so the year and day just have to be valid: row 11 gives 1
        // December 2001 and, in an English locale, "Dec".
        const auto date = NSCalendar::dateFromComponents(2001, value + 1, 1, 12);
        return date ? formatter.stringFromDate(*date) : format("%d", value + 1);
    }
    case Wheel::Day:
        return format(chinese ? "%d日" : "%d", value + 1);
    case Wheel::DayOfYear: {
        // Row 0 is this start day. dayRows, showDate and wheelDidSelect work it out in the same
        // way, and they must agree or a row would name one day and select another.
        const NSTimeInterval start =
            m_minimumDate ? NSCalendar::startOfDay(*m_minimumDate)
                          : NSCalendar::dateByAddingDays(NSCalendar::startOfDay(m_date), -kDaysAroundDate);
        NSDateFormatter formatter(chinese ? "M月d日 EEE" : "EEE MMM d");
        formatter.setLocale(m_locale);
        return formatter.stringFromDate(NSCalendar::dateByAddingDays(start, value));
    }
    case Wheel::Hour:
        return format("%d", value);
    case Wheel::Minute:
        return format("%02d", value * static_cast<int>(m_minuteInterval));
    }
    return {};
}

void UIDatePicker::showDate(bool animated)
{
    const auto c = NSCalendar::components(m_date);
    for (size_t i = 0; i < m_wheels.size(); ++i) {
        const long component = static_cast<long>(i);
        long row = 0;
        switch (m_wheels[i]) {
        case Wheel::Year:
            row = c.year - firstYear();
            break;
        case Wheel::Month:
            row = c.month - 1;
            break;
        case Wheel::Day:
            // The number of days follows the month of m_date, so the wheel is reloaded before its
            // row is chosen: going from January to February takes it from 31 rows to 28 or 29.
            m_picker->reloadComponent(component);
            row = c.day - 1;
            break;
        case Wheel::DayOfYear: {
            // Without a minimum the start moves with m_date, so the titles shift with it and the
            // date comes back to row 365.
            m_picker->reloadComponent(component);
            const NSTimeInterval start =
                m_minimumDate ? NSCalendar::startOfDay(*m_minimumDate)
                              : NSCalendar::dateByAddingDays(NSCalendar::startOfDay(m_date), -kDaysAroundDate);
            row = NSCalendar::daysBetween(start, m_date);
            break;
        }
        case Wheel::Hour:
            // A duration of 5400 s gives hour row 5400 / 3600 = 1 and, below, minute (5400 % 3600)
            // / 60 = 30.
            row = m_mode == UIDatePickerMode::CountDownTimer ? static_cast<long>(m_countDownDuration) / 3600 : c.hour;
            break;
        case Wheel::Minute: {
            const long minute = m_mode == UIDatePickerMode::CountDownTimer
                                    ? (static_cast<long>(m_countDownDuration) % 3600) / 60
                                    : c.minute;
            // Rounds down to a row: minute 44 at a step of 15 gives row 2, shown as 30, and m_date
            // itself is not changed.
            row = minute / m_minuteInterval;
            break;
        }
        }
        m_picker->selectRow(row, component, animated);
    }
}

void UIDatePicker::wheelDidSelect(long row, long component)
{
    if (component < 0 || component >= static_cast<long>(m_wheels.size()))
        return;
    auto keepAlive = weak_from_this().lock();
    // In this mode both wheels are read together and m_date is left alone.
    if (m_mode == UIDatePickerMode::CountDownTimer) {
        const long hours = m_picker->selectedRowInComponent(0);
        const long minutes = m_picker->selectedRowInComponent(1) * m_minuteInterval;
        m_countDownDuration = static_cast<double>(hours * 3600 + minutes * 60);
        sendActionsForControlEvents(UIControlEventValueChanged);
        return;
    }
    auto c = NSCalendar::components(m_date);
    const int value = static_cast<int>(row);
    switch (m_wheels[static_cast<size_t>(component)]) {
    case Wheel::Year:
        c.year = firstYear() + value;
        break;
    case Wheel::Month:
        c.month = value + 1;
        break;
    case Wheel::Day:
        c.day = value + 1;
        break;
    case Wheel::DayOfYear: {
        const NSTimeInterval start =
            m_minimumDate ? NSCalendar::startOfDay(*m_minimumDate)
                          : NSCalendar::dateByAddingDays(NSCalendar::startOfDay(m_date), -kDaysAroundDate);
        // The row counts from the start given by the old m_date: with no minimum, row 370 is five
        // days after that date. Only year, month and day are taken over, so the time of day stays.
        const auto day = NSCalendar::components(NSCalendar::dateByAddingDays(start, value));
        c.year = day.year;
        c.month = day.month;
        c.day = day.day;
        break;
    }
    case Wheel::Hour:
        c.hour = value;
        break;
    case Wheel::Minute:
        c.minute = value * static_cast<int>(m_minuteInterval);
        break;
    }
    // A day the new month lacks (31 February) becomes the month's last day.
    c.day = std::min(c.day, NSCalendar::daysInMonth(c.year, c.month));
    const auto chosen = NSCalendar::dateFromComponents(c.year, c.month, c.day, c.hour, c.minute, c.second);
    // If the parts make no date, m_date stays as it was and no event is sent.
    if (!chosen)
        return;
    m_date = clamp(*chosen);
    // Out of range: the wheels turn back to the nearest allowed date.
    showDate(m_date != *chosen);
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void UIDatePicker::layoutSubviews()
{
    m_picker->setFrame(bounds());
}

#pragma once

#include "NSDateFormatter.h"
#include "UIControl.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIPickerView;

enum class UIDatePickerMode { Time, Date, DateAndTime, CountDownTimer };

// A control for choosing a date on wheels, in the device's time zone: year, month and day (in the
// order and words of its locale) for dates, hour and minute for times. The date stays within the
// minimum and maximum; a wheel turned by the user changes the date and sends ValueChanged.
class UIDatePicker : public UIControl {
public:
    static std::shared_ptr<UIDatePicker> create(CGRect frame = CGRectZero);
    explicit UIDatePicker(CGRect frame = CGRectZero);
    ~UIDatePicker() override;

    UIDatePickerMode datePickerMode() const { return m_mode; }
    void setDatePickerMode(UIDatePickerMode mode);
    // "zh_CN" shows "2018年 12月 31日"; other locales month names, day and year.
    const std::string& locale() const { return m_locale; }
    void setLocale(const std::string& localeId);

    // Seconds since 1970.
    NSTimeInterval date() const { return m_date; }
    void setDate(NSTimeInterval date) { setDate(date, false); }
    void setDate(NSTimeInterval date, bool animated);
    const std::optional<NSTimeInterval>& minimumDate() const { return m_minimumDate; }
    void setMinimumDate(std::optional<NSTimeInterval> date);
    const std::optional<NSTimeInterval>& maximumDate() const { return m_maximumDate; }
    void setMaximumDate(std::optional<NSTimeInterval> date);
    // The count-down mode's value in seconds.
    double countDownDuration() const { return m_countDownDuration; }
    void setCountDownDuration(double seconds);
    long minuteInterval() const { return m_minuteInterval; }
    void setMinuteInterval(long minutes);

    // The wheels (for tests and the look); their rows are the picker's to manage.
    const std::shared_ptr<UIPickerView>& pickerView() const { return m_picker; }
    // The kinds of the wheels, left to right.
    enum class Wheel { Year, Month, Day, Hour, Minute, DayOfYear };
    const std::vector<Wheel>& wheels() const { return m_wheels; }
    // What a wheel's row shows ("2018年", "12月", "Dec", "09", ...).
    std::string titleForRow(long row, long component) const;
    long numberOfRows(long component) const;

    void layoutSubviews() override;

    // The wheels' data source and delegate reach the picker through these.
    void wheelDidSelect(long row, long component);

private:
    class WheelSource;

    void rebuildWheels();
    void showDate(bool animated);
    NSTimeInterval clamp(NSTimeInterval date) const;
    int firstYear() const;
    int lastYear() const;
    long dayRows() const;

    UIDatePickerMode m_mode = UIDatePickerMode::DateAndTime;
    std::string m_locale = "zh_CN";
    NSTimeInterval m_date = 0;
    std::optional<NSTimeInterval> m_minimumDate;
    std::optional<NSTimeInterval> m_maximumDate;
    double m_countDownDuration = 0;
    long m_minuteInterval = 1;
    std::vector<Wheel> m_wheels;
    std::shared_ptr<UIPickerView> m_picker;
    std::shared_ptr<WheelSource> m_source;
};

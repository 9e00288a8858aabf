#pragma once

#include "UIView.h"

#include <memory>
#include <string>

class UIButton;

// What the day bar tells the flight list.
class BookTopToolViewDelegate {
public:
    virtual ~BookTopToolViewDelegate() = default;
    // A day step: the new day, a blank and its weekday.
    virtual void BookTopuploadBookDataWithDatestr(const std::string& dateStr) = 0;
    virtual void bookTopPushToCalendar() = 0;
};

// The flight list's day bar: "前一天" (off on today), the day with the calendar, "后一天".
class BookTopToolView : public UIView {
public:
    static std::shared_ptr<BookTopToolView> create(CGRect frame);
    explicit BookTopToolView(CGRect frame);

    void setDelegate(std::weak_ptr<BookTopToolViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Takes a day with or without its weekday; keeps and shows the day, a blank and the weekday.
    void setDateStr(const std::string& text);
    const std::string& dateStr() const { return m_dateStr; }

    const std::shared_ptr<UIButton>& dateBtn() const { return m_dateBtn; }
    const std::shared_ptr<UIButton>& subDayBtn() const { return m_subDayBtn; }

private:
    void layoutAllSubViewsWithFrame(CGRect frame);
    void subDayBtnClick();
    void addDayBtnClick();
    void dateBtnClick();
    void stepDay(bool before);

    std::weak_ptr<BookTopToolViewDelegate> m_delegate;
    std::string m_dateStr;
    std::shared_ptr<UIButton> m_dateBtn;
    std::shared_ptr<UIButton> m_subDayBtn;
    std::shared_ptr<UIButton> m_addDayBtn;
};

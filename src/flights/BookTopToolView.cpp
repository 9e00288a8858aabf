/*
 * Builds the day bar and keeps its day as text. Bars have to come from create(), since setDateStr
 * uses buttons that only the layout step makes. A day step updates the bar first and then tells
 * the delegate, while a tap on the date only asks the delegate for the calendar and changes
 * nothing here.
 */
#include "flights/BookTopToolView.h"

#include "UIButton.h"
#include "UIImage.h"
#include "WeakSelf.h"
#include "common/NXDates.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;

std::shared_ptr<BookTopToolView> BookTopToolView::create(CGRect frame)
{
    // Laid out after make_shared because inside the constructor no shared_ptr owns the bar yet.
    auto bar = std::make_shared<BookTopToolView>(frame);
    bar->layoutAllSubViewsWithFrame(frame);
    return bar;
}

BookTopToolView::BookTopToolView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(Palette::flightBarBlue());
}

void BookTopToolView::layoutAllSubViewsWithFrame(CGRect frame)
{
    const double W = DesignSpace::screenWidth();
    const double h = frame.size.height;
    ButtonStyle step = ViewFactory::textButton("前一天", Palette::themeBlue(), 14);
    step.disabledTitleColor = Palette::textPlaceholder();
    m_subDayBtn =
        ViewFactory::button(CGRectMake(0, 0, x(90), h), step, weakAction(this, &BookTopToolView::subDayBtnClick));
    // The style is reused with only its title changed, so both step buttons keep the same look.
    step.title = "后一天";
    m_addDayBtn = ViewFactory::button(CGRectMake(W - x(90), 0, x(90), h), step,
                                      weakAction(this, &BookTopToolView::addDayBtnClick));
    m_dateBtn =
        ViewFactory::button(CGRectMake(x(85), 0, x(195), h), ViewFactory::textButton("", Palette::textMain(), 14),
                            weakAction(this, &BookTopToolView::dateBtnClick));
    m_dateBtn->setImage(UIImage::imageNamed("book_calendar"), UIControlStateNormal);
    m_dateBtn->setImageEdgeInsets(UIEdgeInsetsMake(x(13), x(160), x(13), 0));
    addSubview(m_subDayBtn);
    addSubview(m_addDayBtn);
    addSubview(m_dateBtn);
}

void BookTopToolView::setDateStr(const std::string& text)
{
    // "2027-03-05 周五" and "2027-03-05" both give the day "2027-03-05"; the weekday is worked out
    // anew, so an outdated one cannot survive.
    const auto blank = text.find(' ');
    const std::string day = blank == std::string::npos ? text : text.substr(0, blank);
    m_dateStr = day + " " + NXDates::getWeekWithDateStr(day).value_or("");
    m_dateBtn->setTitle(m_dateStr, UIControlStateNormal);
    // No earlier day than today.
    const bool isToday = NXDates::getCurrentTime() == day;
    m_subDayBtn->setEnabled(!isToday);
}

void BookTopToolView::stepDay(bool before)
{
    // True steps back, false forward. A day that cannot be read ends the step with the bar
    // unchanged and the delegate not called.
    const auto day = NXDates::addOrSubtractOneDayWithDateStr(m_dateStr, before);
    if (!day)
        return;
    setDateStr(*day);
    if (auto delegate = m_delegate.lock())
        delegate->BookTopuploadBookDataWithDatestr(m_dateStr);
}

void BookTopToolView::subDayBtnClick()
{
    stepDay(true);
}

void BookTopToolView::addDayBtnClick()
{
    stepDay(false);
}

void BookTopToolView::dateBtnClick()
{
    if (auto delegate = m_delegate.lock())
        delegate->bookTopPushToCalendar();
}

/*
 * Shows a month's title above the weekday names. The constructor makes one label per name, and
 * layoutSubviews places them with the same cell side as the day cells, so that each name stands
 * over its column. The names start with Sunday, as the rows of days do.
 */
#include "CalendarMonthHeaderView.h"

#include "CalendarScale.h"
#include "UIColor.h"
#include "UIFont.h"
#include "ui/Palette.h"

CalendarMonthHeaderView::CalendarMonthHeaderView(CGRect frame) : UICollectionReusableView(frame)
{
    setBackgroundColor(UIColor::whiteColor());
    setClipsToBounds(true);
    m_topLine = UIView::create();
    m_topLine->setBackgroundColor(Palette::textPlaceholder());
    addSubview(m_topLine);
    m_masterLabel = UILabel::create();
    m_masterLabel->setTextAlignment(NSTextAlignment::Center);
    m_masterLabel->setTextColor(Palette::themeBlue());
    m_masterLabel->setFont(UIFont::systemFontOfSize(CalendarScale::width(15)));
    addSubview(m_masterLabel);
    for (const auto& name : m_weekArrays) {
        auto label = UILabel::create();
        label->setText(name);
        label->setTextAlignment(NSTextAlignment::Center);
        label->setTextColor(Palette::textMain());
        label->setFont(UIFont::systemFontOfSize(CalendarScale::width(15)));
        addSubview(label);
        m_weekLabels.push_back(label);
    }
}

void CalendarMonthHeaderView::layoutSubviews()
{
    UICollectionReusableView::layoutSubviews();
    // The width of the grid, not of the screen, so the title is centred over the days.
    const double width = CalendarScale::screenWidth() - 20;
    m_topLine->setFrame(CGRectMake(0, 0, bounds().size.width, 0.5));
    m_masterLabel->setFrame(CGRectMake(0, 20, width, CalendarScale::width(28)));
    // Right below the title. At 375 points the header takes 20 + 28 + 40 = 88, the height the
    // controller reserves for it; anything beyond is clipped.
    const double rowTop = 20 + CalendarScale::width(28);
    for (size_t i = 0; i < m_weekLabels.size(); ++i)
        m_weekLabels[i]->setFrame(CGRectMake(CalendarScale::cellSide() * static_cast<double>(i), rowTop,
                                             CalendarScale::cellSide(), CalendarScale::width(40)));
}

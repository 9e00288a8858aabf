/*
 * Draws one calendar day from its record. The views are created once and then only restyled:
 * setModel stores the record and copies its look into them, while layoutSubviews places them by
 * the cell's size. The cell does not watch the record, so after a style change it must be given
 * the record again, as a reload of the grid does.
 */
#include "CalendarDayCell.h"

#include "CalendarScale.h"
#include "UIColor.h"
#include "UIFont.h"
#include "ui/Palette.h"

CalendarDayCell::CalendarDayCell(CGRect frame) : UICollectionViewCell(frame)
{
    m_backView = UIView::create();
    m_backView->setBackgroundColor(UIColor::whiteColor());
    m_backView->layer()->setBorderWidth(0.5);
    m_backView->layer()->setBorderColor(Palette::textPlaceholder());
    m_selectionView = UIView::create();
    m_selectionView->setBackgroundColor(Palette::priceRed());
    m_selectionView->setHidden(true);
    m_dayLabel = UILabel::create();
    m_dayLabel->setTextAlignment(NSTextAlignment::Center);
    m_dayLabel->setFont(UIFont::systemFontOfSize(CalendarScale::width(15)));
    m_priceLabel = UILabel::create();
    m_priceLabel->setTextAlignment(NSTextAlignment::Center);
    m_priceLabel->setFont(UIFont::boldSystemFontOfSize(CalendarScale::width(12)));
    // The order is the drawing order: the red selection covers the white back, and both labels lie
    // above it. The casts give the braced list one element type.
    for (const auto& view :
         {m_backView, m_selectionView, std::shared_ptr<UIView>(m_dayLabel), std::shared_ptr<UIView>(m_priceLabel)})
        contentView()->addSubview(view);
}

void CalendarDayCell::setModel(std::shared_ptr<CalendarDayModel> model)
{
    m_model = std::move(model);
    applyStyle();
}

// Sets everything that depends on the style, since a reused cell still has the look of the day it
// showed last. No record counts as blank.
void CalendarDayCell::applyStyle()
{
    const long style = m_model ? m_model->style : CalendarDayModel::StyleBlank;
    m_dayLabel->setText(m_model ? std::to_string(m_model->day) : "");
    m_priceLabel->setText(m_model ? m_model->airPrice : "");
    const bool blank = style == CalendarDayModel::StyleBlank;
    m_dayLabel->setHidden(blank);
    m_priceLabel->setHidden(blank);
    m_selectionView->setHidden(style != CalendarDayModel::StyleSelected);
    m_backView->setBackgroundColor(blank ? Palette::blankGrey() : UIColor::whiteColor());
    const UIColor text = style == CalendarDayModel::StyleSelected     ? UIColor::whiteColor()
                         : style == CalendarDayModel::StyleOutOfRange ? Palette::textPlaceholder()
                                                                      : Palette::textMain();
    m_dayLabel->setTextColor(text);
    m_priceLabel->setTextColor(text);
}

void CalendarDayCell::layoutSubviews()
{
    UICollectionViewCell::layoutSubviews();
    const CGSize size = bounds().size;
    // Half a point wider than the cell, so neighbouring borders overlap into single lines.
    m_backView->setFrame(CGRectMake(0, 0, size.width + 0.5, size.height + 0.5));
    m_selectionView->setFrame(CGRectMake(0, 0, size.width + 0.5, size.height + 0.5));
    // The labels meet at 0.54 of the height (0.12 + 0.42). In a cell 50 high the day runs from 6
    // to 27 and the price from 27 to 44.
    m_dayLabel->setFrame(CGRectMake(0, size.height * 0.12, size.width, size.height * 0.42));
    m_priceLabel->setFrame(CGRectMake(0, size.height * 0.54, size.width, size.height * 0.34));
}

/*
 * Shows two texts in one row, one towards each side of the screen; the labels are made once in the
 * constructor and a reload only replaces their texts.
 */
#include "orderform/OrderDetailHeaderView.h"

#include "UIFont.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::x;

std::shared_ptr<OrderDetailHeaderView> OrderDetailHeaderView::create(CGRect frame)
{
    return std::make_shared<OrderDetailHeaderView>(frame);
}

OrderDetailHeaderView::OrderDetailHeaderView(CGRect frame) : UIView(frame)
{
    const double RH = frame.size.height;
    setBackgroundColor(UIColor::whiteColor());
    m_leftLabel = UILabel::create(CGRectMake(x(10), 0, 200, RH));
    // Measured from the screen's width, not the frame's: at a width of 375 and a margin of 10 the
    // label spans 165 to 365, so the header has to start at the screen's left edge.
    m_rightLabel = UILabel::create(CGRectMake(DesignSpace::screenWidth() - 200 - x(10), 0, 200, RH));
    m_rightLabel->setTextAlignment(NSTextAlignment::Right);
    for (const auto& label : {m_leftLabel, m_rightLabel}) {
        label->setTextColor(Palette::priceRed());
        label->setFont(UIFont::systemFontOfSize(14));
        addSubview(label);
    }
}

void OrderDetailHeaderView::reloadDataWithLeftTitle(const std::string& leftTitle, const std::string& rightTitle)
{
    m_leftLabel->setText(leftTitle);
    m_rightLabel->setText(rightTitle);
}

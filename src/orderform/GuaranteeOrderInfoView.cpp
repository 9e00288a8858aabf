/*
 * Lays out one tappable row of the order form, placing its title, count and mark once in the
 * constructor from the frame's height and the screen's width. Later changes go through
 * setCountLabelText or the accessors.
 */
#include "orderform/GuaranteeOrderInfoView.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <cmath>

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<GuaranteeOrderInfoView> GuaranteeOrderInfoView::create(CGRect frame, const std::string& title)
{
    return std::make_shared<GuaranteeOrderInfoView>(frame, title);
}

GuaranteeOrderInfoView::GuaranteeOrderInfoView(CGRect frame, const std::string& title) : UIView(frame)
{
    const double W = DesignSpace::screenWidth();
    const double RH = frame.size.height;
    setBackgroundColor(UIColor::whiteColor());

    m_titleLabel = UILabel::create(CGRectMake(x(10), 0, 200, RH));
    m_titleLabel->setTextColor(Palette::themeBlue());
    m_titleLabel->setFont(UIFont::systemFontOfSize(std::floor(DesignSpace::fontSizeByHeight(14))));
    m_titleLabel->setText(title);
    addSubview(m_titleLabel);

    // In design units the label runs from 155 to 55 off the right edge, which leaves a gap of 10
    // before the mark at 45.
    m_countLabel = UILabel::create(CGRectMake(W - x(155), 0, x(100), RH));
    m_countLabel->setTextColor(Palette::textSecondary());
    m_countLabel->setFont(UIFont::systemFontOfSize(14));
    m_countLabel->setTextAlignment(NSTextAlignment::Right);
    addSubview(m_countLabel);

    m_rightButton = UIButton::create(CGRectMake(W - x(45), y(10), x(30), y(30)));
    m_rightButton->setImage(UIImage::imageNamed("guarantee_order_shrink"), UIControlStateNormal);
    m_rightButton->setImage(UIImage::imageNamed("guarantee_insured_selected"), UIControlStateSelected);
    // The mark only shows a state, so touches on it have to pass to the row, where the owner's tap
    // recogniser sits.
    m_rightButton->setUserInteractionEnabled(false);
    addSubview(m_rightButton);
}

void GuaranteeOrderInfoView::setCountLabelText(const std::string& text)
{
    m_countLabel->setText(text);
}

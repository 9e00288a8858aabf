/*
 * Lays out one form row from the frame it is given: a fixed title, a right-aligned value label
 * that starts without text, and an icon. Positions are computed once, so the row does not follow a
 * later change of its size.
 */
#include "orderform/GuaranteeOrderNumView.h"

#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<GuaranteeOrderNumView> GuaranteeOrderNumView::create(CGRect frame)
{
    return std::make_shared<GuaranteeOrderNumView>(frame);
}

GuaranteeOrderNumView::GuaranteeOrderNumView(CGRect frame) : UIView(frame)
{
    const double RW = frame.size.width;
    const double RH = frame.size.height;
    const UIFont font = UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14));
    setBackgroundColor(UIColor::whiteColor());

    auto title = UILabel::create(CGRectMake(x(50), 0, x(85), RH));
    title->setTextColor(Palette::textMain());
    title->setFont(font);
    title->setText("购买份数");
    addSubview(title);

    m_contentLabel = UILabel::create(CGRectMake(x(135), 0, RW - x(135) - x(90), RH));
    m_contentLabel->setTextColor(Palette::textPlaceholder());
    m_contentLabel->setFont(font);
    m_contentLabel->setTextAlignment(NSTextAlignment::Right);
    addSubview(m_contentLabel);

    auto icon = UIImageView::createWithImage(UIImage::imageNamed("guarantee_order_num"));
    // Both sides use the vertical scale, which keeps the icon square.
    icon->setFrame(CGRectMake(RW - x(70), y(19), y(12), y(12)));
    addSubview(icon);
}

void GuaranteeOrderNumView::addBottomHairline()
{
    const CGSize size = frame().size;
    // Placed from the frame at the time of the call, so the row needs its final height first; each
    // call adds another line.
    auto hairline =
        UIView::create(CGRectMake(x(20), size.height - 1, size.width - x(40), 0.5 * UIScreen::mainScreen().scale()));
    hairline->setBackgroundColor(Palette::separatorGrey());
    addSubview(hairline);
}

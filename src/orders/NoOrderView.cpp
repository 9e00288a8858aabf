/*
 * Creates the picture and the notice with empty frames and places them in the layout pass, so
 * their positions are worked out afresh at each layout.
 */
#include "orders/NoOrderView.h"

#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<NoOrderView> NoOrderView::create(CGRect frame)
{
    return std::make_shared<NoOrderView>(frame);
}

NoOrderView::NoOrderView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(Palette::separatorGrey());
    m_iconView = UIImageView::create(CGRectZero);
    m_iconView->setImage(UIImage::imageNamed("userCenter_noOrder"));
    addSubview(m_iconView);
    m_noticeTitle = UILabel::create(CGRectZero);
    m_noticeTitle->setText("您还没有相关的订单");
    m_noticeTitle->setFont(UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(15)));
    m_noticeTitle->setTextColor(Palette::textMain());
    m_noticeTitle->setTextAlignment(NSTextAlignment::Center);
    addSubview(m_noticeTitle);
}

void NoOrderView::layoutSubviews()
{
    UIView::layoutSubviews();
    const double W = DesignSpace::screenWidth();
    // The margin (W - x(65)) / 2 on either side centres the picture. Its frame is set first
    // because the notice takes its top from the picture's bottom edge.
    m_iconView->setFrame(CGRectMake((W - x(65)) / 2, y(124), x(65), x(65)));
    m_noticeTitle->setFrame(CGRectMake(0, CGRectGetMaxY(m_iconView->frame()) + y(27), W, y(17)));
}

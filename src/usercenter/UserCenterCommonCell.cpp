/*
 * Lays out a menu row from its height and supplies the measurements and title style that the order
 * and service cells reuse. A change to the static helpers therefore moves or restyles those cells
 * too.
 */
#include "usercenter/UserCenterCommonCell.h"

#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::x;
using DesignSpace::y;

double UserCenterCommonCell::cardInset()
{
    return x(10);
}

CGRect UserCenterCommonCell::iconFrame(double rowHeight)
{
    // The height uses x(16) like the width, so the icon stays square where x and y scale
    // differently. At a scale of 1 a 45-high row puts it at 10 + 15 = 25 across and (45 - 16) / 2
    // = 14.5 down.
    return CGRectMake(cardInset() + x(15), (rowHeight - x(16)) * 0.5, x(16), x(16));
}

CGRect UserCenterCommonCell::titleFrame(double rowHeight)
{
    return CGRectMake(CGRectGetMaxX(iconFrame(rowHeight)) + x(11), (rowHeight - y(17)) * 0.5, x(120), y(20));
}

std::shared_ptr<UILabel> UserCenterCommonCell::makeTitleLabel(const std::string& text)
{
    auto label = UILabel::create(CGRectZero);
    label->setFont(UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)));
    label->setTextColor(Palette::textMain());
    label->setText(text);
    return label;
}

UserCenterCommonCell::UserCenterCommonCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    setBackgroundColor(UIColor::clearColor());
    m_iconImageView = UIImageView::create(CGRectZero);
    contentView()->addSubview(m_iconImageView);
    m_titleLabel = makeTitleLabel("我的钱包");
    contentView()->addSubview(m_titleLabel);
    m_rightImageView = UIImageView::create(CGRectZero);
    m_rightImageView->setImage(UIImage::imageNamed("userCenter_rightIcon"));
    contentView()->addSubview(m_rightImageView);
}

void UserCenterCommonCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const double H = bounds().size.height;
    m_iconImageView->setFrame(iconFrame(H));
    m_titleLabel->setFrame(titleFrame(H));
    // The arrow ends x(20) from the screen's right edge: the card's inset plus x(10) inside the
    // card. This is measured on the screen's width, so it fits a table that spans the screen.
    m_rightImageView->setFrame(
        CGRectMake(DesignSpace::screenWidth() - x(10) - cardInset() - x(7), (H - y(12)) * 0.5, x(7), y(12)));
}

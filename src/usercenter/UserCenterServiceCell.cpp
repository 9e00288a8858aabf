/*
 * Builds the customer-service row and places its three views from the row's current height. Icon
 * and title use UserCenterCommonCell's frames, so they line up with the plain rows; the table sets
 * the number's text when it configures the row.
 */
#include "usercenter/UserCenterServiceCell.h"

#include "UIImageView.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "usercenter/UserCenterCommonCell.h"

using DesignSpace::x;
using DesignSpace::y;

UserCenterServiceCell::UserCenterServiceCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    setBackgroundColor(UIColor::clearColor());
    m_iconImageView = UIImageView::create(CGRectZero);
    contentView()->addSubview(m_iconImageView);
    m_titleLabel = UserCenterCommonCell::makeTitleLabel("我的钱包");
    contentView()->addSubview(m_titleLabel);
    m_rightPhone = UserCenterCommonCell::makeTitleLabel("400-000-0000");
    m_rightPhone->setTextAlignment(NSTextAlignment::Right);
    contentView()->addSubview(m_rightPhone);
}

void UserCenterServiceCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const double H = bounds().size.height;
    m_iconImageView->setFrame(UserCenterCommonCell::iconFrame(H));
    m_titleLabel->setFrame(UserCenterCommonCell::titleFrame(H));
    // The x(200) label ends x(20) from the screen's right edge, where the plain rows' arrows end,
    // and its right alignment puts the number against that edge.
    m_rightPhone->setFrame(CGRectMake(DesignSpace::screenWidth() - x(10) - UserCenterCommonCell::cardInset() - x(200),
                                      (H - y(18)) * 0.5, x(200), y(18)));
}

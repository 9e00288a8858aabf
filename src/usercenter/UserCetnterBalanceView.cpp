/*
 * Builds one tappable tile, lays its parts out by hand and reports a tap with the texts the tile
 * holds. The factory constructs the tile first and creates its subviews second, so setters and
 * layout passes after that can rely on the labels, icon and button being there. The signed-in flag
 * decides both whether the figure is visible and where the title stands, so changing it asks for a
 * new layout.
 */
#include "usercenter/UserCetnterBalanceView.h"

#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<UserCetnterBalanceView> UserCetnterBalanceView::initWithFrame(CGRect frame)
{
    // The subviews wait until a shared_ptr owns the tile; inside the constructor no weak reference
    // to it could be obtained yet.
    auto tile = std::make_shared<UserCetnterBalanceView>(frame);
    tile->setupUI();
    return tile;
}

UserCetnterBalanceView::UserCetnterBalanceView(CGRect frame) : UIView(frame) {}

void UserCetnterBalanceView::setupUI()
{
    setBackgroundColor(UIColor::whiteColor());
    m_iconImageView = UIImageView::create(CGRectZero);
    m_iconImageView->setContentMode(UIViewContentMode::ScaleAspectFit);
    addSubview(m_iconImageView);
    m_titleLabel = ViewFactory::label(CGRectZero, LabelStyle{ViewFactory::font(14), Palette::textMain()});
    addSubview(m_titleLabel);
    m_priceLabel = ViewFactory::label(CGRectZero, LabelStyle{ViewFactory::font(12), Palette::textSecondary()}, "¥ 0");
    addSubview(m_priceLabel);
    m_balanceViewBtn = UIButton::buttonWithType(UIButtonType::Custom);
    m_balanceViewBtn->addTarget(weakAction(this, &UserCetnterBalanceView::balanceViewBtnDidClick),
                                UIControlEventTouchUpInside);
    // Added last, so it lies above the icon and labels and receives the taps meant for them.
    addSubview(m_balanceViewBtn);
    // Has to follow the creation of the price label, which it hides.
    setIsLogin(false);
}

void UserCetnterBalanceView::setIsBalance(bool isBalance)
{
    m_titleLabel->setText(isBalance ? "余额" : "积分");
}

void UserCetnterBalanceView::setIsLogin(bool isLogin)
{
    m_isLogin = isLogin;
    m_priceLabel->setHidden(!isLogin);
    setNeedsLayout();
}

// The icon keeps 18 points at every size; signed out the title is centred on it, signed in the
// figure stands under the title.
void UserCetnterBalanceView::layoutSubviews()
{
    const double band = y(45);
    const double iconTop = (band - 18) / 2;
    m_iconImageView->setFrame(CGRectMake(x(26), iconTop, 18, 18));
    const double titleLeft = CGRectGetMaxX(m_iconImageView->frame()) + x(10);
    // Where y() changes nothing, iconTop is (45 - 18) / 2 = 13.5; the title then starts at 13.5
    // signed in and at 13.5 + (18 - 13) / 2 = 16 signed out.
    const double titleTop = m_isLogin ? iconTop : iconTop + (18 - y(13)) / 2;
    m_titleLabel->setFrame(CGRectMake(titleLeft, titleTop, x(50), y(13)));
    m_priceLabel->setFrame(CGRectMake(titleLeft, CGRectGetMaxY(m_titleLabel->frame()) + y(4), x(100), y(13)));
    m_balanceViewBtn->setFrame(bounds());
}

void UserCetnterBalanceView::balanceViewBtnDidClick()
{
    // Once the delegate is gone a tap does nothing. The figure is passed even while its label is
    // hidden.
    if (auto delegate = m_balanceViewDelegate.lock())
        delegate->userCenterBalanceViewViewBtnDidClickMethodWithBalance(m_titleLabel->text(), m_priceLabel->text());
}

/*
 * Shows the balance, gold and points tiles and fills them from the stored profile and from server
 * requests. setIsLogin starts the requests, so each call with true asks again; setIsShowGold only
 * chooses between the two-tile and three-tile layouts. Replies come back later and are checked
 * against the user they were asked for before they touch a label or the stored profile.
 */
#include "usercenter/UserCenterDetialCell.h"
#include "ui/Palette.h"

#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "common/NXText.h"
#include "rewards/IntegralCore.h"
#include "rewards/MyTeamAndGoldCore.h"
#include "ui/DesignSpace.h"
#include "usercenter/UserCenterSignedIn.h"

using DesignSpace::x;
using DesignSpace::y;

namespace {

std::shared_ptr<UserCetnterBalanceView> stripTile(const char* icon, bool isBalance, const std::string& figure)
{
    auto tile = UserCetnterBalanceView::initWithFrame(CGRectZero);
    tile->setBackgroundColor(UIColor::clearColor());
    tile->iconImageView()->setImage(UIImage::imageNamed(icon));
    tile->setIsBalance(isBalance);
    tile->priceLabel()->setText(figure);
    return tile;
}

} // namespace

UserCenterDetialCell::UserCenterDetialCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    setBackgroundColor(UIColor::clearColor());
    m_balanceView = stripTile("userCenter_ BalancesIcon", true, "¥ 0");
    m_goldView = stripTile("userCenter_ SyceeIcon", false, "");
    m_goldView->titleLabel()->setText("金元宝");
    m_pointsView = stripTile("userCenter_ integralIcon", false, " 0");
    for (const auto& tile : {m_balanceView, m_goldView, m_pointsView})
        contentView()->addSubview(tile);
    m_centerLine = UIView::create(CGRectZero);
    m_secondLine = UIView::create(CGRectZero);
    for (const auto& line : {m_centerLine, m_secondLine}) {
        line->setBackgroundColor(Palette::hairlineGrey());
        contentView()->addSubview(line);
    }
}

void UserCenterDetialCell::setIsLogin(bool isLogin)
{
    m_isLogin = isLogin;
    for (const auto& tile : {m_balanceView, m_goldView, m_pointsView})
        tile->setIsLogin(isLogin);
    if (isLogin)
        requestFigures();
}

void UserCenterDetialCell::requestFigures()
{
    const auto profile = AccountManager::signedInUser();
    // Without a user id there is nobody to ask for, and the labels keep what they show.
    if (!profile || !profile->userId)
        return;
    // The blank test guards the dereference: a blank balance shows as "¥ 0", and 12.50 as "¥
    // 12.50".
    const std::string balance = NXText::isBlankString(profile->balance) ? "0" : *profile->balance;
    m_balanceView->priceLabel()->setText("¥ " + balance);

    const std::string userId = *profile->userId;
    const auto stored = profile->availableintegral.value_or("");
    auto weak = weakSelf(this);
    IntegralCore::getUserAvailIntergralWithUserId(userId, [weak, userId, stored](const Expected<std::string>& points) {
        // Example: user A logs out and B signs in before A's reply arrives; A's id no longer
        // matches, so neither the label nor B's profile changes.
        if (!UserCenterSignedIn::isStillSignedIn(userId))
            return;
        // The cell may be gone by now; the points are still stored below, since that does not need
        // it. A failed request shows the stored value captured when it was sent and stores
        // nothing.
        if (auto self = weak.lock())
            self->m_pointsView->priceLabel()->setText(points ? *points : stored);
        // Read anew: only the points change in what another writer stored meanwhile.
        if (auto latest = AccountManager::signedInUser(); latest && points) {
            latest->availableintegral = *points;
            AccountManager::archiverUserModel(*latest);
        }
    });
    if (profile->userRole() != UserRole::TourGuide)
        return;
    // The id is bound to the callback as its first argument, for goldAnswered to compare with the
    // user signed in by then.
    MyTeamAndGoldCore::getMyGoldDataWithUserId(userId, "1",
                                               weakAction(this, &UserCenterDetialCell::goldAnswered, userId));
}

void UserCenterDetialCell::goldAnswered(const std::string& userId, const Expected<GoldFigures>& gold)
{
    // A failed request shows zero, not the earlier figure.
    if (UserCenterSignedIn::isStillSignedIn(userId))
        m_goldView->priceLabel()->setText(gold ? gold->allmoney.value_or("") : " 0");
}

void UserCenterDetialCell::setIsShowGold(bool isShowGold)
{
    m_isShowGold = isShowGold;
    setNeedsLayout();
}

void UserCenterDetialCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const double W = DesignSpace::screenWidth();
    const double H = bounds().size.height;
    const double lineHeight = 35;
    // Centres the fixed 35-point line: a row 45 high gives (45 - 35) / 2 = 5.
    const double lineTop = (H - lineHeight) / 2;
    m_goldView->setHidden(!m_isShowGold);
    m_secondLine->setHidden(!m_isShowGold);
    if (!m_isShowGold) {
        m_balanceView->setFrame(CGRectMake(x(35), 0, W / 2 - x(35), H));
        m_pointsView->setFrame(CGRectMake(W / 2 + x(35), 0, W / 2 - x(35), H));
        m_centerLine->setFrame(CGRectMake(W / 2, lineTop, 1, lineHeight));
    } else {
        // Three equal tiles side by side: 10 + 118 = 128 and 128 + 118 = 246. The lines are 1 wide
        // and start half a point early, so they sit centred on those borders.
        m_balanceView->setFrame(CGRectMake(x(10), 0, x(118), H));
        m_goldView->setFrame(CGRectMake(x(128), 0, x(118), H));
        m_pointsView->setFrame(CGRectMake(x(246), 0, x(118), H));
        m_centerLine->setFrame(CGRectMake(x(128) - 0.5, lineTop, 1, lineHeight));
        m_secondLine->setFrame(CGRectMake(x(246) - 0.5, lineTop, 1, lineHeight));
    }
}

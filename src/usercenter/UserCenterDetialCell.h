#pragma once

#include "UITableViewCell.h"
#include "net/Expected.h"
#include "rewards/GoldReplies.h"
#include "usercenter/UserCetnterBalanceView.h"

#include <memory>
#include <string>

// The User centre's figures strip: the balance, the gold (tour guides only) and the points tiles.
// Signed in, the balance comes from the stored profile and the points and gold fresh from the
// server each time the row is configured; an answer that arrives after the user signed out, or for
// another user, changes nothing.
class UserCenterDetialCell : public UITableViewCell {
public:
    UserCenterDetialCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setIsLogin(bool isLogin);
    void setIsShowGold(bool isShowGold);
    void layoutSubviews() override;

    const std::shared_ptr<UserCetnterBalanceView>& balanceView() const { return m_balanceView; }
    const std::shared_ptr<UserCetnterBalanceView>& goldView() const { return m_goldView; }
    const std::shared_ptr<UserCetnterBalanceView>& pointsView() const { return m_pointsView; }
    bool isShowGold() const { return m_isShowGold; }

private:
    void requestFigures();
    void goldAnswered(const std::string& userId, const Expected<GoldFigures>& gold);

    bool m_isLogin = false;
    bool m_isShowGold = false;
    std::shared_ptr<UserCetnterBalanceView> m_balanceView;
    std::shared_ptr<UserCetnterBalanceView> m_goldView;
    std::shared_ptr<UserCetnterBalanceView> m_pointsView;
    std::shared_ptr<UIView> m_centerLine;
    std::shared_ptr<UIView> m_secondLine;
};

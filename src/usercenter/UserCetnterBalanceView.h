#pragma once

#include "UIView.h"

#include <memory>
#include <string>

class UIButton;
class UIImageView;
class UILabel;

class UserCetnterBalanceViewDelegate {
public:
    virtual ~UserCetnterBalanceViewDelegate() = default;
    // The tile's title and its figure as they read.
    virtual void userCenterBalanceViewViewBtnDidClickMethodWithBalance(const std::string& title,
                                                                       const std::string& figure)
    {
        (void)title;
        (void)figure;
    }
};

// One tile of the User centre's figures strip: icon, title and (signed in only) the figure; a tap
// anywhere on it tells the delegate.
class UserCetnterBalanceView : public UIView {
public:
    static std::shared_ptr<UserCetnterBalanceView> initWithFrame(CGRect frame);
    explicit UserCetnterBalanceView(CGRect frame);

    // "余额" when true, "积分" when false.
    void setIsBalance(bool isBalance);
    void setIsLogin(bool isLogin);
    void setBalanceViewDelegate(std::weak_ptr<UserCetnterBalanceViewDelegate> delegate)
    {
        m_balanceViewDelegate = std::move(delegate);
    }
    void layoutSubviews() override;

    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& priceLabel() const { return m_priceLabel; }
    const std::shared_ptr<UIImageView>& iconImageView() const { return m_iconImageView; }
    const std::shared_ptr<UIButton>& balanceViewBtn() const { return m_balanceViewBtn; }

private:
    void setupUI();
    void balanceViewBtnDidClick();

    bool m_isLogin = false;
    std::weak_ptr<UserCetnterBalanceViewDelegate> m_balanceViewDelegate;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_priceLabel;
    std::shared_ptr<UIImageView> m_iconImageView;
    std::shared_ptr<UIButton> m_balanceViewBtn;
};

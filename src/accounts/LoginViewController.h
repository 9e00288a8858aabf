#pragma once

#include "UserRole.h"

#include "UITextFieldDelegate.h"
#include "accounts/CodeCountdown.h"
#include "accounts/LoginBaseViewController.h"
#include "accounts/LoginNotifications.h"
#include "accounts/WeChatLoginViewController.h"
#include "net/Expected.h"

#include <memory>
#include <string>

class PYLTextField;
class UIButton;
class UISegmentedControl;
class UIView;

// The login screen: a personal user or a tour guide by telephone and password or SMS code, a company
// by e-mail (or account name) and password, and WeChat, QQ or Weibo sign-in. Shown as the root of a
// navigation controller presented modally; closing dismisses the whole flow.
class LoginViewController : public LoginBaseViewController, public UITextFieldDelegate {
public:
    static constexpr long kAccountTag = 1000;
    static constexpr long kPasswordTag = 1001;

    static std::shared_ptr<LoginViewController> create();

    void viewDidLoad() override;
    void backTolistView() override;
    void textFieldDidChange(const NSNotification& notification) override;
    // Return in the account field goes on to the second field; in the second it signs in.
    bool textFieldShouldReturn(UITextField* textField) override;

    void backButtonClicked(UIButton* sender) override;

    // For tests
    // 0 personal user, 1 tour guide, 2 company.
    UserRole loginType() const { return m_loginType; }
    long codeTime() const { return m_countdown.count(); }
    bool isCountingDown() const { return m_countdown.isCountingDown(); }

private:
    // Code mode: the second field takes an SMS code.
    bool isDalamic() const { return m_isDalamic; }
    void loginTypeChoose(UISegmentedControl* segment);
    void dynamicLoginBtnDidClick(UIButton* sender);
    void loginBtnClicked();
    void getCode(UIButton* sender);
    void weChatLogin();
    void sinaBtnLogin();
    void QQBtnLogin();
    void registerBtnClicked();
    void forgetPassWord();
    void setNavLeftButtonWithTitle(const std::string& title);
    void changeTextLeftViewWithImage(const std::string& imageName);

    void setSubViews();
    void addSocialArea();
    void applyCodeMode(bool codeMode);
    void setAccountWidth(double width);
    void socialLogin(const std::string& platformName);
    void socialAuthorised(const std::string& platformName, int responseCode);
    void socialSignInAnswered(const WeChatLoginViewController::Input& binding, const Expected<Done>& reply);

    UserRole m_loginType = UserRole::PersonalTraveller;
    bool m_isDalamic = false;
    CodeCountdown m_countdown;
    std::shared_ptr<PYLTextField> m_telephoneFiled;
    std::shared_ptr<PYLTextField> m_passwordFiled;
    std::shared_ptr<UISegmentedControl> m_loginTypeSegment;
    std::shared_ptr<UIButton> m_dynamicLoginBtn;
    std::shared_ptr<UIButton> m_codeBtn;
    std::shared_ptr<UIButton> m_loginBtn;
    std::shared_ptr<UIView> m_thirdLoginView;
    std::shared_ptr<UIView> m_firstLine;
};

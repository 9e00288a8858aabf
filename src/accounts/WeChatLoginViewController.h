#pragma once

#include "common/UserRole.h"

#include "UITextFieldDelegate.h"
#include "accounts/CodeCountdown.h"
#include "accounts/LoginBaseViewController.h"

#include <memory>
#include <string>

class UIButton;

// The phone binding after a first social sign-in: a mobile number, its SMS code and, for a tour
// guide, the guide card number create an account tied to the social account and sign it in.
class WeChatLoginViewController : public LoginBaseViewController, public UITextFieldDelegate {
public:
    static constexpr long kTelephoneTag = 110;
    static constexpr long kCodeTag = 111;
    static constexpr long kGuideTag = 112;

    static std::shared_ptr<WeChatLoginViewController> create();

    // Set by the opener before the push: a personal traveller or a tour guide.
    UserRole LoginType = UserRole::PersonalTraveller;
    std::string openId;
    std::string nickname;
    std::string gender = "1";
    std::string headImageUrl;
    // "0" WeChat, "1" QQ, "2" Weibo.
    std::string idType = "0";

    void viewDidLoad() override;
    void textFieldDidChange(const NSNotification& notification) override;

    void getCode(UIButton* sender);
    void sureBtnClicked();
    void agreenAdvice(UIButton* sender);
    void scanAdvice();

    long codeTime() const { return m_countdown.count(); }

private:
    void registered();
    void setSubViews();
    void updateSureBtn();

    std::shared_ptr<UIButton> m_codeBtn;
    std::shared_ptr<UIButton> m_sureBtn;
    std::shared_ptr<UIButton> m_agreenBtn;
    CodeCountdown m_countdown;
};

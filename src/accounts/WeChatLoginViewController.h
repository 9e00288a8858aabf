#pragma once

#include "UserRole.h"

#include "accounts/AccountKinds.h"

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

    // The social account to tie to the new one, and the kind of user signing in.
    struct Input {
        UserRole LoginType = UserRole::PersonalTraveller; // a personal traveller or a tour guide
        std::string openId{};
        std::string nickname{};
        Gender gender = Gender::Male;
        std::string headImageUrl{};
        SocialPlatform platform = SocialPlatform::WeChat;
    };
    static std::shared_ptr<WeChatLoginViewController> create(Input input);

    void viewDidLoad() override;
    void textFieldDidChange(const NSNotification& notification) override;

    // For tests
    const Input& input() const { return m_input; }
    long codeTime() const { return m_countdown.count(); }

private:
    void getCode(UIButton* sender);

    void sureBtnClicked();
    void agreenAdvice(UIButton* sender);
    void scanAdvice();

    void registered();
    void setSubViews();
    void updateSureBtn();

    Input m_input;
    std::shared_ptr<UIButton> m_codeBtn;
    std::shared_ptr<UIButton> m_sureBtn;
    std::shared_ptr<UIButton> m_agreenBtn;
    CodeCountdown m_countdown;
};

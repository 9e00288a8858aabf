#pragma once

#include "UserRole.h"

#include "UITextFieldDelegate.h"
#include "accounts/CodeCountdown.h"
#include "accounts/LoginBaseViewController.h"

#include <memory>

class UIButton;

// The password reset: an SMS code (personal traveller, tour guide) or an e-mail code (company)
// and the new password typed twice; on success it returns to the login screen.
class ForgetPasswordViewController : public LoginBaseViewController, public UITextFieldDelegate {
public:
    struct Input {
        // Personal traveller or tour guide (by telephone), company (by e-mail).
        UserRole userType = UserRole::PersonalTraveller;
    };
    static std::shared_ptr<ForgetPasswordViewController> create(Input input);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void textFieldDidChange(const NSNotification& notification) override;

    // For tests
    bool isCountingDown() const { return m_countdown.isCountingDown(); }

private:
    void getCode(UIButton* sender);

    UserRole userType() const { return m_input.userType; }

    void setNewPassword();
    long codeTime() const { return m_countdown.count(); }

    Input m_input;
    void creatSubviews();
    void passwordAnswered(const Expected<Done>& reply);
    bool checkAccount(const std::string& account);

    std::shared_ptr<UIButton> m_codeBtn;
    std::shared_ptr<UIButton> m_sureBtn;
    CodeCountdown m_countdown;
};

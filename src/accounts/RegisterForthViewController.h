#pragma once

#include "UIAlertViewDelegate.h"
#include "UITextFieldDelegate.h"
#include "accounts/CompanyRegistStep.h"
#include "accounts/LoginBaseViewController.h"

#include <memory>

class UIAlertView;
class UIButton;

// Company registration, step 4: the password twice and the agreement; sends the whole registration,
// says that it will be reviewed and returns to the screen that opened the registration. The new
// company is not signed in.
class RegisterForthViewController : public LoginBaseViewController,
                                    public UITextFieldDelegate,
                                    public UIAlertViewDelegate {
public:
    static constexpr long kPasswordTag = 1111;
    static constexpr long kAgainTag = 1112;

    using Input = CompanyRegistStep;
    static std::shared_ptr<RegisterForthViewController> create(Input input);

    void viewDidLoad() override;
    void textFieldDidChange(const NSNotification& notification) override;

    // UIAlertViewDelegate
    void clickedButtonAtIndex(UIAlertView* alertView, long buttonIndex) override;

    // For tests
    // The whole registration, with the password once one was sent.
    const Input& input() const { return m_input; }

private:
    void changeBtnStatus();

    void sureBtnClicked();
    void agreenAdvice(UIButton* sender);
    void scanAdvice();

    void setSubViews();
    void returnToOpener();
    void submitted();

    Input m_input;
    std::shared_ptr<UIButton> m_sureBtn;
    std::shared_ptr<UIButton> m_agreenBtn;
    std::shared_ptr<UIAlertView> m_alerView;
};

#pragma once

#include "UIAlertViewDelegate.h"
#include "UITextFieldDelegate.h"
#include "accounts/LoginBaseViewController.h"

#include <memory>

class CompanyRegistModel;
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

    static std::shared_ptr<RegisterForthViewController> create();

    // The registration data, shared with the other steps; set by step 3 before the push.
    std::shared_ptr<CompanyRegistModel> model;

    void viewDidLoad() override;
    void textFieldDidChange(const NSNotification& notification) override;

    void sureBtnClicked();
    void agreenAdvice(UIButton* sender);
    void scanAdvice();
    void changeBtnStatus();

    // UIAlertViewDelegate
    void clickedButtonAtIndex(UIAlertView* alertView, long buttonIndex) override;

private:
    void setSubViews();
    void returnToOpener();
    void submitted();

    std::shared_ptr<UIButton> m_sureBtn;
    std::shared_ptr<UIButton> m_agreenBtn;
    std::shared_ptr<UIAlertView> m_alerView;
};

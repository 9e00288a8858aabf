#pragma once

#include "UserRole.h"

#include "UITextFieldDelegate.h"
#include "accounts/CodeCountdown.h"
#include "accounts/LoginBaseViewController.h"
#include "accounts/PickerBackViewDelegate.h"

#include <memory>
#include <string>

class UINavigationController;
class PYLTextField;
class UIButton;
class UITextField;
class UIView;

// The registration screen: a personal traveller or a tour guide registers here with a mobile number,
// its SMS code and a password; a company gives its e-mail address, the e-mail code and its type here
// (step 1 of 4) and goes on to the company steps. A registration does not sign the user in.
class RegisterViewController : public LoginBaseViewController,
                               public UITextFieldDelegate,
                               public PickerBackViewDelegate {
public:
    struct Input {
        UserRole type = UserRole::PersonalTraveller; // the kind of account to register
    };
    static std::shared_ptr<RegisterViewController> create(Input input);

    void viewDidLoad() override;
    void textFieldDidChange(const NSNotification& notification) override;

    // UITextFieldDelegate
    bool textFieldShouldBeginEditing(UITextField* textField) override;
    // PickerBackViewDelegate
    void passSelectedPickerViewRowContent(const std::string& content, long signIndex, int pickerViewType) override;

    // For tests
    const std::shared_ptr<UIView>& travelLineview() const { return m_travelLineview; }
    long codeTime() const { return m_countdown.count(); }
    bool isCountingDown() const { return m_countdown.isCountingDown(); }

private:
    void getCode(UIButton* sender);

    UserRole type() const { return m_input.type; }

    void registAccount();
    void registerVistor();
    void registerGuider();
    void pushToSecondView();
    void agreenResigterAdvice(UIButton* sender);
    void scanRegisterAdvice();
    void tapTextField(UITextField* textField);
    void changeBtnStatus();

    void setSubViews();
    void addTravelField();
    void removeTravelField();
    void placeRegistBtnUnder(const UIView& field);
    void registered();
    void emailChecked(const std::string& email);
    void returnBelow(UINavigationController& navigation);

    Input m_input;
    std::shared_ptr<UIButton> m_codeBtn;
    std::shared_ptr<UIButton> m_registBtn;
    std::shared_ptr<UIButton> m_agreenBtn;
    std::shared_ptr<PYLTextField> m_travelTextField;
    std::shared_ptr<UIView> m_travelLineview;
    CodeCountdown m_countdown;
};

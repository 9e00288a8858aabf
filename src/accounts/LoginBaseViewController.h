#pragma once

#include "NSNotificationCenter.h"
#include "UIControl.h"
#include "UIGeometry.h"
#include "ui/BaseViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CodeCountdown;
class UIButton;
class UIView;

// The base of the sign-in flow's screens: the "Login_Back" picture under a transparent bar, the
// white "返回" back button, a tap that closes the keyboard, a view that slides up when the keyboard
// would cover the first text field, the flow's button factories, and the category's loader and toast.
class LoginBaseViewController : public BaseViewController {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void setBackBarButtonWithTitle(const std::string& title);
    void addBackButton();
    std::shared_ptr<UIBarButtonItem> barButtonItemWithImageName(const std::string& imageName, UIControl::Action action);
    void backButtonClicked(UIButton* sender) override;
    virtual void backTolistView();
    void cancelKeyboard();

    void keyboardWillShow(const NSNotification& notification);
    void keyboardWillHide(const NSNotification& notification);
    // Any text field of the application changed; screens recheck their main button.
    virtual void textFieldDidChange(const NSNotification& notification);
    // Every text field that is a direct subview of the view holds text (true when there is none).
    bool checkLoginBtnStatus() const;
    // The text of the view's text field tagged `tag` ("" when there is none).
    std::string fieldText(long tag);

    // What a code request answers: "验证码已发送" when sent; when refused, the refusal's text (or
    // `failureText` in its place) and the countdown, a member of this screen, ends at once.
    struct CodeRequestAnswers {
        std::function<void()> sent;
        std::function<void(const std::string& message)> failed;
    };
    CodeRequestAnswers codeRequestAnswers(CodeCountdown& countdown, std::optional<std::string> failureText = {});

    std::shared_ptr<UIButton> creatLoginStyleBtnWithFrame(CGRect frame, const std::string& title);
    std::shared_ptr<UIButton> creatAdviceAgreenBtnWithFrame(CGRect frame);
    std::shared_ptr<UIButton> creatAdviceScanBtnWithFrame(CGRect frame);
    std::shared_ptr<UIView> setTextFieldRightView();
    // The agreement tick box (ticked) at x = (W - 230 units) / 2 and `top`, and 2 points to its right
    // the agreement link, both added to the view; returns the tick box.
    std::shared_ptr<UIButton> addAgreementRow(double top, UIControl::Action tickAction, UIControl::Action linkAction);
    // Pushes a new agreement page, animated.
    void pushAgreementPage();
    void creatAlertViewWithAlertHeader(const std::string& title, const std::string& message,
                                       const std::string& cancelTitle);
    // Enabled on white, disabled on RGB(237,237,237) (or the given disabled fill).
    static void setMainButtonEnabled(UIButton& button, bool enabled);
    static void setMainButtonEnabled(UIButton& button, bool enabled, const UIColor& disabledFill);

    // The category's loader and toast, one turn of the main queue later.
    void showLoading();
    void showLoading(const std::string& text);
    void showLoadingInView(const std::shared_ptr<UIView>& view);
    void showLoading(const std::string& text, const std::shared_ptr<UIView>& view);
    void hideLoading();
    void promptMessage(const std::string& text);
    void promptMessage(const std::string& text, const std::shared_ptr<UIView>& view);

    const char* typeName() const override { return "LoginBaseViewController"; }

private:
    NotificationObservation m_keyboardShow;
    NotificationObservation m_keyboardHide;
    NotificationObservation m_textChange;
};

#pragma once

#include "NSNotificationCenter.h"
#include "UIControl.h"
#include "UIGeometry.h"
#include "ui/BaseViewController.h"
#include "ui/Palette.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CodeCountdown;
class UIButton;
class UIView;

// The base of the sign-in flow's screens: the "Login_Back" picture under a transparent bar, the
// white "返回" back button, a tap that closes the keyboard, a view that slides up when the keyboard
// would cover the first text field, and the flow's button factories.
class LoginBaseViewController : public BaseViewController {
public:
    void viewDidLoad() override;
    // A clear bar over the flow's picture, white buttons and an 18-point white title.
    NavigationBarStyle navigationBarStyle() const override;
    // The white "txback_button" arrow with "返回" beside it (none outside a navigation controller).
    std::shared_ptr<UIBarButtonItem> backButtonItem() override;
    // The flow's loader is the text loader.
    LoaderKind loaderKind() const override { return LoaderKind::Text; }
    void backButtonClicked(UIButton* sender) override;
    virtual void backTolistView();
    // The end of a step that succeeded: ends editing, hides the loader, toasts `text` and half a
    // second later calls backTolistView.
    void leaveAfterMessage(const std::string& text);

    // Any text field of the application changed; screens recheck their main button.
    virtual void textFieldDidChange(const NSNotification& notification);
    // Every text field that is a direct subview of the view holds text (true when there is none).
    bool checkLoginBtnStatus() const;
    // The text of the view's text field tagged `tag` ("" when there is none).
    std::string fieldText(long tag);

    // What a code request answers: "验证码已发送" when sent; when refused, the refusal's text (or
    // `failureText` in its place) and the countdown, a member of this screen, ends at once.
    ServiceAnswer<Done> codeRequestAnswer(CodeCountdown& countdown, std::optional<std::string> failureText = {});

    std::shared_ptr<UIButton> creatLoginStyleBtnWithFrame(CGRect frame, const std::string& title);
    std::shared_ptr<UIView> setTextFieldRightView();
    // The agreement tick box (ticked) at x = (W - 230 units) / 2 and `top`, and 2 points to its right
    // the agreement link, both added to the view; returns the tick box.
    std::shared_ptr<UIButton> addAgreementRow(double top, UIControl::Action tickAction, UIControl::Action linkAction);
    // Pushes a new agreement page, animated.
    void pushAgreementPage();
    // Enabled on white, disabled on Palette::disabledGrey() (or the given disabled fill).
    static void setMainButtonEnabled(UIButton& button, bool enabled);
    static void setMainButtonEnabled(UIButton& button, bool enabled, const UIColor& disabledFill);

private:
    void cancelKeyboard();
    void keyboardWillShow(const NSNotification& notification);
    void keyboardWillHide(const NSNotification& notification);
    std::shared_ptr<UIButton> creatAdviceAgreenBtnWithFrame(CGRect frame);
    std::shared_ptr<UIButton> creatAdviceScanBtnWithFrame(CGRect frame);
    void creatAlertViewWithAlertHeader(const std::string& title, const std::string& message,
                                       const std::string& cancelTitle);

    void setFlowBackItem();
    void moveViewTop(double top);
    void restoreViewFrame();
    void codeRequestAnswered(CodeCountdown* countdown, const std::optional<std::string>& failureText,
                             const Expected<Done>& reply);

    NotificationObservation m_keyboardShow;
    NotificationObservation m_keyboardHide;
    NotificationObservation m_textChange;
};

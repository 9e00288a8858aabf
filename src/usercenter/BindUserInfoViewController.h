#pragma once

#include "accounts/CodeCountdown.h"
#include "ui/BaseViewController.h"
#include "usercenter/BindUserInfoViewControllerDelehate.h"

#include <memory>
#include <string>

class PYLTextField;
class UIButton;
class UILabel;

// "绑定手机号" / "绑定邮箱" binds a telephone number or e-mail address with a verification code;
// "修改绑定手机号" / "修改绑定邮箱" first proves with a code sent to it that the user holds the bound
// one, then opens a second screen that binds the new value. After the binding the delegate gets the
// value and both screens close back to the screen that opened the first.
class BindUserInfoViewController : public BaseViewController {
public:
    struct Input {
        bool isPhone = true; // a telephone number, else an e-mail address
        // The bound value; "未绑定" counts as none. A value puts the screen in change mode.
        std::string bound{};
        // The screen the binding closes back to, while it is on the stack.
        std::weak_ptr<UIViewController> returnTo{};
    };
    static std::shared_ptr<BindUserInfoViewController> create(Input input);

    void setDelegate(std::weak_ptr<BindUserInfoViewControllerDelehate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override;

private:
    // Binding a first value, proving the bound one before a change, or binding the new one.
    enum class Step { Bind, ProveBound, BindReplacement };
    static std::shared_ptr<BindUserInfoViewController> create(Input input, Step step);
    bool isRevisions() const { return m_step == Step::ProveBound; }
    void validationBtnDidClick();
    void sureButtonDidClick();

    void buildPanel();
    void dismissKeyboard();
    void openNewValueScreen();
    void bound(const std::string& value);
    void codeAnswered(bool phone, bool revisions, const Expected<Done>& reply);
    void oldTelephoneAnswered(const Expected<Done>& reply);
    void bindAnswered(const std::string& value, const Expected<Done>& reply);

    std::string m_titleName;
    std::string m_emailOrPhone;
    bool m_isPhone = true;
    Step m_step = Step::Bind;
    std::weak_ptr<UIViewController> m_returnTo;
    std::weak_ptr<BindUserInfoViewControllerDelehate> m_delegate;
    CodeCountdown m_countdown;

    std::shared_ptr<UILabel> m_emailLabel;
    std::shared_ptr<PYLTextField> m_emailTextField;
    std::shared_ptr<PYLTextField> m_validationTextField;
    std::shared_ptr<UIButton> m_validationBtn;
    std::shared_ptr<UIButton> m_sureButton;
};

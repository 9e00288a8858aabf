/*
 * Sets a new password with the help of a code sent to a phone number or, for a company, to an
 * email address. creatSubviews builds the fields numbered 10 to 13 for account, code, new password
 * and its repeat, and the other methods read them by these numbers. getCode asks for the code and
 * starts the countdown; setNewPassword checks the input and sends it. The user type given to
 * create chooses the texts, the check and the server call, so it must be in place before the view
 * loads.
 */
#include "accounts/ForgetPasswordViewController.h"

#include "Dispatch.h"
#include "TextUtils.h"
#include "UIButton.h"
#include "UINavigationController.h"
#include "WeakSelf.h"
#include "accounts/LoginCore.h"
#include "accounts/LoginFormRows.h"
#include "accounts/RegisterCore.h"
#include "common/NXValidators.h"
#include "ui/DesignSpace.h"
#include "ui/PYLTextField.h"

#include "QuartzCore/CALayer.h"

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<ForgetPasswordViewController> ForgetPasswordViewController::create(Input input)
{
    auto screen = std::make_shared<ForgetPasswordViewController>();
    screen->m_input = input;
    return screen;
}

void ForgetPasswordViewController::viewDidLoad()
{
    LoginBaseViewController::viewDidLoad();
    setTitle("忘记密码");
    addBackButton();
    creatSubviews();
}

void ForgetPasswordViewController::viewWillDisappear(bool animated)
{
    LoginBaseViewController::viewWillDisappear(animated);
    m_countdown.stop();
}

void ForgetPasswordViewController::creatSubviews()
{
    const bool company = m_input.userType == UserRole::Company;
    const std::vector<LoginFieldRow> rows = {{company ? "Login_Email" : "Login_Tel",
                                              company ? "请输入邮箱账号" : "请输入手机号", 10,
                                              company ? UIKeyboardType::EmailAddress : UIKeyboardType::NumberPad},
                                             {"Login_Code", "请输入验证码", 11, UIKeyboardType::NumberPad},
                                             {"Login_Pass", "请输入新密码", 12, UIKeyboardType::Default, true},
                                             {"Login_Pass", "请再次输入新密码", 13, UIKeyboardType::Default, true}};
    auto form = LoginFormRows::addRows(*view(), rows, 120, weakSelf(this), 1, LoginFormRows::fieldWidth() - x(73),
                                       weakAction(this, &ForgetPasswordViewController::getCode));
    m_codeBtn = form.codeButton;
    m_countdown.setButton(m_codeBtn);
    form.rows.front().field->becomeFirstResponder();
    m_sureBtn = creatLoginStyleBtnWithFrame(
        CGRectMake((DesignSpace::screenWidth() - x(205)) / 2, form.bottom + y(53), x(205), y(35)), "确定");
    m_sureBtn->addTarget(weakAction(this, &ForgetPasswordViewController::setNewPassword), UIControlEventTouchUpInside);
    view()->addSubview(m_sureBtn);
}

// A company's account is checked as an email address, that of every other role as a phone number.
// It shows the message itself, so callers just return on false.
bool ForgetPasswordViewController::checkAccount(const std::string& account)
{
    if (m_input.userType == UserRole::Company ? NXValidators::isValidateEmail(account)
                                              : NXValidators::checkTelephone(account))
        return true;
    promptMessage(m_input.userType == UserRole::Company ? "请输入正确的邮箱账号" : "请输入正确的手机号码");
    return false;
}

void ForgetPasswordViewController::textFieldDidChange(const NSNotification&)
{
    // The fields are created before the button, so a text change could arrive while it is still
    // null.
    if (m_sureBtn)
        setMainButtonEnabled(*m_sureBtn, checkLoginBtnStatus());
}

void ForgetPasswordViewController::getCode(UIButton*)
{
    const std::string account = fieldText(10);
    if (!checkAccount(account))
        return;
    // Starting before the request goes out disables the button at once, so a second tap cannot ask
    // for another code meanwhile.
    m_countdown.start();
    if (m_input.userType == UserRole::Company)
        RegisterCore::getCheckCodeWithEmail(account, CodePurpose::Registered, codeRequestAnswer(m_countdown));
    else
        RegisterCore::getCheckCodeWithTelephone(account, CodePurpose::Registered, m_input.userType, "",
                                                codeRequestAnswer(m_countdown));
}

void ForgetPasswordViewController::setNewPassword()
{
    const std::string account = fieldText(10);
    const std::string code = fieldText(11);
    const std::string password = fieldText(12);
    // Checked again because the account can be edited after the code was asked for.
    if (!checkAccount(account))
        return;
    // The length is counted in UTF-16 units, so a character outside the basic plane counts as two:
    // three simple emoji already reach the lower limit of 6.
    const size_t length = TextUtils::utf16Length(password);
    if (length < 6 || length > 16) {
        promptMessage("密码由6-16位数组、字母和特殊符号组成");
        return;
    }
    // Comes after the length check, so two equal but short entries get the message about the
    // length.
    if (password != fieldText(13)) {
        promptMessage("您输入的密码不一致");
        return;
    }
    // Shown only once all checks have passed, so none of the early returns above leaves it on
    // screen.
    showLoading();
    if (m_input.userType == UserRole::Company) {
        LoginCore::setNewPasswordWithEmail(
            account, code, password,
            answer<Done>(weakAction(this, &ForgetPasswordViewController::leaveAfterMessage, "设置成功")));
        return;
    }
    // This path has its own handler, because a refusal here must also act on the countdown.
    LoginCore::setNewPasswordWithAccount(account, code, password, m_input.userType,
                                         weakAction(this, &ForgetPasswordViewController::passwordAnswered));
}

// A refusal also ends the code's countdown, so that a new code can be asked for at once.
void ForgetPasswordViewController::passwordAnswered(const Expected<Done>& reply)
{
    if (reply)
        return leaveAfterMessage("设置成功");
    hideLoading();
    promptFailure(reply.error());
    // finish and not stop, since stop would leave the button disabled and the count where it was.
    m_countdown.finish();
}

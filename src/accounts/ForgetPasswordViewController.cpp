#include "accounts/ForgetPasswordViewController.h"

#include "Dispatch.h"
#include "TextUtils.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "WeakSelf.h"
#include "accounts/LoginCore.h"
#include "accounts/RegisterCore.h"
#include "common/NXCommon.h"
#include "ui/DesignSpace.h"
#include "ui/PYLTextField.h"

#include "QuartzCore/CALayer.h"

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<ForgetPasswordViewController> ForgetPasswordViewController::create()
{
    return std::make_shared<ForgetPasswordViewController>();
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
    const bool company = userType == 3;
    struct Row {
        const char* icon;
        const char* placeholder;
    };
    const Row rows[] = {{company ? "Login_Email" : "Login_Tel", company ? "请输入邮箱账号" : "请输入手机号"},
                        {"Login_Code", "请输入验证码"},
                        {"Login_Pass", "请输入新密码"},
                        {"Login_Pass", "请再次输入新密码"}};
    const double width = DesignSpace::screenWidth() - 2 * x(51);
    auto delegate = std::weak_ptr<UITextFieldDelegate>(weakSelf(this));
    double bottom = 0;
    for (long i = 0; i < 4; ++i) {
        auto field = PYLTextField::create(CGRectMake(x(51), y(120) + i * y(57), width, 20), 15, UIColor::whiteColor(),
                                          rows[i].placeholder, UIColor::rgb(255, 255, 255, 0.6), rows[i].icon);
        field->setPlaceholder(rows[i].placeholder);
        field->setTag(10 + i);
        field->setDelegate(delegate);
        field->setKeyboardType(i == 0 && company ? UIKeyboardType::EmailAddress
                               : i < 2           ? UIKeyboardType::NumberPad
                                                 : UIKeyboardType::Default);
        field->setSecureTextEntry(i >= 2);
        view()->addSubview(field);
        bottom = CGRectGetMaxY(field->frame());
        auto line = UIView::create(CGRectMake(x(51), bottom + 4, i == 1 ? width - x(73) : width, 1));
        line->setBackgroundColor(UIColor::whiteColor());
        view()->addSubview(line);
        if (i == 1) {
            m_codeBtn = UIButton::create(CGRectMake(x(51) + width - x(73), bottom + 5 - y(32), x(73), y(32)));
            m_countdown.setButton(m_codeBtn);
            m_codeBtn->setBackgroundColor(UIColor::whiteColor());
            m_codeBtn->setTitle("获取验证码", UIControlStateNormal);
            m_codeBtn->setTitleColor(UIColor::rgb(21, 156, 235), UIControlStateNormal);
            m_codeBtn->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(12)));
            m_codeBtn->addTarget(weakAction(this, &ForgetPasswordViewController::getCode), UIControlEventTouchUpInside);
            view()->addSubview(m_codeBtn);
        }
        if (i == 0)
            field->becomeFirstResponder();
    }
    m_sureBtn = creatLoginStyleBtnWithFrame(
        CGRectMake((DesignSpace::screenWidth() - x(205)) / 2, bottom + y(53), x(205), y(35)), "确定");
    m_sureBtn->addTarget(weakAction(this, &ForgetPasswordViewController::setNewPassword), UIControlEventTouchUpInside);
    view()->addSubview(m_sureBtn);
}

std::string ForgetPasswordViewController::fieldText(long tag)
{
    auto field = std::dynamic_pointer_cast<UITextField>(view()->viewWithTag(tag));
    return field ? field->text() : std::string();
}

bool ForgetPasswordViewController::checkAccount(const std::string& account)
{
    if (userType == 3 ? NXCommon::isValidateEmail(account) : NXCommon::checkTelephone(account))
        return true;
    promptMessage(userType == 3 ? "请输入正确的邮箱账号" : "请输入正确的手机号码");
    return false;
}

void ForgetPasswordViewController::textFieldDidChange(const NSNotification&)
{
    if (m_sureBtn)
        setMainButtonEnabled(*m_sureBtn, checkLoginBtnStatus());
}

void ForgetPasswordViewController::getCode(UIButton*)
{
    const std::string account = fieldText(10);
    if (!checkAccount(account))
        return;
    m_countdown.start();
    auto weak = weakSelf(this);
    auto sent = [weak] {
        if (auto self = weak.lock())
            self->promptMessage("验证码已发送");
    };
    auto failed = [weak](const std::string& message) {
        if (auto self = weak.lock()) {
            self->promptMessage(message);
            self->m_countdown.finish();
        }
    };
    if (userType == 3)
        RegisterCore::getCheckCodeWithEmail(account, "2", sent, failed);
    else
        RegisterCore::getCheckCodeWithTelephone(account, "2", std::to_string(userType), "", sent, failed);
}

void ForgetPasswordViewController::setNewPassword()
{
    const std::string account = fieldText(10);
    const std::string code = fieldText(11);
    const std::string password = fieldText(12);
    if (!checkAccount(account))
        return;
    const size_t length = TextUtils::utf16Length(password);
    if (length < 6 || length > 16) {
        promptMessage("密码由6-16位数组、字母和特殊符号组成");
        return;
    }
    if (password != fieldText(13)) {
        promptMessage("您输入的密码不一致");
        return;
    }
    showLoading();
    auto weak = weakSelf(this);
    auto success = [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->hideLoading();
        self->promptMessage("设置成功");
        dispatch_after(0.5, dispatch_get_main_queue(), [weak] {
            auto later = weak.lock();
            if (later && later->navigationController())
                later->navigationController()->popViewControllerAnimated(true);
        });
    };
    if (userType == 3) {
        LoginCore::setNewPasswordWithEmail(account, code, password, success, [weak](const std::string& message) {
            if (auto self = weak.lock()) {
                self->hideLoading();
                self->promptMessage(message);
            }
        });
        return;
    }
    LoginCore::setNewPasswordWithAccount(account, code, password, std::to_string(userType), success,
                                         [weak](const std::string& message) {
                                             if (auto self = weak.lock()) {
                                                 self->hideLoading();
                                                 self->promptMessage(message);
                                                 self->m_countdown.finish();
                                             }
                                         });
}

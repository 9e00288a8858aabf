#include "accounts/WeChatLoginViewController.h"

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

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<WeChatLoginViewController> WeChatLoginViewController::create()
{
    return std::make_shared<WeChatLoginViewController>();
}

void WeChatLoginViewController::viewDidLoad()
{
    LoginBaseViewController::viewDidLoad();
    setTitle("绑定手机号");
    addBackButton();
    setSubViews();
}

void WeChatLoginViewController::setSubViews()
{
    struct Row {
        const char* icon;
        const char* placeholder;
        UIKeyboardType keyboard;
    };
    const Row rows[] = {{"Login_Tel", "请输入手机号", UIKeyboardType::NumberPad},
                        {"Login_Code", "请输入验证码", UIKeyboardType::NumberPad},
                        {"Login_Gcard", "请输入导游证号", UIKeyboardType::Default}};
    const long count = LoginType == 1 ? 2 : 3;
    const double width = DesignSpace::screenWidth() - 2 * x(51);
    auto delegate = std::weak_ptr<UITextFieldDelegate>(weakSelf(this));
    double bottom = 0;
    for (long i = 0; i < count; ++i) {
        auto field = PYLTextField::create(CGRectMake(x(51), y(200) + i * y(57), width, 20), 15, UIColor::whiteColor(),
                                          rows[i].placeholder, UIColor::rgb(255, 255, 255, 0.6), rows[i].icon);
        field->setPlaceholder(rows[i].placeholder);
        field->setTag(kTelephoneTag + i);
        field->setKeyboardType(rows[i].keyboard);
        field->setDelegate(delegate);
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
            m_codeBtn->addTarget(weakAction(this, &WeChatLoginViewController::getCode), UIControlEventTouchUpInside);
            view()->addSubview(m_codeBtn);
        }
    }
    const double screenWidth = DesignSpace::screenWidth();
    m_sureBtn =
        creatLoginStyleBtnWithFrame(CGRectMake((screenWidth - x(205)) / 2, bottom + y(44), x(205), y(35)), "确定");
    m_sureBtn->addTarget(weakAction(this, &WeChatLoginViewController::sureBtnClicked), UIControlEventTouchUpInside);
    view()->addSubview(m_sureBtn);
    const double tickTop = CGRectGetMaxY(m_sureBtn->frame()) + y(5);
    m_agreenBtn = creatAdviceAgreenBtnWithFrame(CGRectMake((screenWidth - x(230)) / 2, tickTop, 15, 15));
    m_agreenBtn->addTarget(weakAction(this, &WeChatLoginViewController::agreenAdvice), UIControlEventTouchUpInside);
    view()->addSubview(m_agreenBtn);
    auto link = creatAdviceScanBtnWithFrame(CGRectMake(CGRectGetMaxX(m_agreenBtn->frame()) + 2, tickTop, x(213), 15));
    link->addTarget(weakAction(this, &WeChatLoginViewController::scanAdvice), UIControlEventTouchUpInside);
    view()->addSubview(link);
}

std::string WeChatLoginViewController::fieldText(long tag)
{
    auto field = std::dynamic_pointer_cast<UITextField>(view()->viewWithTag(tag));
    return field ? field->text() : std::string();
}

void WeChatLoginViewController::updateSureBtn()
{
    if (m_sureBtn)
        setMainButtonEnabled(*m_sureBtn, m_agreenBtn->isSelected() && checkLoginBtnStatus(),
                             UIColor::rgb(244, 244, 244));
}

void WeChatLoginViewController::textFieldDidChange(const NSNotification&)
{
    updateSureBtn();
}

void WeChatLoginViewController::agreenAdvice(UIButton* sender)
{
    UIButton* button = sender ? sender : m_agreenBtn.get();
    button->setSelected(!button->isSelected());
    updateSureBtn();
}

void WeChatLoginViewController::scanAdvice()
{
    auto page = UIViewController::controllerFromClassName("AdciceViewController");
    if (auto navigation = navigationController(); page && navigation)
        navigation->pushViewController(page, true);
}

void WeChatLoginViewController::getCode(UIButton*)
{
    const std::string telephone = fieldText(kTelephoneTag);
    if (!NXCommon::checkTelephone(telephone)) {
        promptMessage("请输入正确的手机号码");
        return;
    }
    m_countdown.start();
    auto weak = weakSelf(this);
    RegisterCore::getCheckCodeWithTelephone(
        telephone, "1", "", "",
        [weak] {
            if (auto self = weak.lock())
                self->promptMessage("验证码已发送");
        },
        [weak](const std::string& message) {
            if (auto self = weak.lock()) {
                self->promptMessage(message);
                self->m_countdown.finish();
            }
        });
}

void WeChatLoginViewController::sureBtnClicked()
{
    const std::string telephone = fieldText(kTelephoneTag);
    const std::string code = fieldText(kCodeTag);
    const std::string guide = LoginType == 2 ? fieldText(kGuideTag) : std::string();
    if (!NXCommon::checkTelephone(telephone)) {
        promptMessage("请输入正确的手机号码");
        return;
    }
    showLoading();
    auto weak = weakSelf(this);
    LoginCore::wechatRegisterWithAccount(
        openId, telephone, code, nickname, headImageUrl, gender, std::to_string(LoginType), idType, guide,
        [weak] {
            if (auto self = weak.lock()) {
                self->hideLoading();
                self->dismissViewControllerAnimated(true);
            }
        },
        [weak](const std::string& message) {
            if (auto self = weak.lock()) {
                self->hideLoading();
                self->promptMessage(message);
            }
        });
}

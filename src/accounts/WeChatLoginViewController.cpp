/*
 * Collects the phone number, the code and, where shown, the guide number, then sends them with the
 * social account's data from m_input. The form is built once in viewDidLoad; after that each text
 * change and each tap on the agreement box recomputes whether the confirm button is enabled. The
 * code button runs its own path: check the number, start the countdown, request a code. A
 * successful registration ends in registered, which closes the screen.
 */
#include "accounts/WeChatLoginViewController.h"

#include "UIButton.h"
#include "UINavigationController.h"
#include "WeakSelf.h"
#include "accounts/LoginCore.h"
#include "accounts/LoginFormRows.h"
#include "accounts/RegisterCore.h"
#include "common/NXValidators.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<WeChatLoginViewController> WeChatLoginViewController::create(Input input)
{
    auto screen = std::make_shared<WeChatLoginViewController>();
    screen->m_input = std::move(input);
    return screen;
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
    std::vector<LoginFieldRow> rows = {{"Login_Tel", "请输入手机号", kTelephoneTag, UIKeyboardType::NumberPad},
                                       {"Login_Code", "请输入验证码", kCodeTag, UIKeyboardType::NumberPad}};
    // The guide number row exists only for accounts other than personal travellers, so kGuideTag
    // has no field on a traveller's form.
    if (m_input.LoginType != UserRole::PersonalTraveller)
        rows.push_back({"Login_Gcard", "请输入导游证号", kGuideTag});
    auto form = LoginFormRows::addRows(*view(), rows, 200, weakSelf(this), 1, LoginFormRows::fieldWidth() - x(73),
                                       weakAction(this, &WeChatLoginViewController::getCode));
    m_codeBtn = form.codeButton;
    // The countdown drives the code button from here on, so it must be attached before a tap can
    // reach getCode.
    m_countdown.setButton(m_codeBtn);
    const double bottom = form.bottom;
    const double screenWidth = DesignSpace::screenWidth();
    // Placed from the bottom of the last row, so a form with the extra guide row pushes the button
    // and the agreement row down. Halving the leftover width centres it.
    m_sureBtn =
        creatLoginStyleBtnWithFrame(CGRectMake((screenWidth - x(205)) / 2, bottom + y(44), x(205), y(35)), "确定");
    m_sureBtn->addTarget(weakAction(this, &WeChatLoginViewController::sureBtnClicked), UIControlEventTouchUpInside);
    view()->addSubview(m_sureBtn);
    m_agreenBtn = addAgreementRow(CGRectGetMaxY(m_sureBtn->frame()) + y(5),
                                  weakAction(this, &WeChatLoginViewController::agreenAdvice),
                                  weakAction(this, &WeChatLoginViewController::scanAdvice));
}

void WeChatLoginViewController::updateSureBtn()
{
    // Needs both the agreement ticked and the base class's field check to pass. Before setSubViews
    // has made the button there is nothing to update, so the call does nothing.
    if (m_sureBtn)
        setMainButtonEnabled(*m_sureBtn, m_agreenBtn->isSelected() && checkLoginBtnStatus(), Palette::pickerGrey());
}

void WeChatLoginViewController::textFieldDidChange(const NSNotification&)
{
    updateSureBtn();
}

void WeChatLoginViewController::agreenAdvice(UIButton* sender)
{
    // A null sender means the agreement button itself, so the toggle also works when called
    // without a control.
    UIButton* button = sender ? sender : m_agreenBtn.get();
    button->setSelected(!button->isSelected());
    updateSureBtn();
}

void WeChatLoginViewController::scanAdvice()
{
    pushAgreementPage();
}

void WeChatLoginViewController::getCode(UIButton*)
{
    const std::string telephone = fieldText(kTelephoneTag);
    // A wrong number stops here, before the countdown, so the person can correct it and tap again
    // at once.
    if (!NXValidators::checkTelephone(telephone)) {
        promptMessage("请输入正确的手机号码");
        return;
    }
    // Started before the request goes out, so the answer handler, which is given this same
    // countdown, finds it already running.
    m_countdown.start();
    // No account exists yet, hence the unregistered purpose, no role and an empty id.
    RegisterCore::getCheckCodeWithTelephone(telephone, CodePurpose::Unregistered, std::nullopt, "",
                                            codeRequestAnswer(m_countdown));
}

void WeChatLoginViewController::sureBtnClicked()
{
    const std::string telephone = fieldText(kTelephoneTag);
    const std::string code = fieldText(kCodeTag);
    // Only a tour guide's number is read from the form; for other roles an empty string is sent.
    const std::string guide = m_input.LoginType == UserRole::TourGuide ? fieldText(kGuideTag) : std::string();
    // Only the telephone format is checked here; the code and the guide number are sent as typed.
    if (!NXValidators::checkTelephone(telephone)) {
        promptMessage("请输入正确的手机号码");
        return;
    }
    showLoading();
    LoginCore::wechatRegisterWithAccount({.openId = m_input.openId,
                                          .telephone = telephone,
                                          .phoneCode = code,
                                          .nickname = m_input.nickname,
                                          .headImageUrl = m_input.headImageUrl,
                                          .gender = m_input.gender,
                                          .role = m_input.LoginType,
                                          .platform = m_input.platform,
                                          .guideNumber = guide},
                                         answer<Done>(weakAction(this, &WeChatLoginViewController::registered)));
}

void WeChatLoginViewController::registered()
{
    // The loading indicator was shown by sureBtnClicked and has to go before the screen is
    // dismissed.
    hideLoading();
    dismissViewControllerAnimated(true);
}

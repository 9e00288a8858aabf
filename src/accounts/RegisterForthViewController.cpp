/*
 * Completes a company registration by adding the password to the model carried over from the
 * earlier steps and sending all of it in one request. Typing and ticking the agreement both end in
 * changeBtnStatus, which decides whether the main button can be pressed. After the answer, control
 * runs from submitted to the alert, from the alert's button to clickedButtonAtIndex, and from
 * there to returnToOpener, which leaves the screen through the callback in m_input.
 */
#include "accounts/RegisterForthViewController.h"

#include "Dispatch.h"
#include "UIAlertView.h"
#include "UIButton.h"
#include "UINavigationController.h"
#include "WeakSelf.h"
#include "accounts/LoginFormRows.h"
#include "accounts/RegisterCore.h"
#include "common/NXText.h"
#include "ui/DesignSpace.h"

#include <vector>

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<RegisterForthViewController> RegisterForthViewController::create(Input input)
{
    auto step = std::make_shared<RegisterForthViewController>();
    step->m_input = std::move(input);
    return step;
}

void RegisterForthViewController::viewDidLoad()
{
    LoginBaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    setTitle("企业注册(4)");
    addBackButton();
    setSubViews();
}

void RegisterForthViewController::setSubViews()
{
    const std::vector<LoginFieldRow> rows = {
        {"Login_Pass", "请输入密码", kPasswordTag, UIKeyboardType::Default, true, 16},
        {"Login_Pass", "请再次输入密码", kAgainTag, UIKeyboardType::Default, true, 16}};
    auto form = LoginFormRows::addRows(*view(), rows, 120, weakSelf(this));
    m_sureBtn = creatLoginStyleBtnWithFrame(
        CGRectMake((DesignSpace::screenWidth() - x(205)) / 2, form.bottom + y(44), x(205), y(35)), "注册");
    m_sureBtn->addTarget(weakAction(this, &RegisterForthViewController::sureBtnClicked), UIControlEventTouchUpInside);
    view()->addSubview(m_sureBtn);
    m_agreenBtn = addAgreementRow(CGRectGetMaxY(m_sureBtn->frame()) + y(5),
                                  weakAction(this, &RegisterForthViewController::agreenAdvice),
                                  weakAction(this, &RegisterForthViewController::scanAdvice));
}

void RegisterForthViewController::changeBtnStatus()
{
    // Text changes may arrive before setSubViews has made the button. A missing agreement box
    // counts as not ticked.
    if (m_sureBtn)
        setMainButtonEnabled(*m_sureBtn, m_agreenBtn && m_agreenBtn->isSelected() && checkLoginBtnStatus());
}

void RegisterForthViewController::textFieldDidChange(const NSNotification&)
{
    changeBtnStatus();
}

void RegisterForthViewController::agreenAdvice(UIButton* sender)
{
    // Without a sender the screen's own box is toggled, so a call from code acts like a tap on it.
    UIButton* box = sender ? sender : m_agreenBtn.get();
    if (!box)
        return;
    box->setSelected(!box->isSelected());
    changeBtnStatus();
}

void RegisterForthViewController::scanAdvice()
{
    pushAgreementPage();
}

void RegisterForthViewController::sureBtnClicked()
{
    const std::string password = fieldText(kPasswordTag);
    if (!NXValidators::checkPassWord(password))
        return promptMessage("密码由6-16位数组、字母和特殊符号组成");
    if (fieldText(kAgainTag) != password)
        return promptMessage("您输入的密码不一致");
    // The password enters the model only after both checks, so one rejected here never reaches
    // m_input.
    m_input.model.password = password;
    showLoading();
    RegisterCore::companyRegisterWithModel(m_input.model,
                                           answer<Done>(weakAction(this, &RegisterForthViewController::submitted)));
}

void RegisterForthViewController::submitted()
{
    hideLoading();
    // Held in a member until one of its buttons is pressed; clickedButtonAtIndex then releases it.
    m_alerView =
        UIAlertView::create("提交成功", "尊敬的用户，您的企业资料已经提交，工作人员将在24小时内完成审核，请耐心等待",
                            weakSelf(this), "", {"确定"});
    m_alerView->show();
}

void RegisterForthViewController::clickedButtonAtIndex(UIAlertView*, long buttonIndex)
{
    m_alerView.reset();
    if (buttonIndex != 0)
        return;
    // The screen is left half a second after the tap rather than inside the alert's own callback.
    dispatch_after(0.5, dispatch_get_main_queue(), weakAction(this, &RegisterForthViewController::returnToOpener));
}

// Back to the screen that opened the registration, as its first step says; to the root without one.
void RegisterForthViewController::returnToOpener()
{
    // The callback takes the navigation controller by reference, so without one there is nothing
    // to call or to pop.
    auto navigation = navigationController();
    if (!navigation)
        return;
    if (m_input.returnToOpener)
        m_input.returnToOpener(*navigation);
    else
        navigation->popToRootViewControllerAnimated(true);
}

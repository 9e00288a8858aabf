/*
 * Runs the two-field form that binds a telephone number or e-mail address, with one class serving
 * every step of the flow. The step fixed at creation decides the titles, whether the value can be
 * edited, which kind of code is requested and what the bottom button sends. Proving the bound
 * value pushes a second instance that carries the same delegate and return screen, so the result
 * is reported from there. Server replies come back through the answered methods, which either move
 * the flow on or show a message.
 */
#include "usercenter/BindUserInfoViewController.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITapGestureRecognizer.h"
#include "WeakSelf.h"
#include "accounts/RegisterCore.h"
#include "common/AccountManager.h"
#include "common/NXText.h"
#include "common/NXValidators.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/PYLTextField.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"
#include "usercenter/UserInfoCore.h"

#include <algorithm>
#include <cstdio>

using DesignSpace::x;
using DesignSpace::y;

namespace {

constexpr const char* kBindingUnboundText = "未绑定";

UIFont bindingFont()
{
    return UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14));
}

// 59 gives "59s后重新获取". The text after the number takes 16 bytes in UTF-8, so even a 20-character
// number and the final zero fill only 37 of the 48 bytes.
std::string countdownTitle(long seconds)
{
    char text[48];
    std::snprintf(text, sizeof text, "%lds后重新获取", seconds);
    return text;
}

// The running title is set for the disabled state, so it shows only while the button is disabled.
// The idle look enables the button again, which brings back the normal title.
CodeCountdown::Look bindingCountdownLook()
{
    CodeCountdown::Look look;
    look.firesAtOnce = false;
    look.showsZero = false;
    look.counting = [](UIButton& button, long seconds) {
        button.setBackgroundColor(Palette::borderGrey());
        button.setTitle(countdownTitle(seconds), UIControlStateDisabled);
    };
    look.idle = [](UIButton& button) {
        button.setEnabled(true);
        button.setTitle("获取验证码", UIControlStateNormal);
        button.setTitle("", UIControlStateDisabled);
        button.setBackgroundColor(Palette::loginBlue());
    };
    return look;
}

} // namespace

std::shared_ptr<BindUserInfoViewController> BindUserInfoViewController::create(Input input)
{
    // Worked out before the input is moved into the other overload. An empty value or "未绑定" leads
    // to Bind, and a real number or address to ProveBound.
    const bool bound = !input.bound.empty() && input.bound != kBindingUnboundText;
    return create(std::move(input), bound ? Step::ProveBound : Step::Bind);
}

std::shared_ptr<BindUserInfoViewController> BindUserInfoViewController::create(Input input, Step step)
{
    auto screen = std::make_shared<BindUserInfoViewController>();
    const std::string subject = input.isPhone ? "手机号" : "邮箱";
    screen->m_step = step;
    // This name serves as the row label as well as the end of the screen title. For a telephone
    // number the steps read "绑定手机号", "修改绑定手机号" and, for the replacement, "绑定新手机号".
    screen->m_titleName = step == Step::BindReplacement ? "新" + subject : subject;
    screen->m_isPhone = input.isPhone;
    screen->m_returnTo = std::move(input.returnTo);
    // Only the proving step starts with a filled field; the other two begin empty for the user to
    // type in.
    screen->m_emailOrPhone = step == Step::ProveBound ? std::move(input.bound) : "";
    screen->setTitle((step == Step::ProveBound ? "修改绑定" : "绑定") + screen->m_titleName);
    return screen;
}

NavigationBarStyle BindUserInfoViewController::navigationBarStyle() const
{
    return NavigationBarStyle::opaque(Palette::loginBlue());
}

void BindUserInfoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(Palette::separatorGrey());
    view()->addGestureRecognizer(
        UITapGestureRecognizer::create(weakAction(this, &BindUserInfoViewController::dismissKeyboard)));
    buildPanel();
    const double W = DesignSpace::screenWidth();
    auto style = ViewFactory::textButton(isRevisions() ? "下一步" : "确定", UIColor::whiteColor(), 15);
    style.backgroundColor = Palette::themeBlue();
    // The top bars' height is taken off the screen height, so the button ends at the bottom of a
    // view that begins below the bars.
    m_sureButton =
        ViewFactory::button(CGRectMake(0, DesignSpace::screenHeight() - Metrics::kTopBarsHeight - y(40), W, y(40)),
                            style, weakAction(this, &BindUserInfoViewController::sureButtonDidClick));
    view()->addSubview(m_sureButton);
}

// Lays out two rows of equal height: the value with its label, then the code with its request
// button. It reads the step, kind and title name, so create must have set them before the view
// loads.
void BindUserInfoViewController::buildPanel()
{
    const double W = DesignSpace::screenWidth();
    const double rowHeight = y(40);
    auto panel = UIView::create(CGRectMake(0, 0, W, rowHeight * 2));
    panel->setBackgroundColor(UIColor::whiteColor());
    view()->addSubview(panel);
    const LabelStyle titleStyle{bindingFont(), Palette::textMain()};

    m_emailLabel = ViewFactory::label(CGRectMake(x(19), 0, x(75), rowHeight), titleStyle, m_titleName);
    panel->addSubview(m_emailLabel);
    m_emailTextField = PYLTextField::create(CGRectMake(x(19) + x(75), 0, x(260), rowHeight));
    m_emailTextField->setFont(bindingFont());
    m_emailTextField->setTextColor(Palette::textMain());
    m_emailTextField->setPlaceholder(m_isPhone ? "填写手机号" : "填写邮箱");
    m_emailTextField->setText(m_emailOrPhone);
    m_emailTextField->setKeyboardType(UIKeyboardType::NumbersAndPunctuation);
    // While the bound value is being proved the field is locked, so the code goes to that value
    // and not to one typed over it.
    m_emailTextField->setEnabled(!isRevisions());
    panel->addSubview(m_emailTextField);

    auto line = UIView::create(CGRectMake(0, rowHeight - 0.5, W, 0.5));
    line->setBackgroundColor(Palette::separatorGrey());
    panel->addSubview(line);

    panel->addSubview(ViewFactory::label(CGRectMake(x(19), rowHeight, x(75), rowHeight), titleStyle, "验证码"));
    m_validationTextField = PYLTextField::create(CGRectMake(x(19) + x(75), rowHeight, x(100), rowHeight));
    m_validationTextField->setFont(bindingFont());
    m_validationTextField->setTextColor(Palette::textMain());
    m_validationTextField->setPlaceholder("填写验证码");
    m_validationTextField->setLimitCount(6);
    m_validationTextField->setKeyboardType(UIKeyboardType::NumberPad);
    panel->addSubview(m_validationTextField);

    ButtonStyle codeStyle = ViewFactory::textButton("获取验证码", UIColor::whiteColor(), 14);
    codeStyle.font = bindingFont();
    codeStyle.backgroundColor = Palette::themeBlue();
    codeStyle.cornerRadius = x(4);
    m_validationBtn = ViewFactory::button(CGRectZero, codeStyle,
                                          weakAction(this, &BindUserInfoViewController::validationBtnDidClick));
    // The button was made with an empty frame because its width depends on its title: the measured
    // width plus 25 points. It is then set against the right margin and centred in the second row.
    // With a row of 40 and y(12) = 12 it is 28 high and starts at 46.
    const double codeWidth = m_validationBtn->sizeThatFits(CGSizeZero).width + 25;
    const double codeHeight = rowHeight - y(12);
    m_validationBtn->setFrame(
        CGRectMake(W - x(19) - codeWidth, rowHeight + (rowHeight - codeHeight) / 2, codeWidth, codeHeight));
    panel->addSubview(m_validationBtn);
    m_countdown.setButton(m_validationBtn);
    m_countdown.setLook(bindingCountdownLook());
}

void BindUserInfoViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    addBackButton();
}

void BindUserInfoViewController::dismissKeyboard()
{
    view()->endEditing(true);
}

// An empty value and a malformed one get different messages, and both return before a request is
// sent or the countdown starts.
void BindUserInfoViewController::validationBtnDidClick()
{
    const std::string value = m_emailTextField->text();
    if (value.empty())
        return promptMessage(m_isPhone ? "请填写手机号" : "请填写邮箱");
    if (m_isPhone ? !NXValidators::checkTelephone(value) : !NXValidators::isValidateEmail(value))
        return promptMessage(m_isPhone ? "您的手机号填写有误" : "您的邮箱填写有误");
    // A bound value already belongs to an account, while a value about to be bound must not belong
    // to one yet.
    const CodePurpose purpose = isRevisions() ? CodePurpose::Registered : CodePurpose::Unregistered;
    auto answered = weakAction(this, &BindUserInfoViewController::codeAnswered, m_isPhone, isRevisions());
    if (m_isPhone) {
        const auto user = AccountManager::signedInUser();
        const auto role = user ? user->userRole() : std::nullopt;
        // The user is read only when the role is Company, and a role exists only if there is a
        // signed-in user, so a null user is not dereferenced. Other roles, or no user, send an
        // empty id.
        const std::string eid = role == UserRole::Company ? user->userId.value_or("") : "";
        RegisterCore::getCheckCodeWithTelephone(value, purpose, role, eid, answered);
    } else {
        RegisterCore::getCheckCodeWithEmail(value, purpose, answered);
    }
    // Begins as soon as the request is sent, without waiting for the reply.
    m_countdown.start();
}

void BindUserInfoViewController::codeAnswered(bool phone, bool revisions, const Expected<Done>& reply)
{
    if (reply)
        promptMessage(phone ? "发送验证码成功" : "验证码已发邮箱，请到邮箱查看。");
    else if (revisions)
        promptMessage("发送验证码失败");
    else
        promptMessage(phone ? "该手机号已绑定用户,请填写其他手机号" : "该邮箱已绑定用户,请填写其他邮箱账号");
}

void BindUserInfoViewController::sureButtonDidClick()
{
    view()->endEditing(true);
    const std::string value = m_emailTextField->text();
    const std::string code = m_validationTextField->text();
    // In change mode the value is fixed, so only the code needs checking. This branch returns
    // without binding anything; success just opens the screen for the new value.
    if (isRevisions()) {
        if (NXText::isBlankString(code))
            return promptMessage("请填写验证码");
        if (m_isPhone)
            UserInfoCore::sendOldTelephoneWithPhone(
                value, code, weakAction(this, &BindUserInfoViewController::oldTelephoneAnswered));
        else
            UserInfoCore::sendOldEmailCodeWithEmail(
                value, code, answer<Done>(weakAction(this, &BindUserInfoViewController::openNewValueScreen)));
        return;
    }
    if (NXText::isBlankString(value) || NXText::isBlankString(code))
        return promptMessage("请填写完整的数据");
    // The binding is sent with the user's id and role, so it cannot go ahead without a signed-in
    // user.
    const auto user = AccountManager::signedInUser();
    if (!user)
        return promptMessage("请先登录");
    // The value is bound into the callback, so the delegate hears of the one that was sent even if
    // the field changes before the reply.
    auto answered = weakAction(this, &BindUserInfoViewController::bindAnswered, value);
    const std::string userId = user->userId.value_or("");
    const auto role = user->userRole();
    if (m_isPhone)
        UserInfoCore::updateTelephoneWithUserId(userId, role, code, value, answered);
    else
        UserInfoCore::updateEmailWithUserId(userId, role, code, value,
                                            m_step == Step::Bind ? UserInfoCore::EmailBinding::First
                                                                 : UserInfoCore::EmailBinding::Replacement,
                                            answered);
}

void BindUserInfoViewController::oldTelephoneAnswered(const Expected<Done>& reply)
{
    if (reply)
        openNewValueScreen();
    else
        promptMessage("原手机验证失败");
}

void BindUserInfoViewController::bindAnswered(const std::string& value, const Expected<Done>& reply)
{
    if (reply)
        bound(value);
    else
        promptMessage("您的验证码填写有误");
}

void BindUserInfoViewController::openNewValueScreen()
{
    // The step is passed explicitly: with no bound value in the input, the public create would
    // choose Bind and its first-binding titles. Delegate and return screen are handed on, because
    // the new instance is the one that finishes the flow.
    auto next = create({.isPhone = m_isPhone, .returnTo = m_returnTo}, Step::BindReplacement);
    next->setDelegate(m_delegate);
    if (auto navigation = navigationController())
        navigation->pushViewController(next, true);
}

void BindUserInfoViewController::bound(const std::string& value)
{
    // Without a delegate nothing is reported and the screen stays open. Otherwise the delegate is
    // told first, and the screens close after that.
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    delegate->bindUserInfoViewController(this, value, m_isPhone);
    auto navigation = navigationController();
    auto returnTo = m_returnTo.lock();
    if (!navigation || !returnTo)
        return;
    const auto& stack = navigation->viewControllers();
    // popToViewController needs a target that is on the stack, so a return screen that has left it
    // is not used. From a stack of opener, proving screen and new-value screen, one pop leaves
    // just the opener.
    if (std::find(stack.begin(), stack.end(), returnTo) != stack.end())
        navigation->popToViewController(returnTo, true);
}

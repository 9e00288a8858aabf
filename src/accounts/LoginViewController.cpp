/*
 * Runs the login form for three kinds of user and two modes, password and SMS code. The same two
 * fields serve every combination: loginTypeChoose and dynamicLoginBtnDidClick change their hints,
 * keyboards, limits and widths, and m_loginType with m_isDalamic records the choice.
 * loginBtnClicked reads both to pick the LoginCore call. Social sign-in is a separate path: the
 * share kit authorises, LoginCore tries the identifier, and an account not yet tied leads to the
 * phone-binding screen. Success on either path closes the whole flow through backTolistView.
 */
#include "accounts/LoginViewController.h"

#include "Dispatch.h"
#include "SocialShareKit.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UISegmentedControl.h"
#include "WeakSelf.h"
#include "accounts/ForgetPasswordViewController.h"
#include "accounts/LoginCore.h"
#include "accounts/RegisterCore.h"
#include "accounts/RegisterViewController.h"
#include "accounts/WeChatLoginViewController.h"
#include "common/NXText.h"
#include "common/NXValidators.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/PYLTextField.h"

#include "QuartzCore/CALayer.h"
#include "ui/Palette.h"

#include <cmath>

using DesignSpace::x;
using DesignSpace::y;

namespace {

const UIColor kLoginScreenBlue = Palette::loginBlue();
const UIColor kPlaceholderWhite = Palette::placeholderWhite();

// The lines, the password field and the account field in password mode share this width; at 375
// points with one point to the unit it is 375 - 102 = 273.
double fullFieldWidth()
{
    return DesignSpace::screenWidth() - 2 * x(51);
}

std::shared_ptr<UIView> whiteLine(CGRect frame)
{
    auto line = UIView::create(frame);
    line->setBackgroundColor(UIColor::whiteColor());
    line->setUserInteractionEnabled(false); // a tap on a field's line reaches the field
    return line;
}

void setPlaceholder(PYLTextField& field, const std::string& text)
{
    NSAttributes attributes;
    attributes.foregroundColor = kPlaceholderWhite;
    // Taken from the field, so the hint keeps the size of the typed text whenever a change of kind
    // or mode replaces it.
    attributes.font = field.font();
    field.setAttributedPlaceholder(NSAttributedString(text, attributes));
    field.setPlaceholder(text);
}

} // namespace

std::shared_ptr<LoginViewController> LoginViewController::create()
{
    return std::make_shared<LoginViewController>();
}

void LoginViewController::viewDidLoad()
{
    // Comes first so that the backdrop lies beneath the controls that setSubViews adds.
    LoginBaseViewController::viewDidLoad();
    setTitle("登录");
    auto registerItem = UIBarButtonItem::initWithTitle("注册", UIBarButtonItemStyle::Plain,
                                                       weakAction(this, &LoginViewController::registerBtnClicked));
    registerItem->setTintColor(UIColor::whiteColor());
    NSAttributes attributes;
    attributes.font = UIFont::systemFontOfSize(DesignSpace::fontSize(16));
    attributes.foregroundColor = UIColor::whiteColor();
    registerItem->setTitleTextAttributes(attributes, UIControlStateNormal);
    navigationItem()->setRightBarButtonItem(registerItem);
    addBackButton();
    setSubViews();
}

// Builds the form from top to bottom, each frame derived from the one before, so the order
// matters: the code button needs the first line, the links and the login button need the password
// field's bottom, and the social area needs the login button. The initial state is a personal
// traveller with a password; loginTypeChoose sets the same hint, limit, keyboard and icon when
// that kind is chosen again, so change both places together.
void LoginViewController::setSubViews()
{
    const double width = DesignSpace::screenWidth();
    auto contentView = view();

    // The order of the titles fixes the meaning of the index that loginTypeChoose reads;
    // reordering them here alone would sign users in under the wrong role.
    m_loginTypeSegment = UISegmentedControl::create(
        {"个人用户", "企业用户", "导游"}, CGRectMake(x(50), y(20) + Metrics::kTopBarsHeight, width - x(100), x(36)));
    m_loginTypeSegment->setTintColor(UIColor::whiteColor());
    m_loginTypeSegment->layer()->setBorderWidth(1);
    m_loginTypeSegment->layer()->setBorderColor(UIColor::whiteColor());
    NSAttributes normal;
    normal.foregroundColor = UIColor::whiteColor();
    normal.font = UIFont::systemFontOfSize(DesignSpace::fontSize(15));
    NSAttributes selected = normal;
    selected.foregroundColor = kLoginScreenBlue;
    m_loginTypeSegment->setTitleTextAttributes(normal, UIControlStateNormal);
    m_loginTypeSegment->setTitleTextAttributes(selected, UIControlStateSelected);
    m_loginTypeSegment->setSelectedSegmentIndex(0);
    m_loginTypeSegment->addTarget(weakAction(this, &LoginViewController::loginTypeChoose), UIControlEventValueChanged);
    contentView->addSubview(m_loginTypeSegment);

    std::weak_ptr<UITextFieldDelegate> delegate = weakSelf(this);
    m_telephoneFiled = PYLTextField::create(CGRectMake(x(51), y(176), fullFieldWidth(), 20), 15, UIColor::whiteColor(),
                                            "请输入手机号码", kPlaceholderWhite, "Login_Tel");
    m_telephoneFiled->setPlaceholder("请输入手机号码");
    m_telephoneFiled->setTag(kAccountTag);
    m_telephoneFiled->setKeyboardType(UIKeyboardType::NumberPad);
    m_telephoneFiled->setLimitCount(11);
    m_telephoneFiled->setDelegate(delegate);
    contentView->addSubview(m_telephoneFiled);
    m_firstLine = whiteLine(CGRectMake(x(51), CGRectGetMaxY(m_telephoneFiled->frame()) + 4, fullFieldWidth(), 1));
    contentView->addSubview(m_firstLine);

    // The button ends where the full-width line ends and its bottom is level with the line's. At
    // 375 points with one point to the unit it spans 251 to 324, and in code mode the field, 273 -
    // 73 = 200 wide from 51, ends exactly at 251.
    m_codeBtn =
        UIButton::create(CGRectMake(width - x(51) - x(73), CGRectGetMaxY(m_firstLine->frame()) - y(32), x(73), y(32)));
    // The countdown gets its button here, before getCode can start it.
    m_countdown.setButton(m_codeBtn);
    m_codeBtn->layer()->setCornerRadius(x(2));
    m_codeBtn->setClipsToBounds(true);
    m_codeBtn->setBackgroundColor(UIColor::whiteColor());
    m_codeBtn->setTitle("获取验证码", UIControlStateNormal);
    m_codeBtn->setTitleColor(kLoginScreenBlue, UIControlStateNormal);
    m_codeBtn->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(12)));
    m_codeBtn->addTarget(weakAction(this, &LoginViewController::getCode), UIControlEventTouchUpInside);
    // The form opens in password mode; applyCodeMode shows the button.
    m_codeBtn->setHidden(true);
    contentView->addSubview(m_codeBtn);

    m_passwordFiled = PYLTextField::create(CGRectMake(x(51), y(176) + y(58), fullFieldWidth(), 20), 15,
                                           UIColor::whiteColor(), "请输入密码", kPlaceholderWhite, "Login_Pass");
    m_passwordFiled->setPlaceholder("请输入密码");
    m_passwordFiled->setTag(kPasswordTag);
    m_passwordFiled->setSecureTextEntry(true);
    m_passwordFiled->setDelegate(delegate);
    contentView->addSubview(m_passwordFiled);
    // Everything below hangs on this value, so moving the password field moves the links, the
    // login button and the social area with it.
    const double secondBottom = CGRectGetMaxY(m_passwordFiled->frame());
    contentView->addSubview(whiteLine(CGRectMake(x(51), secondBottom + 4, fullFieldWidth(), 1)));

    auto forget = UIButton::create(CGRectMake(width - x(50) - x(70), secondBottom + 8, x(70), 12));
    forget->setTitle("忘记密码？", UIControlStateNormal);
    forget->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    forget->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(12)));
    forget->addTarget(weakAction(this, &LoginViewController::forgetPassWord), UIControlEventTouchUpInside);
    contentView->addSubview(forget);

    m_dynamicLoginBtn = UIButton::create(CGRectMake(x(65), secondBottom + 8, x(100), 12));
    // The title names the mode a tap would switch to, not the present one; selected means that
    // code mode is on.
    m_dynamicLoginBtn->setTitle("动态密码登录", UIControlStateNormal);
    m_dynamicLoginBtn->setTitle("账号登录", UIControlStateSelected);
    m_dynamicLoginBtn->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_dynamicLoginBtn->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(12)));
    m_dynamicLoginBtn->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
    m_dynamicLoginBtn->addTarget(weakAction(this, &LoginViewController::dynamicLoginBtnDidClick),
                                 UIControlEventTouchUpInside);
    contentView->addSubview(m_dynamicLoginBtn);

    m_loginBtn =
        creatLoginStyleBtnWithFrame(CGRectMake((width - x(205)) / 2, secondBottom + y(73), x(205), y(35)), "登录");
    m_loginBtn->addTarget(weakAction(this, &LoginViewController::loginBtnClicked), UIControlEventTouchUpInside);
    contentView->addSubview(m_loginBtn);

    // Must follow the login button, whose frame gives the area's top.
    addSocialArea();
    m_telephoneFiled->becomeFirstResponder();
}

void LoginViewController::addSocialArea()
{
    const double width = DesignSpace::screenWidth();
    const double top = CGRectGetMaxY(m_loginBtn->frame());
    // One container for the caption, lines and buttons lets loginTypeChoose hide them all with a
    // single call. Its children use coordinates relative to it, so the caption's y counts from the
    // login button's bottom.
    m_thirdLoginView = UIView::create(CGRectMake(0, top, width, DesignSpace::screenHeight() - top));
    view()->addSubview(m_thirdLoginView);

    auto caption = UILabel::create(CGRectMake((width - x(80)) / 2, y(68), x(80), 12));
    caption->setText("第三方登录");
    caption->setTextColor(UIColor::whiteColor());
    caption->setTextAlignment(NSTextAlignment::Center);
    caption->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(12)));
    m_thirdLoginView->addSubview(caption);
    // Half of the caption's 12-point height, which puts the two lines level with the middle of its
    // text.
    const double middle = caption->frame().origin.y + 6;
    // Starts 70 units before the caption and is 65 long, leaving a gap of 5 units.
    m_thirdLoginView->addSubview(whiteLine(CGRectMake(caption->frame().origin.x - x(70), middle, x(65), 1)));
    m_thirdLoginView->addSubview(whiteLine(CGRectMake(CGRectGetMaxX(caption->frame()) + 5, middle, x(65), 1)));

    // Ties each picture to its place and handler, so adding a platform here takes one more entry
    // and its method.
    struct Social {
        const char* picture;
        double offset;
        void (LoginViewController::*action)();
    };
    const Social socials[] = {{"Login_Sina", -x(85), &LoginViewController::sinaBtnLogin},
                              {"Login_Wechart", 0, &LoginViewController::weChatLogin},
                              {"Login_QQ", x(85), &LoginViewController::QQBtnLogin}};
    const double side = x(45);
    for (const auto& social : socials) {
        // The offset is measured between centres, hence the half side taken off. At 375 points
        // with one point to the unit, the lefts are 187.5 - 85 - 22.5 = 80, then 165 and 250.
        auto button = UIButton::create(
            CGRectMake(width / 2 + social.offset - side / 2, CGRectGetMaxY(caption->frame()) + y(25), side, side));
        button->setImage(UIImage::imageNamed(social.picture), UIControlStateNormal);
        // Half the side makes the button round, and the clipping below cuts the picture to that
        // circle.
        button->layer()->setCornerRadius(side / 2);
        button->layer()->setBorderWidth(2);
        button->layer()->setBorderColor(UIColor::whiteColor());
        button->setClipsToBounds(true);
        button->addTarget(weakAction(this, social.action), UIControlEventTouchUpInside);
        m_thirdLoginView->addSubview(button);
    }
}

void LoginViewController::changeTextLeftViewWithImage(const std::string& imageName)
{
    // The view is wider than the 43 units in whose middle the icon is centred; the remaining 14
    // units keep the text away from it.
    auto left = UIView::create(CGRectMake(0, 0, x(57), 20));
    auto image = UIImage::imageNamed(imageName);
    // A missing picture leaves a zero-sized icon, and the text keeps its indent.
    const CGSize size = image ? image->size() : CGSizeZero;
    const double ratio = DesignSpace::screenWidth() / 375;
    auto icon = UIImageView::createWithImage(image);
    // Scaled from a 375-point-wide layout and rounded down to whole points: on a 414-point screen
    // a 15-point side becomes 15 * 1.104 = 16.56, so 16.
    icon->setFrame(CGRectMake(0, 0, std::floor(size.width * ratio), std::floor(size.height * ratio)));
    icon->setCenter({x(43) / 2, 10});
    left->addSubview(icon);
    m_telephoneFiled->setLeftView(left);
}

void LoginViewController::setNavLeftButtonWithTitle(const std::string& title)
{
    navigationItem()->setLeftBarButtonItem(UIBarButtonItem::initWithTitle(
        title, UIBarButtonItemStyle::Plain, weakAction(this, &LoginViewController::backTolistView)));
}

// --- Closing

void LoginViewController::backButtonClicked(UIButton*)
{
    backTolistView();
}

void LoginViewController::backTolistView()
{
    // Replaces the base's pop with a dismissal of the navigation controller, which takes every
    // screen of the flow with it. The inherited leaveAfterMessage ends here too, so a successful
    // sign-in closes the flow instead of going back one screen.
    view()->endEditing(true);
    if (auto navigation = navigationController())
        navigation->dismissViewControllerAnimated(true);
}

// --- Kinds and modes

void LoginViewController::setAccountWidth(double width)
{
    // Line and field shrink together; were the field left at full width, a long number would run
    // beneath the code button.
    CGRect line = m_firstLine->frame();
    line.size.width = width;
    m_firstLine->setFrame(line);
    CGRect field = m_telephoneFiled->frame();
    field.size.width = width;
    m_telephoneFiled->setFrame(field);
}

// Switches the second field between password and code and makes room for the code button. Entry is
// no longer masked in code mode, so both callers empty the field in the same call; otherwise a
// password already typed would become readable.
void LoginViewController::applyCodeMode(bool codeMode)
{
    m_codeBtn->setHidden(!codeMode);
    setAccountWidth(codeMode ? fullFieldWidth() - x(73) : fullFieldWidth());
    setPlaceholder(*m_passwordFiled, codeMode ? "请输入验证码" : "请输入密码");
    m_passwordFiled->setKeyboardType(codeMode ? UIKeyboardType::NumberPad : UIKeyboardType::Default);
    m_passwordFiled->setLimitCount(codeMode ? 6 : 0);
    m_passwordFiled->setSecureTextEntry(!codeMode);
}

void LoginViewController::loginTypeChoose(UISegmentedControl* segment)
{
    // A missing control counts as index 0, and any index other than 1 or 2 gives the personal
    // traveller.
    const long index = segment ? segment->selectedSegmentIndex() : 0;
    // The segments read personal, company, tour guide.
    m_loginType = index == 1 ? UserRole::Company : index == 2 ? UserRole::TourGuide : UserRole::PersonalTraveller;
    m_thirdLoginView->setHidden(m_loginType == UserRole::Company);
    m_passwordFiled->resignFirstResponder();
    // A countdown still running belongs to the account typed for the previous kind, which is
    // cleared below.
    m_countdown.finish();
    // Company accounts sign in by password only, so password mode is set by hand while m_isDalamic
    // keeps its value. That lets the user's earlier choice of code mode come back when another
    // kind is picked, and loginBtnClicked tests for Company before it looks at the flag.
    if (m_loginType == UserRole::Company) {
        m_dynamicLoginBtn->setHidden(true);
        m_codeBtn->setHidden(true);
        setPlaceholder(*m_passwordFiled, "请输入密码");
        m_passwordFiled->setKeyboardType(UIKeyboardType::Default);
        m_passwordFiled->setLimitCount(0);
        m_passwordFiled->setSecureTextEntry(true);
        setAccountWidth(fullFieldWidth());
        changeTextLeftViewWithImage("Login_Email");
        setPlaceholder(*m_telephoneFiled, "请输入企业邮箱或账号");
        m_telephoneFiled->setLimitCount(100);
        m_telephoneFiled->setKeyboardType(UIKeyboardType::EmailAddress);
    } else {
        // Password mode needs no full reset here: unless code mode is on, the code button is
        // already hidden and the field at full width, either from the start or from the company
        // branch.
        if (m_isDalamic)
            applyCodeMode(true);
        else
            m_passwordFiled->setSecureTextEntry(true);
        m_thirdLoginView->setHidden(false);
        m_dynamicLoginBtn->setHidden(false);
        changeTextLeftViewWithImage("Login_Tel");
        setPlaceholder(*m_telephoneFiled, "请输入手机号码");
        m_telephoneFiled->setLimitCount(11);
        m_telephoneFiled->setKeyboardType(UIKeyboardType::NumberPad);
    }
    view()->endEditing(true);
    // Editing is ended first and then begun again on the account field, so that the keyboard type
    // just set for this kind comes up.
    m_telephoneFiled->becomeFirstResponder();
    m_telephoneFiled->setText("");
    m_passwordFiled->setText("");
}

void LoginViewController::dynamicLoginBtnDidClick(UIButton* sender)
{
    // Without a sender the member button is toggled, so the method also works when called from
    // code.
    UIButton* button = sender ? sender : m_dynamicLoginBtn.get();
    button->setSelected(!button->isSelected());
    // The flag is a copy of the button's selected state; changing either one alone would make the
    // title disagree with the call that loginBtnClicked picks.
    m_isDalamic = button->isSelected();
    m_passwordFiled->resignFirstResponder();
    applyCodeMode(m_isDalamic);
    m_passwordFiled->setText("");
}

void LoginViewController::textFieldDidChange(const NSNotification&)
{
    // The base registers the observer before setSubViews runs and hears every field of the
    // application, so a change can arrive while there is no login button yet.
    if (m_loginBtn)
        setMainButtonEnabled(*m_loginBtn, checkLoginBtnStatus());
}

// --- Signing in

bool LoginViewController::textFieldShouldReturn(UITextField* textField)
{
    // Return leads from the account to the second field and from there to the sign-in.
    if (textField == m_telephoneFiled.get()) {
        m_passwordFiled->becomeFirstResponder();
    } else if (textField == m_passwordFiled.get()) {
        view()->endEditing(true);
        loginBtnClicked();
    }
    // The field's own handling of Return is not wanted, as focus and submission are dealt with
    // above.
    return false;
}

void LoginViewController::loginBtnClicked()
{
    const std::string account = m_telephoneFiled->text();
    const std::string second = m_passwordFiled->text();
    // Needed although the button is disabled for empty fields: Return calls this method without
    // asking the button, and a field holding only spaces counts as filled in checkLoginBtnStatus.
    if (NXText::isBlankString(account)) {
        promptMessage(m_loginType == UserRole::Company ? "请输入企业邮箱或账号" : "请输入正确的手机号码");
        return;
    }
    // One answer block serves all three calls below; on success it shows the message and then
    // closes the flow through leaveAfterMessage.
    auto signedIn = answer<Done>(weakAction(this, &LoginViewController::leaveAfterMessage, "登录成功"));
    if (m_loginType == UserRole::Company) {
        showLoading();
        LoginCore::loginAppWithEmail(account, second, signedIn);
        return;
    }
    if (NXText::isBlankString(second)) {
        promptMessage(m_isDalamic ? "请输入验证码" : "请输入密码");
        return;
    }
    showLoading();
    // The two calls order their first arguments differently, code before telephone but account
    // before password. All are strings, so the compiler would not notice a swap.
    if (m_isDalamic)
        LoginCore::loginAppWithCode(second, account, m_loginType, signedIn);
    else
        LoginCore::loginAppWithAccount(account, second, m_loginType, signedIn);
}

// --- The SMS code and its countdown

void LoginViewController::getCode(UIButton*)
{
    // Checked before the countdown starts, so a mistyped number costs the user no waiting time.
    if (!NXValidators::checkTelephone(m_telephoneFiled->text())) {
        promptMessage("请输入正确的手机号码");
        return;
    }
    // Started before the request goes out; codeRequestAnswered ends it again if the request fails.
    // The text given below then replaces the server's own.
    m_countdown.start();
    RegisterCore::getCheckCodeWithTelephone(m_telephoneFiled->text(), CodePurpose::Registered, m_loginType, "1",
                                            codeRequestAnswer(m_countdown, "发送失败,请稍后再试"));
}

// --- Social sign-in

void LoginViewController::weChatLogin()
{
    socialLogin("wxsession");
}

void LoginViewController::sinaBtnLogin()
{
    socialLogin("sina");
}

void LoginViewController::QQBtnLogin()
{
    socialLogin("qq");
}

void LoginViewController::socialLogin(const std::string& platformName)
{
    auto& kit = SocialShareKit::sharedManager();
    auto platform = kit.getSocialPlatformWithName(platformName);
    // A name the kit does not know ends the attempt without a message.
    if (!platform)
        return;
    // The handler reports only a response code, so the platform's name is bound to it for looking
    // up the account afterwards.
    kit.loginClickHandler(*platform, weakSelf(this),
                          weakAction(this, &LoginViewController::socialAuthorised, platformName));
}

void LoginViewController::socialAuthorised(const std::string& platformName, int responseCode)
{
    // Any other code ends the attempt quietly and leaves the form as it was.
    if (responseCode != 200)
        return;
    auto account = SocialShareKit::sharedManager().getSnsAccount(platformName);
    // Sina identifies its user by usid, the other two by openId. A missing account gives an empty
    // identifier, so the check below also guarantees that account is not null where the binding
    // reads it.
    const std::string identifier = !account ? std::string() : platformName == "sina" ? account->usid : account->openId;
    if (identifier.empty()) {
        // The kit said yes but handed over no account: nothing to sign in with.
        promptMessage("授权失败，未取得第三方账号信息");
        return;
    }
    // Weibo is the remaining case because socialLogin is called with three names only, the third
    // being "sina".
    const SocialPlatform platform = platformName == "wxsession" ? SocialPlatform::WeChat
                                    : platformName == "qq"      ? SocialPlatform::QQ
                                                                : SocialPlatform::Weibo;
    // Prepared before the sign-in is tried, so the binding screen can open with the kit's data if
    // the server knows no tied account. Any role but the personal traveller becomes tour guide;
    // the social buttons are hidden for companies.
    WeChatLoginViewController::Input binding{
        .LoginType = m_loginType == UserRole::PersonalTraveller ? UserRole::PersonalTraveller : UserRole::TourGuide,
        .openId = identifier,
        .nickname = account->userName,
        .gender = Gender::Male,
        .headImageUrl = account->iconURL,
        .platform = platform};
    LoginCore::wechatLoginWithAccount(identifier, m_loginType,
                                      weakAction(this, &LoginViewController::socialSignInAnswered, binding));
}

// Signed in, or no account is tied to the social one yet: the phone-binding sign-up opens for it.
void LoginViewController::socialSignInAnswered(const WeChatLoginViewController::Input& binding,
                                               const Expected<Done>& reply)
{
    // Closes at once without the success message that the password and code sign-ins show.
    if (reply)
        return backTolistView();
    const NSError& error = reply.error();
    // The domain is tested along with the code because a number has meaning only within its
    // domain. A profile that could not be stored, with code -1 in the device-store domain, is
    // therefore shown as a failure and does not open the binding screen.
    if (error.domain != ServiceError::kServerDomain || error.code != LoginCore::kNoBoundAccountCode) {
        promptFailure(error);
        return;
    }
    if (auto navigation = navigationController())
        navigation->pushViewController(WeChatLoginViewController::create(binding), true);
}

// --- Other screens of the flow

void LoginViewController::registerBtnClicked()
{
    // The chosen kind goes along, so registration opens for the same kind of user.
    auto screen = RegisterViewController::create({.type = m_loginType});
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void LoginViewController::forgetPassWord()
{
    // The kind decides between a reset by telephone and one by e-mail.
    auto screen = ForgetPasswordViewController::create({.userType = m_loginType});
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

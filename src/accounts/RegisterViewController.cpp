/*
 * Registers personal travellers and tour guides on one screen, and serves as the first of the
 * company's steps. The type in m_input selects the rows, the title, the way a code is requested
 * and what the main button does. Travellers and guides are registered directly; for a company the
 * email and code are checked first, and emailChecked then opens the second step with a new model
 * and a callback for the way back. The company form also changes while open: choosing a travel
 * agency adds a field that must be filled, and any other choice removes it.
 */
#include "accounts/RegisterViewController.h"

#include "Dispatch.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "accounts/CompanyRegistModel.h"
#include "accounts/LoginFormRows.h"
#include "accounts/PickerBackView.h"
#include "accounts/RegisterCore.h"
#include "accounts/RegisterSecondViewController.h"
#include "common/NXValidators.h"
#include "ui/DesignSpace.h"
#include "ui/PYLTextField.h"

#include <vector>

using DesignSpace::x;
using DesignSpace::y;

namespace {

// The account field in all three forms: an email address for a company, a telephone number
// otherwise. Tag 21 is the code in each of them.
constexpr long kFirstTag = 20;
// This and the next tag have these meanings in the company form only; in the other forms 22 and 23
// belong to ordinary typed fields.
constexpr long kCompanyTypeTag = 22;
constexpr long kTravelTypeTag = 23;
// Has to stay the first row of the company type sheet, since passSelectedPickerViewRowContent
// recognises it by index 0 and not by its text.
const char* const kTravelAgency = "旅行社";

// The tags from 22 up mean different things in each list, and registerVistor and registerGuider
// read them by number, so a change here must be made there too. The account comes first and the
// code second in every list, and setSubViews relies on the company type being the last company
// row.
std::vector<LoginFieldRow> rowsForType(UserRole type)
{
    const LoginFieldRow telephone{"Login_Tel", "请输入手机号", 20, UIKeyboardType::NumberPad, false, 11};
    const LoginFieldRow code{"Login_Code", "请输入验证码", 21, UIKeyboardType::NumberPad, false, 6};
    if (type == UserRole::Company)
        return {{"Login_Email", "请输入邮箱账号", 20, UIKeyboardType::EmailAddress},
                code,
                {"Login_Ctype", "企业类型", kCompanyTypeTag}};
    if (type == UserRole::TourGuide)
        return {telephone,
                code,
                {"Login_Nick", "姓名", 22},
                {"Login_Gcard", "导游证号码", 23},
                {"Login_Pass", "请输入密码", 24, UIKeyboardType::Default, true, 16},
                {"Login_Pass", "请再次输入密码", 25, UIKeyboardType::Default, true, 16}};
    return {telephone,
            code,
            {"Login_Pass", "请输入密码", 22, UIKeyboardType::Default, true, 16},
            {"Login_Pass", "请再次输入密码", 23, UIKeyboardType::Default, true, 16},
            {"Login_Nick", "请输入昵称", 24}};
}

} // namespace

std::shared_ptr<RegisterViewController> RegisterViewController::create(Input input)
{
    auto screen = std::make_shared<RegisterViewController>();
    screen->m_input = input;
    return screen;
}

void RegisterViewController::viewDidLoad()
{
    LoginBaseViewController::viewDidLoad();
    // The forms for travellers and guides are complete in themselves; the company's title carries
    // a step number because three more screens follow.
    setTitle(m_input.type == UserRole::PersonalTraveller ? "注册"
             : m_input.type == UserRole::TourGuide       ? "导游注册"
                                                         : "企业注册(1)");
    setSubViews();
    addBackButton();
}

void RegisterViewController::setSubViews()
{
    const double W = DesignSpace::screenWidth();
    // The code row is at index 1 in every list. The width is what remains of the screen after two
    // times x(50) and x(73): were x to leave numbers unchanged, a screen of 375 would give 202.
    auto form = LoginFormRows::addRows(*view(), rowsForType(m_input.type), 120, weakSelf(this), 1,
                                       W - 2 * x(50) - x(73), weakAction(this, &RegisterViewController::getCode));
    m_codeBtn = form.codeButton;
    // The countdown needs its button before getCode can start it.
    m_countdown.setButton(m_codeBtn);
    if (m_input.type == UserRole::Company) {
        auto companyType = form.rows.back().field;
        companyType->setRightView(setTextFieldRightView());
        companyType->setRightViewMode(UITextFieldViewMode::Always);
    }
    // Focuses the account field, so the user can type at once. The main button does not exist yet
    // at this point, which changeBtnStatus allows for.
    form.rows.front().field->becomeFirstResponder();

    m_registBtn = creatLoginStyleBtnWithFrame(CGRectMake((W - x(205)) / 2, form.bottom + y(53), x(205), y(35)),
                                              m_input.type == UserRole::Company ? "下一步" : "注册");
    m_registBtn->addTarget(weakAction(this, &RegisterViewController::registAccount), UIControlEventTouchUpInside);
    view()->addSubview(m_registBtn);
    // A company accepts the agreement in its fourth step, so m_agreenBtn stays null here and
    // changeBtnStatus must not ask for it.
    if (m_input.type != UserRole::Company)
        m_agreenBtn = addAgreementRow(CGRectGetMaxY(m_registBtn->frame()) + y(5),
                                      weakAction(this, &RegisterViewController::agreenResigterAdvice),
                                      weakAction(this, &RegisterViewController::scanRegisterAdvice));
}

// --- The register button

void RegisterViewController::changeBtnStatus()
{
    if (!m_registBtn)
        return;
    bool enabled = checkLoginBtnStatus();
    if (m_input.type != UserRole::Company)
        enabled = enabled && m_agreenBtn && m_agreenBtn->isSelected();
    // The field exists only while a travel agency is chosen, and then it has to be filled as well.
    if (m_travelTextField)
        enabled = enabled && !m_travelTextField->text().empty();
    setMainButtonEnabled(*m_registBtn, enabled);
}

void RegisterViewController::textFieldDidChange(const NSNotification&)
{
    changeBtnStatus();
}

void RegisterViewController::agreenResigterAdvice(UIButton* sender)
{
    // Without a sender the screen's own box is toggled, so a call from code acts like a tap on it.
    UIButton* box = sender ? sender : m_agreenBtn.get();
    if (!box)
        return;
    box->setSelected(!box->isSelected());
    changeBtnStatus();
}

void RegisterViewController::scanRegisterAdvice()
{
    pushAgreementPage();
}

void RegisterViewController::registAccount()
{
    // The password forms finish here, while the company's goes on to another screen.
    if (m_input.type == UserRole::PersonalTraveller)
        registerVistor();
    else if (m_input.type == UserRole::TourGuide)
        registerGuider();
    else
        pushToSecondView();
}

// --- The code

void RegisterViewController::getCode(UIButton*)
{
    const std::string account = fieldText(kFirstTag);
    const bool company = m_input.type == UserRole::Company;
    // The type picks the validator, and either one failing stops the request: a company's account
    // must be an email address, any other a telephone number.
    if (company ? !NXValidators::isValidateEmail(account) : !NXValidators::checkTelephone(account)) {
        promptMessage(company ? "请输入正确的邮箱账号" : "请输入正确的手机号码");
        return;
    }
    // Started only for a well-formed account, so a typing mistake does not cost the user a wait.
    // It runs from before the request, and the answer's handler is given the same countdown.
    m_countdown.start();
    if (company)
        RegisterCore::getCheckCodeWithEmail(account, CodePurpose::Unregistered, codeRequestAnswer(m_countdown));
    else
        RegisterCore::getCheckCodeWithTelephone(account, CodePurpose::Unregistered, m_input.type, "",
                                                codeRequestAnswer(m_countdown));
}

// --- Personal and tour-guide registration

void RegisterViewController::registerVistor()
{
    // Tags of the traveller's list: 20 telephone, 21 code, 22 and 23 the password twice, 24
    // nickname.
    const std::string telephone = fieldText(20);
    const std::string password = fieldText(22);
    const std::string nickname = fieldText(24);
    if (!NXValidators::checkTelephone(telephone))
        return promptMessage("请输入正确的手机号码");
    if (!NXValidators::checkPassWord(password))
        return promptMessage("密码由6-16位数组、字母和特殊符号组成");
    if (password != fieldText(23))
        return promptMessage("您输入的密码不一致");
    if (!NXValidators::checkUserNickname(nickname))
        return promptMessage("昵称由1-15位数组、字母和特殊符号组成");
    showLoading();
    // The code has no check of its own here and goes along with the request.
    RegisterCore::touristRegisterWithTelephone(telephone, fieldText(21), password, nickname,
                                               UserRole::PersonalTraveller,
                                               answer<Done>(weakAction(this, &RegisterViewController::registered)));
}

void RegisterViewController::registerGuider()
{
    // Tags of the guide's list: 20 telephone, 21 code, 22 name, 23 guide number, 24 and 25 the
    // password twice. The traveller's list has its passwords at 22 and 23.
    const std::string telephone = fieldText(20);
    const std::string name = fieldText(22);
    const std::string guideNumber = fieldText(23);
    const std::string password = fieldText(24);
    if (!NXValidators::checkTelephone(telephone))
        return promptMessage("请输入正确的手机号码");
    if (!NXValidators::checkUerRealName(name))
        return promptMessage("请输入正确的姓名");
    if (!NXValidators::checkGuideCardNum(guideNumber))
        return promptMessage("请输入正确的导游证号码");
    if (!NXValidators::checkPassWord(password))
        return promptMessage("密码由6-16位数组、字母和特殊符号组成");
    if (password != fieldText(25))
        return promptMessage("您输入的密码不一致");
    showLoading();
    // These arguments are nearly all strings, so two of them swapped would still compile: the
    // password goes before the name, and the guide number after the role.
    RegisterCore::guideRegisterWithTelephone(telephone, fieldText(21), password, name, UserRole::TourGuide, guideNumber,
                                             answer<Done>(weakAction(this, &RegisterViewController::registered)));
}

// Back to the login screen half a second after the toast; nobody is signed in.
void RegisterViewController::registered()
{
    leaveAfterMessage("注册成功");
}

// --- The company's first step

void RegisterViewController::pushToSecondView()
{
    const std::string email = fieldText(kFirstTag);
    // Checked again although getCode did so, because the field can be edited after the code was
    // requested.
    if (!NXValidators::isValidateEmail(email))
        return promptMessage("请输入正确的邮箱账号");
    showLoading();
    // The address is bound to the callback, so the model gets the one that was checked even if the
    // field changes before the answer.
    RegisterCore::checkCodeWithEmail(email, fieldText(21),
                                     answer<Done>(weakAction(this, &RegisterViewController::emailChecked, email)));
}

// The code fits the email: step 2 opens with the company's data so far.
void RegisterViewController::emailChecked(const std::string& email)
{
    hideLoading();
    // Starts empty each time the code is checked, so values from an earlier pass through the later
    // steps are not carried over.
    CompanyRegistModel model;
    model.email = email;
    model.enterprisetype = fieldText(kCompanyTypeTag);
    // Empty for a company that is not a travel agency, as the field is then absent.
    model.travelagenttype = m_travelTextField ? m_travelTextField->text() : std::string();
    // The later steps carry this callback along, so it holds the screen weakly and does not keep
    // it alive. If the screen has gone by then, the way back leads to the root.
    auto back = [weak = weakSelf(this)](UINavigationController& navigation) {
        if (auto self = weak.lock())
            self->returnBelow(navigation);
        else
            navigation.popToRootViewControllerAnimated(true);
    };
    auto second = RegisterSecondViewController::create({.model = std::move(model), .returnToOpener = std::move(back)});
    if (auto navigation = navigationController())
        navigation->pushViewController(second, true);
}

// Back to the screen under this first step, wherever it stands in the stack; to the root when this
// step is no longer on it.
void RegisterViewController::returnBelow(UINavigationController& navigation)
{
    const auto stack = navigation.viewControllers();
    // Searches from the top down and stops at index 1, so stack[i - 1] exists for every screen
    // tested. In a stack of five with this step at index 1, i runs 4, 3, 2, 1 and the pop goes to
    // index 0. With an empty stack, or this step at the root, the loop finds nothing and the last
    // line applies.
    for (size_t i = stack.size(); i-- > 1;) {
        if (stack[i].get() == this) {
            navigation.popToViewController(stack[i - 1], true);
            return;
        }
    }
    navigation.popToRootViewControllerAnimated(true);
}

bool RegisterViewController::textFieldShouldBeginEditing(UITextField* textField)
{
    // The type is tested first because the same tags mark typed fields in the other forms: 22 is
    // the guide's name and 23 the guide number.
    if (m_input.type == UserRole::Company && textField &&
        (textField->tag() == kCompanyTypeTag || textField->tag() == kTravelTypeTag)) {
        tapTextField(textField);
        return false;
    }
    return true;
}

void RegisterViewController::tapTextField(UITextField* textField)
{
    // Closes the keyboard before the sheet is laid over the window.
    view()->endEditing(true);
    if (!textField)
        return;
    std::vector<std::string> rows;
    // Tells the two sheets apart when the answer comes: 0 for the company type, 1 for the travel
    // agency type.
    int sheetType = 0;
    if (textField->tag() == kCompanyTypeTag) {
        rows = {kTravelAgency, "非旅行社法人或组织"};
    } else if (textField->tag() == kTravelTypeTag) {
        rows = {"总社", "分社（独立许可证）", "分社", "服务网点", "独立经营部门"};
        sheetType = 1;
    } else {
        return;
    }
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window)
        return;
    auto sheet = PickerBackView::create(UIScreen::mainScreen().bounds(), sheetType);
    sheet->setPickArray(rows);
    // Preset so that the sheet has a valid content before another row is picked. Both lists above
    // are non-empty, which front() requires.
    sheet->currentRowContent = rows.front();
    sheet->delegate = weakSelf(this);
    window->addSubview(sheet);
}

void RegisterViewController::passSelectedPickerViewRowContent(const std::string& content, long signIndex,
                                                              int pickerViewType)
{
    if (pickerViewType == 0) {
        if (auto field = std::dynamic_pointer_cast<UITextField>(view()->viewWithTag(kCompanyTypeTag)))
            field->setText(content);
        // Choosing the travel agency a second time keeps the field and what it holds, since
        // addTravelField returns early when it exists.
        if (signIndex == 0)
            addTravelField();
        else
            removeTravelField();
    } else if (pickerViewType == 1 && m_travelTextField) {
        m_travelTextField->setText(content);
    }
    // Needed after either sheet: a newly added field is still empty and disables the button, and
    // removing it may enable the button again.
    changeBtnStatus();
}

void RegisterViewController::addTravelField()
{
    if (m_travelTextField)
        return;
    auto companyType = view()->viewWithTag(kCompanyTypeTag);
    if (!companyType)
        return;
    // The new row takes the company type's position and size and moves y(57) down: unscaled, a
    // field at 234 gives one at 291.
    CGRect frame = companyType->frame();
    frame.origin.y += y(57);
    auto row = LoginFormRows::addRow(*view(), {"Login_Dtype", "旅行社类型", kTravelTypeTag}, frame, weakSelf(this));
    row.field->setRightView(setTextFieldRightView());
    row.field->setRightViewMode(UITextFieldViewMode::Always);
    // Field and line are set together here and cleared together in removeTravelField, so testing
    // the field alone tells whether the row is there.
    m_travelTextField = row.field;
    m_travelLineview = row.line;
    placeRegistBtnUnder(*m_travelTextField);
}

void RegisterViewController::removeTravelField()
{
    if (!m_travelTextField)
        return;
    m_travelTextField->removeFromSuperview();
    m_travelLineview->removeFromSuperview();
    // Cleared as well as taken off the view, because changeBtnStatus and emailChecked take a
    // non-null pointer to mean that a travel agency is chosen.
    m_travelTextField.reset();
    m_travelLineview.reset();
    if (auto companyType = view()->viewWithTag(kCompanyTypeTag))
        placeRegistBtnUnder(*companyType);
}

void RegisterViewController::placeRegistBtnUnder(const UIView& field)
{
    // Moves the button vertically only, to y(53) below the given field, the same distance
    // setSubViews leaves under the form. Unscaled, a field at 291 that is 20 high puts it at 364.
    // The button must exist already, which holds once setSubViews has run.
    CGRect frame = m_registBtn->frame();
    frame.origin.y = CGRectGetMaxY(field.frame()) + y(53);
    m_registBtn->setFrame(frame);
}

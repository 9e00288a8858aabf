/*
 * Collects the legal representative's details and hands the growing model to the fourth step.
 * Gender and birth date are chosen rather than typed: their fields refuse editing,
 * tapTextFieldView opens a sheet or picker over the window, and the answer returns through
 * setField. The chosen gender lives in two places, as a label in its field and as a code in
 * m_gender, and the code is what the model gets. The remaining values stay in their fields until
 * nextStep has checked them.
 */
#include "accounts/RegisterThirdViewController.h"

#include "UIApplication.h"
#include "UIButton.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "accounts/CompanyRegistModel.h"
#include "accounts/LoginFormRows.h"
#include "accounts/RegisterForthViewController.h"
#include "common/NXValidators.h"
#include "ui/DesignSpace.h"
#include "ui/PYLTextField.h"

#include <vector>

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<RegisterThirdViewController> RegisterThirdViewController::create(Input input)
{
    auto step = std::make_shared<RegisterThirdViewController>();
    step->m_input = std::move(input);
    return step;
}

void RegisterThirdViewController::viewDidLoad()
{
    LoginBaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    setTitle("企业注册(3)");
    addBackButton();
    setSubViews();
}

void RegisterThirdViewController::setSubViews()
{
    const std::vector<LoginFieldRow> rows = {
        {"Login_Tel", "请输入法人姓名", kNameTag},
        {"Login_Gender", "性别", kGenderTag},
        {"Login_Birth", "出生日期", kBirthTag},
        {"Login_Phone", "请输入手机号码", kMobileTag, UIKeyboardType::NumberPad, false, 11}};
    LoginFormRows::addRows(*view(), rows, 120, weakSelf(this));

    // The fifth row holds the area code and, 10 points to its right up to the margin, the landline.
    CGRect areaFrame = LoginFormRows::fieldFrame(120, 4);
    // Taken before the width is cut to 120, as the landline must still end at the full row's right
    // edge. A row from 50 to 325 gives an area code from 50 to 170 and a landline from 180 to 325,
    // 145 wide.
    const double rightEdge = CGRectGetMaxX(areaFrame);
    areaFrame.size.width = 120;
    auto area =
        LoginFormRows::addRow(*view(), {"Login_Mobile", "区号", kAreaCodeTag, UIKeyboardType::NumberPad, false, 6},
                              areaFrame, weakSelf(this));
    const double landlineLeft = CGRectGetMaxX(areaFrame) + 10;
    LoginFormRows::addRow(*view(), {"", "请输入座机号码", kLandlineTag, UIKeyboardType::NumberPad, false, 10},
                          CGRectMake(landlineLeft, areaFrame.origin.y, rightEdge - landlineLeft, 20), weakSelf(this));

    const double W = DesignSpace::screenWidth();
    // Placed from the area code's frame, because the form made by addRows ends one row higher.
    m_nextBtn = creatLoginStyleBtnWithFrame(
        CGRectMake((W - x(205)) / 2, CGRectGetMaxY(areaFrame) + y(44), x(205), y(35)), "下一步");
    m_nextBtn->addTarget(weakAction(this, &RegisterThirdViewController::nextStep), UIControlEventTouchUpInside);
    view()->addSubview(m_nextBtn);
}

void RegisterThirdViewController::changeBtnStatus()
{
    if (m_nextBtn)
        setMainButtonEnabled(*m_nextBtn, checkLoginBtnStatus());
}

void RegisterThirdViewController::textFieldDidChange(const NSNotification&)
{
    changeBtnStatus();
}

void RegisterThirdViewController::setField(long tag, const std::string& text)
{
    // Does nothing to the text when no text field carries the tag.
    if (auto field = std::dynamic_pointer_cast<UITextField>(view()->viewWithTag(tag)))
        field->setText(text);
    // The text was set by code rather than typed, so the button is updated by hand.
    changeBtnStatus();
}

bool RegisterThirdViewController::textFieldShouldBeginEditing(UITextField* textField)
{
    // Returning false keeps the keyboard closed, so these two fields hold only what a sheet or
    // picker has supplied.
    if (textField && (textField->tag() == kGenderTag || textField->tag() == kBirthTag)) {
        tapTextFieldView(textField);
        return false;
    }
    return true;
}

void RegisterThirdViewController::tapTextFieldView(UITextField* textField)
{
    // Closes a keyboard left open by another field before something is laid over the window.
    view()->endEditing(true);
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!textField || !window)
        return;
    const CGRect bounds = UIScreen::mainScreen().bounds();
    if (textField->tag() == kGenderTag) {
        // The row order matters: commonSheetView reads row 0 as male.
        m_genderBackView = CommonSheetView::create(bounds, {"男", "女"});
        m_genderBackView->setDelegate(weakSelf(this));
        window->addSubview(m_genderBackView);
    } else if (textField->tag() == kBirthTag) {
        auto picker = BirthPickerView::create(bounds);
        picker->setDelegate(weakSelf(this));
        // Not kept in a member: the window holds the picker as its subview.
        window->addSubview(picker);
    }
}

void RegisterThirdViewController::commonSheetView(CommonSheetView* sheet, long selectedResult)
{
    if (sheet)
        sheet->removeFromSuperview();
    m_genderBackView.reset();
    // The code and the label are set together from the same row, so they cannot disagree: row 0
    // gives "1" and "男", any other row "2" and "女".
    m_gender = selectedResult == 0 ? "1" : "2";
    setField(kGenderTag, selectedResult == 0 ? "男" : "女");
}

void RegisterThirdViewController::passSelectedBirthResult(const std::string& birth)
{
    // The field is the only place that holds the date; nextStep reads it from there.
    setField(kBirthTag, birth);
}

void RegisterThirdViewController::nextStep()
{
    const std::string name = fieldText(kNameTag);
    const std::string mobile = fieldText(kMobileTag);
    // The two parts are joined before the check, so "010" and "12345678" are tested and stored as
    // "010-12345678". With both empty the text is "-", not an empty one.
    const std::string landline = fieldText(kAreaCodeTag) + "-" + fieldText(kLandlineTag);
    if (!NXValidators::checkUerRealName(name))
        return promptMessage("请输入正确的姓名");
    if (!NXValidators::checkTelephone(mobile))
        return promptMessage("请输入正确的手机号码");
    if (!NXValidators::checkStaicPhoneNum(landline))
        return promptMessage("请输入正确的区号或座机号码");
    // Reached only when all checks have passed, so a refused entry leaves the model as it was.
    CompanyRegistModel& model = m_input.model;
    model.corporatename = name;
    model.corporategender = m_gender;
    model.birthday = fieldText(kBirthTag);
    model.telephone = mobile;
    model.phone = landline;
    // The fourth step gets the data together with keepLaterSteps, through which the model can come
    // back here.
    auto forth = RegisterForthViewController::create(
        m_input.pass(weakAction(this, &RegisterThirdViewController::keepLaterSteps)));
    if (auto navigation = navigationController())
        navigation->pushViewController(forth, true);
}

// The later steps' data, kept for the next time this step is passed.
void RegisterThirdViewController::keepLaterSteps(const CompanyRegistModel& model)
{
    // Replaces the whole model; the next pass through nextStep writes this step's values over it
    // again.
    m_input.model = model;
}

/*
 * Declares the screen for the legal representative's details and the state behind it. Choices come
 * back through the sheet's and the birth picker's delegate interfaces, typed text through the text
 * field's, and all of it meets in m_input when the step is passed.
 */
#pragma once

#include "UITextFieldDelegate.h"
#include "accounts/CompanyRegistStep.h"
#include "accounts/LoginBaseViewController.h"
#include "ui/BirthPickerView.h"
#include "ui/CommonSheetView.h"

#include <memory>
#include <string>

class UIButton;

// Company registration, step 3: the legal representative's name, gender, birth date, mobile number
// and landline.
class RegisterThirdViewController : public LoginBaseViewController,
                                    public UITextFieldDelegate,
                                    public CommonSheetViewDelegate,
                                    public BirthPickerViewDelegate {
public:
    // The tags are how fields are found again after setSubViews, so they must differ within this
    // view.
    static constexpr long kNameTag = 40;
    static constexpr long kGenderTag = 41;
    static constexpr long kBirthTag = 42;
    static constexpr long kMobileTag = 43;
    // Shares one row with the landline; nextStep joins the two with a hyphen.
    static constexpr long kAreaCodeTag = 44;
    static constexpr long kLandlineTag = 45;

    using Input = CompanyRegistStep;
    static std::shared_ptr<RegisterThirdViewController> create(Input input);

    void viewDidLoad() override;
    void textFieldDidChange(const NSNotification& notification) override;

    // UITextFieldDelegate
    bool textFieldShouldBeginEditing(UITextField* textField) override;
    // CommonSheetViewDelegate
    void commonSheetView(CommonSheetView* sheet, long selectedResult) override;
    // BirthPickerViewDelegate
    void passSelectedBirthResult(const std::string& birth) override;

    // For tests
    // The registration data so far.
    const Input& input() const { return m_input; }

private:
    void nextStep();
    void changeBtnStatus();

    void tapTextFieldView(UITextField* textField);
    // "1" male, "2" female; "" until a gender is chosen.
    const std::string& gender() const { return m_gender; }

    void keepLaterSteps(const CompanyRegistModel& model);
    void setSubViews();
    // Sets a chosen value and updates the button, as typing would.
    void setField(long tag, const std::string& text);

    // Changed by nextStep after its checks, and by keepLaterSteps.
    Input m_input;
    std::shared_ptr<UIButton> m_nextBtn;
    // The open gender sheet; null again once it has answered.
    std::shared_ptr<CommonSheetView> m_genderBackView;
    std::string m_gender;
};

/*
 * Declares the screen that gathers the company's details, with the state its callbacks share. The
 * region field, the photo sheet and the image picker each answer through a delegate interface that
 * the class implements itself. Between those answers, m_cameraStatus tells how to read the sheet's
 * row number and m_cardImageUrl tells whether a photo has been stored.
 */
#pragma once

#include "UIImagePickerControllerDelegate.h"
#include "UITextFieldDelegate.h"
#include "accounts/CompanyRegistStep.h"
#include "accounts/LoginBaseViewController.h"
#include "ui/CityPickerView.h"
#include "ui/CommonSheetView.h"

#include <memory>
#include <string>

// Used only through pointers here, so the full definitions are left to the source file.
class UIButton;
class UIImageView;

// Company registration, step 2: the company's name, region, address and unified social credit code,
// and a photo of the licence bearing that code, uploaded to the server.
class RegisterSecondViewController : public LoginBaseViewController,
                                     public UITextFieldDelegate,
                                     public CommonSheetViewDelegate,
                                     public UIImagePickerControllerDelegate,
                                     public CityPickerViewDelegate {
public:
    // The tags find the fields again after setSubViews, which keeps no pointers to them, so they
    // must differ within this view.
    static constexpr long kNameTag = 30;
    static constexpr long kRegionTag = 31;
    static constexpr long kAddressTag = 32;
    static constexpr long kCreditCodeTag = 33;
    // Tag of a disabled caption row, which checkNextBtnStatus leaves out.
    static constexpr long kPictureTag = 34;
    // The longest side, in pixels, of the licence photo as it is uploaded.
    static constexpr double kMostLicencePixels = 1024;

    using Input = CompanyRegistStep;
    // Takes over the data of the first step and the way back to the opener.
    static std::shared_ptr<RegisterSecondViewController> create(Input input);

    void viewDidLoad() override;
    void textFieldDidChange(const NSNotification& notification) override;

    // UITextFieldDelegate
    bool textFieldShouldBeginEditing(UITextField* textField) override;
    bool shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                       const std::string& replacementString) override;
    // CommonSheetViewDelegate
    void commonSheetView(CommonSheetView* sheet, long selectedResult) override;
    // UIImagePickerControllerDelegate
    void didFinishPickingMediaWithInfo(UIImagePickerController* picker, const UIImagePickerMediaInfo& info) override;
    // CityPickerViewDelegate
    void cityPickerView(CityPickerView* picker, const std::string& province, const std::string& city,
                        const std::string& count) override;

    // For tests
    // The registration data so far, with this step's region.
    const Input& input() const { return m_input; }
    const std::shared_ptr<UIImageView>& creditImageView() const { return m_creditImageView; }
    bool cameraStatus() const { return m_cameraStatus; }
    // Empty until an upload succeeds, and again after one fails.
    const std::string& cardImageUrl() const { return m_cardImageUrl; }

private:
    void changeBtnStatus();

    void tapCityTextField();
    void addCardPicture();
    void nextStep();

    // Called with the model as the later steps have filled it.
    void keepLaterSteps(const CompanyRegistModel& model);
    void setSubViews();
    void presentPicker(bool camera);
    void upload(const std::string& bytes);
    void uploadPicture(const std::shared_ptr<UIImage>& image);
    void showUploadResult(const Expected<std::string>& stored);
    // True when name, region, address and code all hold some text; their form is checked in
    // nextStep.
    bool checkNextBtnStatus();

    // Gets the region when it is picked and the other values when nextStep succeeds.
    Input m_input;
    std::shared_ptr<UIButton> m_sureBtn;
    std::shared_ptr<UIImageView> m_creditImageView;
    // The add sign inside the photo frame, hidden once a photo has loaded.
    std::shared_ptr<UIView> m_addSign;
    // Whether the sheet last shown had a camera row.
    bool m_cameraStatus = false;
    // The open sheet; null again once it has answered.
    std::shared_ptr<CommonSheetView> m_imageBackView;
    std::string m_cardImageUrl;
};

/*
 * Collects the company's details and licence photo into the model that travels through the
 * registration steps. Typed values stay in their fields until nextStep checks them and copies them
 * over, while the region is written to the model as soon as cityPickerView reports it. A photo
 * takes its own path: the sheet from addCardPicture leads to the image picker, then to
 * uploadPicture and upload, and showUploadResult keeps the stored name that nextStep requires. A
 * photo must therefore have been uploaded before the third step can open.
 */
#include "accounts/RegisterSecondViewController.h"

#include "UIApplication.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImagePickerController.h"
#include "UIImageView.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "WebImage.h"
#include "accounts/CompanyRegistModel.h"
#include "accounts/LoginFormRows.h"
#include "accounts/RegisterThirdViewController.h"
#include "common/NXText.h"
#include "common/NXValidators.h"
#include "net/UploadFileCore.h"
#include "ui/DesignSpace.h"

#include "ui/PYLTextField.h"
#include <algorithm>

#include "QuartzCore/CALayer.h"
#include "net/NXServerPaths.h"

#include <vector>

using DesignSpace::x;
using DesignSpace::y;

namespace {

// True for an empty text too, which lets a deletion through, since it arrives as an empty
// replacement. Bytes are compared as unsigned char, so each byte of a multi-byte UTF-8 character,
// being 0x80 or above, is refused: "9A" passes, "9-A" and "９" do not.
bool onlyLettersAndDigits(const std::string& text)
{
    for (unsigned char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

} // namespace

std::shared_ptr<RegisterSecondViewController> RegisterSecondViewController::create(Input input)
{
    auto step = std::make_shared<RegisterSecondViewController>();
    step->m_input = std::move(input);
    return step;
}

void RegisterSecondViewController::viewDidLoad()
{
    LoginBaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    setTitle("企业注册(2)");
    addBackButton();
    setSubViews();
}

void RegisterSecondViewController::setSubViews()
{
    const std::vector<LoginFieldRow> rows = {
        {"Login_Tel", "请输入企业名称", kNameTag},
        {"Login_Local", "所在地区", kRegionTag},
        {"Login_Local", "请输入详细地址", kAddressTag},
        {"Login_Ccard", "统一社会信用代码", kCreditCodeTag, UIKeyboardType::Default, false, 18},
        {"Login_Ccardpic", "上传社会信用代码证照片", kPictureTag}};
    auto form = LoginFormRows::addRows(*view(), rows, 120, weakSelf(this));
    // Indexes into the rows above, not tags: 1 is the region and 4 the photo caption. Reordering
    // the rows means changing these numbers as well.
    for (size_t index : {1u, 4u}) {
        auto& field = form.rows[index].field;
        field->setRightView(setTextFieldRightView());
        field->setRightViewMode(UITextFieldViewMode::Always);
    }
    // The photo row only captions the frame below it.
    form.rows[4].field->setEnabled(false);

    const double W = DesignSpace::screenWidth();
    const double side = x(120);
    m_creditImageView = UIImageView::create(CGRectMake((W - side) / 2, form.bottom + y(23), side, side));
    m_creditImageView->layer()->setBorderWidth(1);
    m_creditImageView->layer()->setBorderColor(UIColor::whiteColor());
    m_creditImageView->setContentMode(UIViewContentMode::ScaleAspectFit);
    // An image view ignores touches by default; without this the tap recognizer would not fire.
    m_creditImageView->setUserInteractionEnabled(true);
    m_creditImageView->addGestureRecognizer(
        UITapGestureRecognizer::create(weakAction(this, &RegisterSecondViewController::addCardPicture)));
    auto add = UIImageView::createWithImage(UIImage::imageNamed("Login_Addpic"));
    // The centre is given in the frame's own coordinates, as the sign is its subview: a side of
    // 120 puts it at 60, 60.
    add->setCenter({side / 2, side / 2});
    m_creditImageView->addSubview(add);
    // Kept so that showUploadResult can hide the sign once a photo has loaded.
    m_addSign = add;
    view()->addSubview(m_creditImageView);

    m_sureBtn = creatLoginStyleBtnWithFrame(
        CGRectMake((W - x(205)) / 2, CGRectGetMaxY(m_creditImageView->frame()) + y(23), x(205), y(35)), "下一步");
    m_sureBtn->addTarget(weakAction(this, &RegisterSecondViewController::nextStep), UIControlEventTouchUpInside);
    view()->addSubview(m_sureBtn);
}

// --- The "下一步" button: the four typed fields, not the photo

bool RegisterSecondViewController::checkNextBtnStatus()
{
    // The region is filled by the picker, yet its field is read here like the others, so
    // cityPickerView has to set the text and not just the model.
    for (long tag : {kNameTag, kRegionTag, kAddressTag, kCreditCodeTag})
        if (fieldText(tag).empty())
            return false;
    return true;
}

void RegisterSecondViewController::changeBtnStatus()
{
    if (m_sureBtn)
        setMainButtonEnabled(*m_sureBtn, checkNextBtnStatus());
}

void RegisterSecondViewController::textFieldDidChange(const NSNotification&)
{
    changeBtnStatus();
}

bool RegisterSecondViewController::textFieldShouldBeginEditing(UITextField* textField)
{
    // Returning false keeps the keyboard away from the region field; its text comes from the
    // picker alone.
    if (textField && textField->tag() == kRegionTag) {
        tapCityTextField();
        return false;
    }
    return true;
}

bool RegisterSecondViewController::shouldChangeCharactersInRange(UITextField* textField, NSRange,
                                                                 const std::string& replacementString)
{
    // Filters the credit code field only. The replacement is taken or refused as a whole, so
    // pasting "91-35" adds nothing rather than "9135". Length and form are left to the row's limit
    // and to nextStep.
    return !textField || textField->tag() != kCreditCodeTag || onlyLettersAndDigits(replacementString);
}

// --- Region

void RegisterSecondViewController::tapCityTextField()
{
    // The keyboard is closed first, so that it does not stay open under the picker.
    view()->endEditing(true);
    CityPickerView::showInKeyWindow(weakSelf(this));
}

void RegisterSecondViewController::cityPickerView(CityPickerView*, const std::string& province, const std::string& city,
                                                  const std::string& count)
{
    // A city without counties stands for itself: the province is also the city.
    const bool noCounty = NXText::isBlankString(count);
    CompanyRegistModel& model = m_input.model;
    // With province "A", city "B" and county "C" the three are stored as they come. With an empty
    // county, "A" and "B" become province "A", city "A" and region "B", while the field below
    // still shows "AB".
    model.province = province;
    model.city = noCounty ? province : city;
    model.region = noCounty ? city : count;
    if (auto field = std::dynamic_pointer_cast<UITextField>(view()->viewWithTag(kRegionTag)))
        field->setText(province + city + count);
    // The text was set by code rather than typed, so the button is updated by hand.
    changeBtnStatus();
}

// --- Licence photo

void RegisterSecondViewController::addCardPicture()
{
    view()->endEditing(true);
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window)
        return;
    // Remembered because the sheet answers with a row number only. Row 1 is the camera when there
    // is one and the cancel row otherwise, so commonSheetView needs to know which list was shown.
    m_cameraStatus = UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::Camera);
    const std::vector<std::string> rows = m_cameraStatus ? std::vector<std::string>{"本地相册", "相机拍照", "取消"}
                                                         : std::vector<std::string>{"本地相册", "取消"};
    m_imageBackView = CommonSheetView::create(UIScreen::mainScreen().bounds(), rows);
    m_imageBackView->setDelegate(weakSelf(this));
    window->addSubview(m_imageBackView);
}

void RegisterSecondViewController::commonSheetView(CommonSheetView* sheet, long selectedResult)
{
    if (sheet)
        sheet->removeFromSuperview();
    m_imageBackView.reset();
    // Row 0 is the album in both lists. Row 2, or row 1 without a camera, is the cancel row and
    // matches neither branch.
    if (selectedResult == 0)
        presentPicker(false);
    else if (selectedResult == 1 && m_cameraStatus)
        presentPicker(true);
}

void RegisterSecondViewController::presentPicker(bool camera)
{
    auto picker = UIImagePickerController::create();
    picker->setSourceType(camera ? UIImagePickerControllerSourceType::Camera
                                 : UIImagePickerControllerSourceType::PhotoLibrary);
    // Lets the user crop the photo; the result arrives as editedImage, which
    // didFinishPickingMediaWithInfo prefers to the original.
    picker->setAllowsEditing(true);
    picker->setDelegate(weakSelf(this));
    presentViewController(picker, true);
}

void RegisterSecondViewController::didFinishPickingMediaWithInfo(UIImagePickerController* picker,
                                                                 const UIImagePickerMediaInfo& info)
{
    auto image = info.editedImage ? info.editedImage : info.originalImage;
    // The upload starts only when the picker has gone, so its loading sign and messages appear on
    // this screen. Without a picker to dismiss it starts at once.
    auto afterDismissal = weakAction(this, &RegisterSecondViewController::uploadPicture, image);
    if (picker)
        picker->dismissViewControllerAnimated(true, afterDismissal);
    else
        afterDismissal();
}

void RegisterSecondViewController::uploadPicture(const std::shared_ptr<UIImage>& image)
{
    if (!image)
        return;
    // A phone's photo is far larger than a licence needs to be read: its longer side is bounded
    // before it is encoded, so that it, and a second try, fit within what the server takes.
    const CGSize size = image->size();
    // The size is in points, so it is multiplied by the scale to get pixels: 2016 points at scale
    // 2 are 4032 pixels.
    const double pixels = std::max(size.width, size.height) * image->scale();
    // Both sides shrink by the same factor, which keeps the proportions: 4032 by 3024 pixels
    // become 1024 by 768. The new image gets scale 1.0, so that its points are its pixels. A photo
    // of 1024 pixels or less is used as it is and never enlarged.
    const auto bounded =
        pixels > kMostLicencePixels
            ? image->imageByScalingToSize(CGSizeMake(size.width * image->scale() * kMostLicencePixels / pixels,
                                                     size.height * image->scale() * kMostLicencePixels / pixels),
                                          1.0)
            : image;
    upload(UIImageJPEGRepresentation(bounded, 1.0));
}

void RegisterSecondViewController::upload(const std::string& bytes)
{
    showLoadingInView(m_creditImageView);
    UploadFileCore::create()->uploadFile(bytes, weakAction(this, &RegisterSecondViewController::showUploadResult));
}

void RegisterSecondViewController::showUploadResult(const Expected<std::string>& stored)
{
    hideLoading();
    if (!stored) {
        // A failed upload also drops the name of an earlier photo, so nextStep asks for a photo
        // again.
        m_cardImageUrl.clear();
        promptFailure(stored.error());
        return;
    }
    const std::string& result = *stored;
    // The server's answer is kept as it came, for the model; the full path is built just for
    // showing the photo.
    m_cardImageUrl = result;
    promptMessage("上传成功");
    // Once the photo shows, the frame's add sign gives way to it.
    std::weak_ptr<UIView> addSign = m_addSign;
    WebImage::setImageWithURL(m_creditImageView, NXServerPaths::getImageFullPathWithoutWeb(result), nullptr,
                              [addSign](std::shared_ptr<UIImage> image, const std::optional<NSError>&,
                                        WebImageCacheType, const std::string&) {
                                  // The sign is held weakly because the image may load after the
                                  // screen has gone. It stays visible when no image came.
                                  if (auto sign = addSign.lock(); sign && image)
                                      sign->setHidden(true);
                              });
}

// --- Next step

void RegisterSecondViewController::nextStep()
{
    const std::string name = fieldText(kNameTag);
    const std::string creditCode = fieldText(kCreditCodeTag);
    if (!NXValidators::checkCompanyName(name))
        return promptMessage("请输入正确的企业名称");
    if (!NXValidators::checkCompanyCreditCardNum(creditCode))
        return promptMessage("请输入正确的社会信用代码证号码");
    // The button's state does not depend on the photo, so its absence has to be caught here.
    if (NXText::isBlankString(m_cardImageUrl))
        return promptMessage("请上传社会信用代码证照片");
    // Province, city and region are already in the model from cityPickerView; the rest is written
    // only after every check has passed.
    CompanyRegistModel& model = m_input.model;
    model.enterprisename = name;
    model.address = fieldText(kAddressTag);
    model.creditcode = creditCode;
    model.creditcodepicture = m_cardImageUrl;
    // The third step gets the data together with keepLaterSteps, through which the model can come
    // back here.
    auto third = RegisterThirdViewController::create(
        m_input.pass(weakAction(this, &RegisterSecondViewController::keepLaterSteps)));
    if (auto navigation = navigationController())
        navigation->pushViewController(third, true);
}

// The later steps' data, kept for the next time this step is passed.
void RegisterSecondViewController::keepLaterSteps(const CompanyRegistModel& model)
{
    // Replaces the whole model, this step's values included. nextStep writes the name, address,
    // code and picture anew, but the region is not read again from its field.
    m_input.model = model;
}

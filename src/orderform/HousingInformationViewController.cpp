/*
 * Lets the user pick a region and type a street address, then hands both to the delegate as one
 * location. `m_model` is the location the screen was opened with, and `m_innerModel` is the latest
 * pick, kept apart until it is confirmed. `sureButtonDidClick` checks both parts, makes the pick
 * the current model, writes the address into it, tells the delegate and leaves the screen. When
 * `m_isEdting` is false, the same rows are built but take no input.
 */
#include "orderform/HousingInformationViewController.h"

#include "UIApplication.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITextField.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "common/NXText.h"
#include "ui/DesignSpace.h"
#include "ui/EditingPassengersInfoView.h"
#include "ui/Metrics.h"
#include "ui/PYLTextField.h"
#include "ui/Palette.h"

void HousingInformationViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(Palette::separatorGrey());
    setTitle("房屋信息");
    addBackButton();
    setupUI();
}

void HousingInformationViewController::setupUI()
{
    using DesignSpace::x;
    using DesignSpace::y;
    const double W = DesignSpace::screenWidth(), H = DesignSpace::screenHeight();
    m_propertyLocationView = PickPassengersInfoView::create(CGRectMake(0, 0, W, y(40)));
    m_propertyLocationView->title()->setText("财产所在地:");
    // A model with a blank `provincesAddress` counts as no location, so the row shows the prompt
    // in the placeholder colour.
    const bool located = m_model && !NXText::isBlankString(m_model->provincesAddress);
    m_propertyLocationView->contentLabel()->setText(located ? m_model->provincesAddress : "请选择财产所在地");
    m_propertyLocationView->contentLabel()->setTextColor(located ? Palette::textMain() : Palette::textPlaceholder());
    m_propertyLocationView->setDelegate(weakSelf(this));
    view()->addSubview(m_propertyLocationView);

    m_editingView = EditingPassengersInfoView::create(CGRectMake(0, y(40), W, y(40)));
    m_editingView->title()->setText("详细地址:");
    const auto& field = m_editingView->textField();
    NSAttributes placeholderStyle;
    placeholderStyle.font = field->font();
    placeholderStyle.foregroundColor = Palette::textPlaceholder();
    field->setAttributedPlaceholder(NSAttributedString("请输入地址精确到门牌号", placeholderStyle));
    field->setText(m_model ? m_model->detialAddress : "");
    field->setDelegate(weakSelf(this));
    field->addTarget(weakAction(this, &HousingInformationViewController::addressChanged), UIControlEventEditingChanged);
    view()->addSubview(m_editingView);

    m_deleteBtn = UIButton::create(CGRectMake(W - x(19) - x(15), (y(40) - x(15)) / 2, x(15), x(15)));
    m_deleteBtn->setImage(UIImage::imageNamed("userCenter_deleteBtn"), UIControlStateNormal);
    m_deleteBtn->addTarget(weakAction(this, &HousingInformationViewController::deleteBtnDidClick),
                           UIControlEventTouchUpInside);
    // Read after the field got its text above: an order without an address starts with the clear
    // button hidden.
    m_deleteBtn->setHidden(NXText::isBlankString(field->text()));
    m_editingView->addSubview(m_deleteBtn);

    m_sureButton = UIButton::create(CGRectMake(0, H - Metrics::kTopBarsHeight - y(40), W, y(40)));
    m_sureButton->setBackgroundColor(Palette::themeBlue());
    m_sureButton->setTitle("确定", UIControlStateNormal);
    m_sureButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_sureButton->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(15)));
    m_sureButton->addTarget(weakAction(this, &HousingInformationViewController::sureButtonDidClick),
                            UIControlEventTouchUpInside);
    view()->addSubview(m_sureButton);

    // This has to follow the set-up above, because it overrides the visibility the clear button
    // got from the address. With the location row disabled, the picker cannot be opened either.
    if (!m_isEdting) {
        m_sureButton->setHidden(true);
        m_deleteBtn->setHidden(true);
        m_propertyLocationView->setUserInteractionEnabled(false);
        m_editingView->setUserInteractionEnabled(false);
    }
}

void HousingInformationViewController::addressChanged()
{
    // An editable form shows the clear button; a view-only one keeps it hidden.
    m_deleteBtn->setHidden(!m_isEdting);
}

bool HousingInformationViewController::shouldChangeCharactersInRange(UITextField*, NSRange, const std::string&)
{
    // Runs before the change reaches the field; returning true lets every change through.
    addressChanged();
    return true;
}

void HousingInformationViewController::textFieldDidEndEditing(UITextField* textField)
{
    if (textField && !NXText::isBlankString(textField->text()))
        addressChanged();
}

void HousingInformationViewController::deleteBtnDidClick()
{
    m_editingView->textField()->setText("");
    // Hidden here by hand, since setting the text from code sends no editing-changed event.
    m_deleteBtn->setHidden(true);
}

void HousingInformationViewController::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    BaseViewController::touchesBegan(touches, event);
    view()->endEditing(true);
}

void HousingInformationViewController::pickPassengersInfoView(PickPassengersInfoView*)
{
    // Closes the keyboard first, so that it does not cover the picker.
    view()->endEditing(true);
    auto& application = UIApplication::sharedApplication();
    auto window = application.keyWindow();
    if (!window)
        return;
    m_picker = ProprtyLocationPickView::create(UIScreen::mainScreen().bounds());
    m_picker->setProprtyDelegate(weakSelf(this));
    // The picker goes on the window rather than on this view, so it also covers the navigation
    // bar.
    window->addSubview(m_picker);
}

void HousingInformationViewController::proprtyLocationPickView(ProprtyLocationPickView*,
                                                               const std::shared_ptr<ProvinceCityModel>& model)
{
    // Only remembered here: leaving the screen without confirming keeps `m_model` as it was. A
    // second pick replaces the first.
    m_innerModel = model;
    m_propertyLocationView->contentLabel()->setText(model->provinceName + model->cityName + model->areaName);
    m_propertyLocationView->contentLabel()->setTextColor(Palette::textMain());
}

void HousingInformationViewController::sureButtonDidClick()
{
    view()->endEditing(true);
    // Either a new pick or an existing non-blank region is enough. Passing this check also
    // guarantees that `m_model` is not null below: without a pick it was tested here, and with one
    // it is replaced by the pick.
    if (!m_innerModel && (!m_model || NXText::isBlankString(m_model->provincesAddress))) {
        promptMessage("请选择您的财产所在地");
        return;
    }
    const std::string address = m_editingView->textField()->text();
    if (NXText::isBlankString(address)) {
        promptMessage("请填写详细地址");
        return;
    }
    if (m_innerModel)
        m_model = m_innerModel;
    m_model->appendPropertyLocationWith(*m_model);
    // Without a new pick this is still the object given in `Input`, so its other holders see the
    // new address as well.
    m_model->detialAddress = address;
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    // The delegate may drop the last other reference to this screen during the call, and
    // `navigationController` is still needed after it.
    auto keepAlive = shared_from_this();
    delegate->housingInformationViewController(this, m_model);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

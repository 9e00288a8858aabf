#pragma once

#include "UITextFieldDelegate.h"
#include "orderform/HousingInformationViewControllerDelegate.h"
#include "orderform/ProprtyLocationPickView.h"
#include "orderform/ProvinceCityModel.h"
#include "ui/BaseViewController.h"
#include "ui/PickPassengersInfoView.h"

#include <memory>
#include <utility>

class EditingPassengersInfoView;
class UIButton;

// The property-location screen: the insured house's province, city and district (picked from the
// region file) and its street address; "确定" hands the location back to the order form. In a
// view-only order it only shows them.
class HousingInformationViewController : public BaseViewController,
                                         public PickPassengersInfoViewDelegate,
                                         public ProprtyLocationPickViewDelegate,
                                         public UITextFieldDelegate {
public:
    // The order's current location (null when none has been given) and whether it may be changed.
    struct Input {
        std::shared_ptr<ProvinceCityModel> model{};
        bool isEdting = false;
    };
    static std::shared_ptr<HousingInformationViewController> create(Input input)
    {
        auto screen = std::make_shared<HousingInformationViewController>();
        screen->m_model = std::move(input.model);
        screen->m_isEdting = input.isEdting;
        return screen;
    }

    void setDelegate(std::weak_ptr<HousingInformationViewControllerDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }
    // The order's current location; null when none has been given.
    const std::shared_ptr<ProvinceCityModel>& model() const { return m_model; }
    bool isEdting() const { return m_isEdting; }

    const std::shared_ptr<ProvinceCityModel>& innerModel() const { return m_innerModel; }
    const std::shared_ptr<ProprtyLocationPickView>& picker() const { return m_picker; }

    void viewDidLoad() override;
    void deleteBtnDidClick();
    void sureButtonDidClick();
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;

    // PickPassengersInfoViewDelegate
    void pickPassengersInfoView(PickPassengersInfoView* row) override;
    // ProprtyLocationPickViewDelegate
    void proprtyLocationPickView(ProprtyLocationPickView* picker,
                                 const std::shared_ptr<ProvinceCityModel>& model) override;
    // UITextFieldDelegate
    void textFieldDidEndEditing(UITextField* textField) override;
    bool shouldChangeCharactersInRange(UITextField* textField, NSRange range, const std::string& string) override;

private:
    void setupUI();
    void addressChanged();

    std::weak_ptr<HousingInformationViewControllerDelegate> m_delegate;
    std::shared_ptr<ProvinceCityModel> m_model;
    bool m_isEdting = false;
    std::shared_ptr<ProvinceCityModel> m_innerModel;
    std::shared_ptr<PickPassengersInfoView> m_propertyLocationView;
    std::shared_ptr<EditingPassengersInfoView> m_editingView;
    std::shared_ptr<UIButton> m_deleteBtn;
    std::shared_ptr<UIButton> m_sureButton;
    std::shared_ptr<ProprtyLocationPickView> m_picker;
};

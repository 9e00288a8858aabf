#pragma once

#include "app/PlaceholderViewController.h"
#include "orderform/HousingInformationViewControllerDelegate.h"
#include "orderform/ProvinceCityModel.h"

#include <memory>

// The property-location screen; a placeholder that keeps what the order form hands over until
// the screen is built.
class HousingInformationViewController : public PlaceholderViewController {
public:
    HousingInformationViewController() : PlaceholderViewController("房屋信息") {}
    const char* typeName() const override { return "HousingInformationViewController"; }

    void setDelegate(std::weak_ptr<HousingInformationViewControllerDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }
    // The order's current location; null when none has been given.
    void setModel(std::shared_ptr<ProvinceCityModel> model) { m_model = std::move(model); }
    const std::shared_ptr<ProvinceCityModel>& model() const { return m_model; }
    void setIsEdting(bool editing) { m_isEdting = editing; }
    bool isEdting() const { return m_isEdting; }

protected:
    std::weak_ptr<HousingInformationViewControllerDelegate> m_delegate;
    std::shared_ptr<ProvinceCityModel> m_model;
    bool m_isEdting = false;
};

/*
 * Lets the property screen report its confirmed location; the call comes after region and street
 * address passed their checks and before the screen is popped.
 */
#pragma once

#include "orderform/ProvinceCityModel.h"

#include <memory>

class HousingInformationViewController;

// Receives the property location confirmed on the property screen.
class HousingInformationViewControllerDelegate {
public:
    virtual ~HousingInformationViewControllerDelegate() = default;
    virtual void housingInformationViewController(HousingInformationViewController* controller,
                                                  const std::shared_ptr<ProvinceCityModel>& propertyLoctionModel) = 0;
};

#pragma once

#include "orderform/InsuredModel.h"

#include <memory>
#include <vector>

// Receives the insured persons ticked on the insured-person chooser, in list order.
class GuaranteeInsuredViewControllerDelegate {
public:
    virtual ~GuaranteeInsuredViewControllerDelegate() = default;
    virtual void selectInsuranceArray(const std::vector<std::shared_ptr<InsuredModel>>& /*insured*/) {}
};

#pragma once

#include "orderform/InsuredModel.h"

// Receives the person saved on the insured person form: after a change (`isEdit`) or an addition.
class GuaranteeAddInsuredViewControllerDelegate {
public:
    virtual ~GuaranteeAddInsuredViewControllerDelegate() = default;
    virtual void reloadInsuredArrayWithModel(const InsuredModel& /*model*/, bool /*isEdit*/) {}
};

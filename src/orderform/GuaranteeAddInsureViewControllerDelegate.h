#pragma once

#include "orderform/InsuredModel.h"
#include "orderform/PolicyHolder.h"

#include <memory>
#include <vector>

// Receives the policy holder accepted on the holder form (and the order form's own holder request).
class GuaranteeAddInsureViewControllerDelegate {
public:
    virtual ~GuaranteeAddInsureViewControllerDelegate() = default;
    virtual void reloadInsuredInfoDic(const PolicyHolder& /*holder*/,
                                      const std::vector<std::shared_ptr<InsuredModel>>& /*insuredArr*/)
    {
    }
};

#pragma once

#include "orderform/InsuredModel.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

// Receives the policy holder saved on the holder form (and the order form's own holder request).
class GuaranteeAddInsureViewControllerDelegate {
public:
    virtual ~GuaranteeAddInsureViewControllerDelegate() = default;
    virtual void reloadInsuredInfoDic(const nlohmann::json& /*insuredInfoDic*/,
                                      const std::vector<std::shared_ptr<InsuredModel>>& /*insuredArr*/)
    {
    }
};

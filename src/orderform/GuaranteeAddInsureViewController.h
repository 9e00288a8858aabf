#pragma once

#include "app/PlaceholderViewController.h"
#include "orderform/GuaranteeAddInsureViewControllerDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>

// The policy holder form; a placeholder that keeps what the order form hands over until the form
// is built. The holder dictionary is the order form's own object, so what the form writes into it
// is seen by the order form at once.
class GuaranteeAddInsureViewController : public PlaceholderViewController {
public:
    GuaranteeAddInsureViewController() : PlaceholderViewController("投保人信息") {}
    const char* typeName() const override { return "GuaranteeAddInsureViewController"; }

    void setInsuranceDic(std::shared_ptr<nlohmann::json> insuranceDic) { m_insuranceDic = std::move(insuranceDic); }
    const std::shared_ptr<nlohmann::json>& insuranceDic() const { return m_insuranceDic; }
    void setCanEdit(bool canEdit) { m_canEdit = canEdit; }
    bool canEdit() const { return m_canEdit; }
    // true: a private holder; false: a company.
    void setInsuredType(bool person) { m_insuredType = person; }
    bool insuredType() const { return m_insuredType; }
    void setDelegate(std::weak_ptr<GuaranteeAddInsureViewControllerDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }

protected:
    std::shared_ptr<nlohmann::json> m_insuranceDic;
    bool m_canEdit = false;
    bool m_insuredType = true;
    std::weak_ptr<GuaranteeAddInsureViewControllerDelegate> m_delegate;
};

#pragma once

#include "app/PlaceholderViewController.h"
#include "catalogue/InsuredModel.h"
#include "orderform/GuaranteeInsuredViewControllerDelegate.h"

#include <memory>
#include <string>
#include <vector>

// The insured-person chooser; a placeholder that keeps what the order form hands over until the
// chooser is built.
class GuaranteeInsuredViewController : public PlaceholderViewController {
public:
    GuaranteeInsuredViewController() : PlaceholderViewController("被保险人信息") {}
    const char* typeName() const override { return "GuaranteeInsuredViewController"; }

    void setDelegate(std::weak_ptr<GuaranteeInsuredViewControllerDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }
    void setCanEdit(bool canEdit) { m_canEdit = canEdit; }
    bool canEdit() const { return m_canEdit; }
    // true: one person at most; false: several, with select-all.
    void setInsuranceType(bool single) { m_insuranceType = single; }
    bool insuranceType() const { return m_insuranceType; }
    void setSelectArray(std::vector<std::shared_ptr<InsuredModel>> selected) { m_selectArray = std::move(selected); }
    const std::vector<std::shared_ptr<InsuredModel>>& selectArray() const { return m_selectArray; }
    void setPolicyNo(const std::string& policyNo) { m_policyNo = policyNo; }
    const std::string& policyNo() const { return m_policyNo; }
    void setIsShowPassport(bool show) { m_isShowPassport = show; }
    bool isShowPassport() const { return m_isShowPassport; }

protected:
    std::weak_ptr<GuaranteeInsuredViewControllerDelegate> m_delegate;
    bool m_canEdit = false;
    bool m_insuranceType = false;
    std::vector<std::shared_ptr<InsuredModel>> m_selectArray;
    std::string m_policyNo;
    bool m_isShowPassport = false;
};

#pragma once

#include "app/PlaceholderViewController.h"
#include "catalogue/InsuranceDetailModel.h"

#include <optional>
#include <string>

// The insurance order form; a placeholder that keeps what the product detail hands over until the
// order form is built.
class GuaranteeOrderViewController : public PlaceholderViewController {
public:
    static constexpr long kNewOrderType = 3;

    explicit GuaranteeOrderViewController(long orderType = kNewOrderType);
    const char* typeName() const override { return "GuaranteeOrderViewController"; }

    long orderType() const { return m_orderType; }
    const std::string& haveYi() const { return m_haveYi; }
    void setHaveYi(const std::string& haveYi) { m_haveYi = haveYi; }
    const std::optional<InsuranceDetailModel>& insuranceModel() const { return m_insuranceModel; }
    void setInsuranceModel(const InsuranceDetailModel& model) { m_insuranceModel = model; }
    const std::string& planId() const { return m_planId; }
    void setPlanId(const std::string& planId) { m_planId = planId; }
    const std::string& planName() const { return m_planName; }
    void setPlanName(const std::string& planName) { m_planName = planName; }

protected:
    std::string caption() const override;

private:
    long m_orderType;
    std::string m_haveYi;
    std::optional<InsuranceDetailModel> m_insuranceModel;
    std::string m_planId;
    std::string m_planName;
};

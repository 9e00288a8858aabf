#pragma once

#include "app/PlaceholderViewController.h"
#include "catalogue/InsuranceDetailModel.h"
#include "orderform/GuaranteeOrderViewControllerDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// The order form's seven order types.
enum GuaranteeOrderType : long {
    GuaranteeOrderTypePaidDetail = 0,
    GuaranteeOrderTypeUnpaidDetail = 1,
    GuaranteeOrderTypeSurrenderedDetail = 2,
    GuaranteeOrderTypeNew = 3,
    GuaranteeOrderTypeModify = 4,
    GuaranteeOrderTypePreview = 5,
    GuaranteeOrderTypeBuyAgain = 6,
};

// The insurance order form; a placeholder that keeps what its openers hand over until the order
// form is built.
class GuaranteeOrderViewController : public PlaceholderViewController {
public:
    static constexpr long kNewOrderType = GuaranteeOrderTypeNew;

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
    // An existing order shown from the order list: the card and bar show the order's own price.
    bool isOrderCenter() const { return m_isOrderCenter; }
    void setIsOrderCenter(bool isOrderCenter) { m_isOrderCenter = isOrderCenter; }
    // Fills the form from an order's raw detail record.
    void guaranteeOrderInfoDictionary(const nlohmann::json& record) { m_orderRecord = record; }
    const nlohmann::json& orderRecord() const { return m_orderRecord; }
    void setDelegate(std::weak_ptr<GuaranteeOrderViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<GuaranteeOrderViewControllerDelegate> delegate() const { return m_delegate.lock(); }

protected:
    std::string caption() const override;

private:
    long m_orderType;
    std::string m_haveYi;
    std::optional<InsuranceDetailModel> m_insuranceModel;
    std::string m_planId;
    std::string m_planName;
    bool m_isOrderCenter = false;
    nlohmann::json m_orderRecord;
    std::weak_ptr<GuaranteeOrderViewControllerDelegate> m_delegate;
};

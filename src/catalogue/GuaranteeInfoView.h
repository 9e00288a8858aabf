/*
 * Keeps the values and views that belong to one product card, where each setter replaces one of
 * them and leaves the rest, the layout and the subviews alone.
 */
#pragma once

#include "UIView.h"
#include "catalogue/GuaranteeModel.h"
#include "catalogue/InsuranceDetailModel.h"
#include "common/Money.h"

#include <memory>
#include <optional>

// A declaration is enough here, since the class is used only through shared_ptr.
class InsuranceImageView;

// A product card's holder of a summary, a detail, a price, a back view and a picture view; it shows
// nothing by itself.
class GuaranteeInfoView : public UIView {
public:
    static std::shared_ptr<GuaranteeInfoView> create(CGRect frame);
    explicit GuaranteeInfoView(CGRect frame);

    const std::optional<GuaranteeModel>& model() const { return m_model; }
    void setModel(const GuaranteeModel& model) { m_model = model; }
    const std::optional<InsuranceDetailModel>& detailModel() const { return m_detailModel; }
    void setDetailModel(const InsuranceDetailModel& detailModel) { m_detailModel = detailModel; }
    Money price() const { return m_price; }
    void setPrice(Money price) { m_price = price; }
    const std::shared_ptr<UIView>& backView() const { return m_backView; }
    void setBackView(std::shared_ptr<UIView> backView) { m_backView = std::move(backView); }
    const std::shared_ptr<InsuranceImageView>& insuranceImageView() const { return m_insuranceImageView; }
    void setInsuranceImageView(std::shared_ptr<InsuranceImageView> view) { m_insuranceImageView = std::move(view); }

private:
    // Empty until setModel runs. The setter takes a plain model, so a value once set can be
    // replaced but not cleared.
    std::optional<GuaranteeModel> m_model;
    std::optional<InsuranceDetailModel> m_detailModel;
    Money m_price;
    // Shared with whoever made it and null until set; storing it does not add it as a subview.
    std::shared_ptr<UIView> m_backView;
    std::shared_ptr<InsuranceImageView> m_insuranceImageView;
};

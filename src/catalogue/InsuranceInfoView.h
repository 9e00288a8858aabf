#pragma once

#include "UIView.h"
#include "catalogue/GuaranteeModel.h"
#include "catalogue/InsuranceDetailModel.h"
#include "common/Money.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class InsuranceImageView;
class UIColor;
class UILabel;

// The product card: the picture with its type caption on the left, then the product's name, its
// specialty text and two short lines under it whose texts depend on where the card is shown.
class InsuranceInfoView : public UIView {
public:
    static std::shared_ptr<InsuranceInfoView> create(CGRect frame);
    explicit InsuranceInfoView(CGRect frame);

    // List texts: starting price (none without a readable price) and sales.
    void setModel(const GuaranteeModel& model);
    // Detail texts: the policy form and the first plan's first price.
    void setDetailModel(const InsuranceDetailModel& detailModel);
    // "价格:12.50" on the right line.
    void setPriceLabelWithPrice(Money price);
    // The price per period ("元") or, for one day or less, per day ("元/天"); without a price the
    // line is left out, as the list card leaves out a price it cannot read.
    void setPriceLabelWithPrice(std::optional<Money> price, double days);
    // The plan's price on the right line: its first fee tier's, per its days.
    void showPlanPrice(const InsuranceDetailPlanModel& plan);
    void showOrderSetPrice(Money price, long copies);
    // Adds one number line under the name: the policy number, or the order number.
    void addOrderNum(const std::string& number, bool iseanorde);
    // Sets `price` and the right line from the plan's fee tier that covers `days`.
    void selectPlanWithPlanId(const std::string& planId, int64_t days);

    // The text a price shows: whole amounts without decimals, others as far as their cents go
    // (35.8 stays 35.8), and amounts of one or less with two decimals.
    static std::string priceText(Money price);

    const std::optional<GuaranteeModel>& model() const { return m_model; }
    Money price() const { return m_price; }
    const std::shared_ptr<UIView>& backView() const { return m_backView; }
    const std::shared_ptr<InsuranceImageView>& insuranceImageView() const { return m_insuranceImageView; }
    const std::shared_ptr<UILabel>& programLabel() const { return m_programLabel; }
    const std::shared_ptr<UILabel>& insuranceInfoLabel() const { return m_insuranceInfoLabel; }
    const std::shared_ptr<UILabel>& insurancePriceLabel() const { return m_insurancePriceLabel; }
    const std::shared_ptr<UILabel>& salesLabel() const { return m_salesLabel; }

private:
    void setupSubviews();
    std::shared_ptr<UILabel> labelWithFrame(CGRect frame, const UIColor& textColor, int fontSize);
    void fitPriceLine();
    void fitSalesLine();
    CGRect placeBottomLine();
    // A label text whose leading `prefix` is grey and the rest in the label's colour.
    static void setTwoToneText(UILabel& label, const std::string& prefix, const std::string& rest);

    std::optional<GuaranteeModel> m_model;
    // The detail's plans, with what prices them only: their pages may be megabytes.
    std::vector<InsuranceDetailPlanModel> m_pricedPlans;
    Money m_price;
    std::shared_ptr<UIView> m_backView;
    std::shared_ptr<InsuranceImageView> m_insuranceImageView;
    std::shared_ptr<UILabel> m_programLabel;
    std::shared_ptr<UILabel> m_insuranceInfoLabel;
    std::shared_ptr<UILabel> m_insurancePriceLabel;
    std::shared_ptr<UILabel> m_salesLabel;
    std::shared_ptr<UILabel> m_orderNumLabel;
};

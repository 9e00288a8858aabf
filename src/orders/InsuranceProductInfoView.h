#pragma once

#include "UIView.h"
#include "orderform/InsurancePaymentRequest.h"

#include <memory>

class InsuranceImageView;
class UILabel;

// The product card of one order on the payment screen: the picture with the product type as its
// caption, the name, the policy form, the number of insured persons and copies, and the total.
class InsuranceProductInfoView : public UIView {
public:
    static std::shared_ptr<InsuranceProductInfoView> create(CGRect frame);
    explicit InsuranceProductInfoView(CGRect frame);

    void setPayment(const InsurancePaymentRequest& payment);

    const std::shared_ptr<InsuranceImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UILabel>& formLabel() const { return m_formLabel; }
    const std::shared_ptr<UILabel>& peopleAmountLabel() const { return m_peopleAmountLabel; }
    const std::shared_ptr<UILabel>& orderNumLabel() const { return m_orderNumLabel; }
    const std::shared_ptr<UILabel>& priceLabel() const { return m_priceLabel; }

private:
    std::shared_ptr<InsuranceImageView> m_imageView;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<UILabel> m_formLabel;
    std::shared_ptr<UILabel> m_peopleAmountLabel;
    std::shared_ptr<UILabel> m_orderNumLabel;
    std::shared_ptr<UILabel> m_priceLabel;
};

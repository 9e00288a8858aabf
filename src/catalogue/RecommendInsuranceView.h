#pragma once

#include "UIView.h"

#include <memory>
#include <string>

class InsuranceImageView;
class UILabel;

// The product card of the recommendation rows: picture on top, then name, a two-line specialty and
// the starting price at the lower right.
class RecommendInsuranceView : public UIView {
public:
    static constexpr double kHeight = 242;
    static constexpr double kDetailLineSpacing = 5;

    static std::shared_ptr<RecommendInsuranceView> create(CGRect frame);
    explicit RecommendInsuranceView(CGRect frame);

    const std::shared_ptr<InsuranceImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UILabel>& detailLabel() const { return m_detailLabel; }
    const std::shared_ptr<UILabel>& priceLabel() const { return m_priceLabel; }
    // The specialty with 5 points between its lines, the label sized to the text within the
    // card's width and two lines (a one-line text sits right under the name).
    void setDetailText(const std::string& text);

private:
    void setupUI();

    std::shared_ptr<InsuranceImageView> m_imageView;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<UILabel> m_detailLabel;
    std::shared_ptr<UILabel> m_priceLabel;
    double m_detailHeight = 0; // two lines with their spacing
};

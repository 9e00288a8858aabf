#pragma once

#include "UITableViewCell.h"

#include <memory>
#include <string>

class PickPassengersInfoView;

// The refund form's "退票原因" line: the chosen reason, or "请选择退票原因"; a tap goes to the form.
class TripOrderRefundResonCell : public UITableViewCell {
public:
    static constexpr const char* kIdentifier = "TripOrderRefundResonCellId";
    static constexpr const char* kNoReasonText = "请选择退票原因";
    TripOrderRefundResonCell(UITableViewCellStyle style, std::string reuseIdentifier);

    void layoutSubviews() override;
    const std::shared_ptr<PickPassengersInfoView>& resonView() const { return m_resonView; }

private:
    std::shared_ptr<PickPassengersInfoView> m_resonView;
};

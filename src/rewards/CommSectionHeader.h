#pragma once

#include "UIView.h"

#include <memory>
#include <optional>
#include <string>

class UILabel;

// A month's header in the record list: the month's label followed by the kind's ("支出:", "退款:",
// "积分:"). Set the kind first, then the month.
class CommSectionHeader : public UIView {
public:
    static std::shared_ptr<CommSectionHeader> initWithFrame(CGRect frame);
    explicit CommSectionHeader(CGRect frame);

    void setType(long type);
    // A month without a label leaves the kind's label alone.
    void setMonth(const std::optional<std::string>& month);
    void layoutSubviews() override;

    const std::shared_ptr<UILabel>& headaerLabel() const { return m_headaerLabel; }

private:
    void setupUI();

    long m_type = 0;
    std::shared_ptr<UILabel> m_headaerLabel;
};

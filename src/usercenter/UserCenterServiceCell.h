#pragma once

#include "UITableViewCell.h"

#include <memory>
#include <string>

class UIImageView;
class UILabel;

// The customer-service row: icon, title and the service telephone number at the right. The table
// places the call when the row is tapped.
class UserCenterServiceCell : public UITableViewCell {
public:
    UserCenterServiceCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    void layoutSubviews() override;

    const std::shared_ptr<UIImageView>& iconImageView() const { return m_iconImageView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& rightPhone() const { return m_rightPhone; }

private:
    std::shared_ptr<UIImageView> m_iconImageView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_rightPhone;
};

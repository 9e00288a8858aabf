#pragma once

#include "UITableViewCell.h"

#include <memory>
#include <string>

class UIImageView;
class UILabel;

// The avatar row of the profile: the title on the left, the round avatar before the right arrow.
class PersonalHeaderInfoCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "PersonalHeaderInfoCell";

    PersonalHeaderInfoCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<UILabel>& letfLabel() const { return m_letfLabel; }
    const std::shared_ptr<UIImageView>& iconImageView() const { return m_iconImageView; }
    // Loads the avatar from a stored path or a full "http" address; the placeholder when blank.
    void setAvatar(const std::string& path);

    void layoutSubviews() override;

private:
    std::shared_ptr<UILabel> m_letfLabel;
    std::shared_ptr<UIImageView> m_iconImageView;
    std::shared_ptr<UIImageView> m_rightImageView;
};

#pragma once

#include "UITableViewCell.h"

#include <memory>
#include <string>

class UIImageView;
class UILabel;

// A profile row: the title on the left, the value right-aligned before the right arrow (which
// setIsHiddenCrow hides). Titles and values use a font scaled with the screen height.
class PersonalInfoCommonCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "PersonalInfoCommonCell";

    PersonalInfoCommonCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<UILabel>& letfLabel() const { return m_letfLabel; }
    const std::shared_ptr<UILabel>& rightLabel() const { return m_rightLabel; }
    const std::shared_ptr<UIImageView>& rightImageView() const { return m_rightImageView; }
    bool isHiddenCrow() const { return m_isHiddenCrow; }
    void setIsHiddenCrow(bool hidden);

    void layoutSubviews() override;

private:
    std::shared_ptr<UILabel> m_letfLabel;
    std::shared_ptr<UILabel> m_rightLabel;
    std::shared_ptr<UIImageView> m_rightImageView;
    bool m_isHiddenCrow = false;
};

/*
 * Declares a table cell that is filled through setChannel after it is created or reused, and that
 * places its own subviews on layout.
 */
#pragma once

#include "UITableViewCell.h"

#include <memory>
#include <string>

class UIImageView;
class UILabel;

// One payment channel of the trip payment screen: its icon, its name and a chevron.
class CommonChosePayCell : public UITableViewCell {
public:
    static constexpr const char* kIdentifier = "commonChoosPayCell";
    CommonChosePayCell(UITableViewCellStyle style, std::string reuseIdentifier);

    // Replaces the icon and the name together, so nothing of a reused row's previous channel
    // stays.
    void setChannel(const std::string& iconName, const std::string& title);
    void layoutSubviews() override;

    const std::shared_ptr<UIImageView>& iconImageView() const { return m_iconImageView; }
    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }

private:
    void setUpUI();

    std::shared_ptr<UIImageView> m_iconImageView;
    std::shared_ptr<UILabel> m_nameLabel;
    // Has no accessor, as its image is the same for every channel.
    std::shared_ptr<UIImageView> m_crowImageView;
};

#pragma once

#include "UITableViewCell.h"

#include <memory>
#include <string>

class UIImageView;
class UILabel;

// A plain User centre row: icon, title and the right arrow (hidden on the wallet row).
class UserCenterCommonCell : public UITableViewCell {
public:
    UserCenterCommonCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    void layoutSubviews() override;

    const std::shared_ptr<UIImageView>& iconImageView() const { return m_iconImageView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UIImageView>& rightImageView() const { return m_rightImageView; }

    // The card inset of the menu table and the icon's and title's places in a row of height H, shared
    // by the menu's cells.
    static double cardInset();
    static CGRect iconFrame(double rowHeight);
    static CGRect titleFrame(double rowHeight);
    static std::shared_ptr<UILabel> makeTitleLabel(const std::string& text);

private:
    std::shared_ptr<UIImageView> m_iconImageView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIImageView> m_rightImageView;
};

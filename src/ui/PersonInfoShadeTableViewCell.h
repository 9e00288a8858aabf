#pragma once

#include "UITableViewCell.h"

#include <memory>
#include <string>

class UILabel;

// A row of the pop-up list: a centred text and a thin line along the bottom.
class PersonInfoShadeTableViewCell : public UITableViewCell {
public:
    static std::shared_ptr<PersonInfoShadeTableViewCell> create(const std::string& reuseIdentifier);
    explicit PersonInfoShadeTableViewCell(const std::string& reuseIdentifier);

    const std::shared_ptr<UILabel>& chooseLabel() const { return m_chooseLabel; }
    const std::shared_ptr<UIView>& lineView() const { return m_lineView; }

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<UILabel> m_chooseLabel;
    std::shared_ptr<UIView> m_lineView;
};

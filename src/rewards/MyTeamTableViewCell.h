#pragma once

#include "UITableViewCell.h"

#include <memory>
#include <string>

class UILabel;

// One member of the referral team: the name, then the tour-guide card number.
class MyTeamTableViewCell : public UITableViewCell {
public:
    MyTeamTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<UILabel>& titleLab() const { return m_titleLab; }
    const std::shared_ptr<UILabel>& detailLab() const { return m_detailLab; }

private:
    std::shared_ptr<UILabel> m_titleLab;
    std::shared_ptr<UILabel> m_detailLab;
};

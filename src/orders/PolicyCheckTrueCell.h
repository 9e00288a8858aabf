#pragma once

#include "UITableViewCell.h"

#include <memory>

class UILabel;

// One row of the policy check's result: a caption and its value.
class PolicyCheckTrueCell : public UITableViewCell {
public:
    static constexpr const char* kIdentifier = "tureOrcell";
    PolicyCheckTrueCell(UITableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<UILabel>& titleLab() const { return m_titleLab; }
    const std::shared_ptr<UILabel>& detailLab() const { return m_detailLab; }

private:
    std::shared_ptr<UILabel> m_titleLab;
    std::shared_ptr<UILabel> m_detailLab;
};

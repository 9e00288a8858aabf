#pragma once

#include "UITableViewCell.h"

#include <memory>

class UILabel;

// The "查看更多" row: a lighter rounded bar across the row. Once the list has no more pages it says
// so, as the list footers do.
class GuaranteeQueryMoreTableViewCell : public UITableViewCell {
public:
    GuaranteeQueryMoreTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    void setNoMoreData(bool noMoreData);
    const std::shared_ptr<UILabel>& moreLabel() const { return m_label; }

private:
    std::shared_ptr<UILabel> m_label;
};

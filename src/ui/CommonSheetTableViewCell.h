#pragma once

#include "UITableViewCell.h"

#include <memory>
#include <string>

class UILabel;

// A row of the bottom sheet: a centred text over the row's top x(40) points and a line under it.
class CommonSheetTableViewCell : public UITableViewCell {
public:
    static std::shared_ptr<CommonSheetTableViewCell> create(const std::string& reuseIdentifier);
    explicit CommonSheetTableViewCell(const std::string& reuseIdentifier);

    const std::shared_ptr<UILabel>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<UIView>& lineView() const { return m_lineView; }

    void prepareForReuse() override;

private:
    std::shared_ptr<UILabel> m_contentLabel;
    std::shared_ptr<UIView> m_lineView;
};

#pragma once

#include "UITableViewCell.h"

#include <memory>
#include <string>

class UILabel;

// A city row of the picker: the name and a one-point separator under it.
class CitySelectTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kIdentifier = "cityselectCellIdentifier";
    static std::shared_ptr<CitySelectTableViewCell> create();
    CitySelectTableViewCell();

    const std::shared_ptr<UILabel>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<UIView>& cellLine() const { return m_cellLine; }

private:
    void layoutCityRow();
    std::shared_ptr<UILabel> m_contentLabel;
    std::shared_ptr<UIView> m_cellLine;
};

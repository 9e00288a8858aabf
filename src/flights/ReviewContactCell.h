/*
 * Declares a cell that gets its rows and contact label from one fill call after construction, and
 * whose static height function takes the same passenger list.
 */
#pragma once

#include "usercenter/CommonVisitorInfoModel.h"

#include "UITableViewCell.h"

#include <memory>
#include <string>
#include <vector>

class UILabel;

// An existing order's passengers, each with a round avatar, and its contact number, read-only.
class ReviewContactCell : public UITableViewCell {
public:
    static constexpr const char* kIdentifier = "reViewTicketcell";
    ReviewContactCell(UITableViewCellStyle style, std::string reuseIdentifier);

    void addContactViewWithContactArr(const std::vector<CommonVisitorInfoModel>& passengers);
    static double getCellHeightWithContactArr(const std::vector<CommonVisitorInfoModel>& passengers);
    const std::shared_ptr<UILabel>& contactField() const { return m_contactField; }

private:
    // Null until addContactViewWithContactArr has run.
    std::shared_ptr<UILabel> m_contactField;
};

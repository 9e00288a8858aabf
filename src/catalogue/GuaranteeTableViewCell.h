#pragma once

#include "UITableViewCell.h"
#include "catalogue/GuaranteeModel.h"

// The list cell holding one product card; a plain placeholder (name, specialty and price) until
// the catalogue builds the card.
class GuaranteeTableViewCell : public UITableViewCell {
public:
    // The style is the cell's own; the parameter is there for the table's registered-class factory.
    GuaranteeTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    void setModel(const GuaranteeModel& model);
    const char* typeName() const override { return "GuaranteeTableViewCell"; }
};

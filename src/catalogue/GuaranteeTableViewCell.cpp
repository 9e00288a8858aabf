#include "catalogue/GuaranteeTableViewCell.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"

GuaranteeTableViewCell::GuaranteeTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Subtitle, reuseIdentifier)
{
    (void)style;
}

void GuaranteeTableViewCell::setModel(const GuaranteeModel& model)
{
    textLabel()->setText(model.productname.value_or(""));
    textLabel()->setFont(UIFont::systemFontOfSize(16));
    textLabel()->setTextColor(UIColor::rgb(63, 63, 63));
    std::string detail = model.productspecialty.value_or("");
    if (model.price)
        detail += (detail.empty() ? "" : "  ") + std::string("¥") + *model.price + "起";
    detailTextLabel()->setText(detail);
    detailTextLabel()->setTextColor(UIColor::rgb(119, 119, 119));
}

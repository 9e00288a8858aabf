/*
 * Builds a city row for a height of x(40), which the table has to supply, and leaves the text and
 * the separator's visibility to its user.
 */
#include "flights/CitySelectTableViewCell.h"

#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;

std::shared_ptr<CitySelectTableViewCell> CitySelectTableViewCell::create()
{
    auto cell = std::make_shared<CitySelectTableViewCell>();
    cell->layoutCityRow();
    return cell;
}

CitySelectTableViewCell::CitySelectTableViewCell() : UITableViewCell(UITableViewCellStyle::Default, kIdentifier) {}

void CitySelectTableViewCell::layoutCityRow()
{
    const double W = DesignSpace::screenWidth();
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    m_contentLabel =
        ViewFactory::label(CGRectMake(x(10), 0, W - x(10), x(40)),
                           LabelStyle{ViewFactory::font(14), Palette::textMain(), NSTextAlignment::Left, 1});
    contentView()->addSubview(m_contentLabel);
    // Ends exactly on the row's lower edge; a new row height has to be set here, in the label and
    // in the picker's heightForRowAtIndexPath.
    m_cellLine = UIView::create(CGRectMake(x(10), x(40) - 1, W - x(10), 1));
    m_cellLine->setBackgroundColor(Palette::lineGrey());
    contentView()->addSubview(m_cellLine);
}

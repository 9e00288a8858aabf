/*
 * Lays out a result row as two labels side by side, the caption in the default colour and the
 * value in the main text colour.
 */
#include "orders/PolicyCheckTrueCell.h"

#include "UIFont.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

PolicyCheckTrueCell::PolicyCheckTrueCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    using DesignSpace::x;
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    // Must equal the row height that SweepGuaranteeViewController returns, y(40), or the labels no
    // longer fill the row.
    const double height = DesignSpace::y(40);
    m_titleLab = UILabel::create(CGRectMake(x(23), 0, x(110), height));
    m_titleLab->setFont(UIFont::systemFontOfSize(14));
    contentView()->addSubview(m_titleLab);
    m_detailLab = UILabel::create(CGRectMake(x(135), 0, x(225), height));
    m_detailLab->setFont(UIFont::systemFontOfSize(14));
    m_detailLab->setTextColor(Palette::textMain());
    contentView()->addSubview(m_detailLab);
}

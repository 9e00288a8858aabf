/*
 * Lays out one sheet row as a centred label with a one-point line along its bottom edge, and
 * restores its changeable looks before the cell is used again.
 */
#include "ui/CommonSheetTableViewCell.h"

#include "UIFont.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

std::shared_ptr<CommonSheetTableViewCell> CommonSheetTableViewCell::create(const std::string& reuseIdentifier)
{
    return std::make_shared<CommonSheetTableViewCell>(reuseIdentifier);
}

CommonSheetTableViewCell::CommonSheetTableViewCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    const double W = DesignSpace::screenWidth();
    // CommonSheetView uses the same x(40) for its row height; change them together, or label and
    // line no longer fit the row.
    const double rowHeight = DesignSpace::x(40);
    m_contentLabel = UILabel::create(CGRectMake(0, 0, W, rowHeight));
    m_contentLabel->setTextAlignment(NSTextAlignment::Center);
    m_contentLabel->setTextColor(Palette::textMain());
    m_contentLabel->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(16)));
    contentView()->addSubview(m_contentLabel);
    m_lineView = UIView::create(CGRectMake(0, rowHeight - 1, W, 1));
    m_lineView->setBackgroundColor(Palette::lineGrey());
    contentView()->addSubview(m_lineView);
}

void CommonSheetTableViewCell::prepareForReuse()
{
    UITableViewCell::prepareForReuse();
    // Undoes the highlight colour and the hidden line that the sheet sets for particular rows. The
    // text is left, since the sheet sets it for each row it hands out.
    m_contentLabel->setTextColor(Palette::textMain());
    m_lineView->setHidden(false);
}

/*
 * Builds a list row whose label and line are created once and kept across reuse. prepareForReuse
 * restores the label's colour, and layoutSubviews places both parts using the screen's width and
 * the cell's height.
 */
#include "ui/PersonInfoShadeTableViewCell.h"

#include "UIFont.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

std::shared_ptr<PersonInfoShadeTableViewCell> PersonInfoShadeTableViewCell::create(const std::string& reuseIdentifier)
{
    return std::make_shared<PersonInfoShadeTableViewCell>(reuseIdentifier);
}

PersonInfoShadeTableViewCell::PersonInfoShadeTableViewCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    m_chooseLabel = UILabel::create();
    m_chooseLabel->setTextAlignment(NSTextAlignment::Center);
    m_chooseLabel->setTextColor(Palette::textMain());
    m_chooseLabel->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(15)));
    contentView()->addSubview(m_chooseLabel);
    m_lineView = UIView::create();
    m_lineView->setBackgroundColor(Palette::separatorGrey());
    contentView()->addSubview(m_lineView);
}

void PersonInfoShadeTableViewCell::prepareForReuse()
{
    UITableViewCell::prepareForReuse();
    // Callers can recolour the label through chooseLabel(), and without this reset the colour
    // would carry over to another row. The text is not cleared, so it must be set each time the
    // cell is filled.
    m_chooseLabel->setTextColor(Palette::textMain());
}

void PersonInfoShadeTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const double W = DesignSpace::screenWidth();
    const double h = bounds().size.height;
    // On a 667-point-high screen, a row 50 high puts the label at (50 - 20) / 2 = 15.
    m_chooseLabel->setFrame(CGRectMake(0, (h - DesignSpace::y(20)) / 2, W, DesignSpace::y(20)));
    // The line straddles the bottom edge: for a height of 50 it runs from 49.75 to 50.25.
    m_lineView->setFrame(CGRectMake(0, h - 0.25, W, 0.5));
}

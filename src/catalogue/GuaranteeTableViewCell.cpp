/*
 * Lays out a list row once, in the constructor, as a product card with a line below it; setModel
 * then only refills the card, so a reused cell keeps its views.
 */
#include "catalogue/GuaranteeTableViewCell.h"

#include "UIColor.h"
#include "UIScreen.h"
#include "catalogue/InsuranceInfoView.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::x;

GuaranteeTableViewCell::GuaranteeTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    setBackgroundColor(UIColor::clearColor());
    contentView()->setBackgroundColor(UIColor::clearColor());
    m_insuranceInfoView = InsuranceInfoView::create(CGRectMake(0, x(8), W, x(112)));
    m_insuranceInfoView->backView()->setAlpha(0.9);
    contentView()->addSubview(m_insuranceInfoView);
    // At scale 1 the line sits at 8 + 112 + 8 = 128 and is one point high, so a row needs at least
    // 129 points to show it.
    m_lineview = UIView::create(CGRectMake(x(10), CGRectGetMaxY(m_insuranceInfoView->frame()) + x(8), W - x(20), 1));
    m_lineview->setBackgroundColor(Palette::separatorGrey());
    contentView()->addSubview(m_lineview);
}

void GuaranteeTableViewCell::setModel(const GuaranteeModel& model)
{
    m_model = model;
    m_insuranceInfoView->setModel(model);
}

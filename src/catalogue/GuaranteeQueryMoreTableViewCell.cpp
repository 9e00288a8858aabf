/*
 * Draws one centred, rounded label across a table row and switches its text between an offer to
 * load more and the notice that nothing is left.
 */
#include "catalogue/GuaranteeQueryMoreTableViewCell.h"

#include "RefreshFooter.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

GuaranteeQueryMoreTableViewCell::GuaranteeQueryMoreTableViewCell(UITableViewCellStyle style,
                                                                 const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    // Leaves 10 free on both sides, so a screen 375 wide gives a label of 355.
    m_label = UILabel::create(CGRectMake(10, 0, W - 20, 44));
    m_label->setText("查看更多");
    m_label->setTextColor(UIColor::whiteColor());
    m_label->setTextAlignment(NSTextAlignment::Center);
    m_label->setFont(UIFont::systemFontOfSize(14));
    m_label->setBackgroundColor(Palette::tagBlue());
    m_label->layer()->setCornerRadius(4);
    // Without clipping, the label's background would keep square corners despite the radius.
    m_label->setClipsToBounds(true);
    contentView()->addSubview(m_label);
}

void GuaranteeQueryMoreTableViewCell::setNoMoreData(bool noMoreData)
{
    // Sets the text in both cases, because a reused cell may still show the other one.
    m_label->setText(noMoreData ? RefreshFooter::kNoMoreDataText : "查看更多");
}

/*
 * Draws the insurance add-ons of a ticket order as blocks stacked in one table cell, and records
 * the user's choices. The form hands over a shared list, from which the cell rebuilds its views.
 * In edit mode a click finds its add-on by the button's tag, changes the mark in that same list
 * and then tells the form through changeTotalPrice. isEdit is read while the blocks are built, so
 * it must be set before the list is handed over.
 */
#include "flights/AirTicketGuaranteeCell.h"

#include "flights/TicketRowParts.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

namespace {
// The button of add-on i carries the tag 340 + i, and the click handler subtracts the base again:
// tag 342 is the third add-on.
constexpr long kChoiceTagBase = 340;
}

AirTicketGuaranteeCell::AirTicketGuaranteeCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

double AirTicketGuaranteeCell::getCellHeightWithContactArr(const std::vector<AirGuaranteeModel>& guarantees)
{
    // Must follow the offsets used in addGuaranteeViewWithGuaraArr(). For two add-ons the height
    // is 45 + 2 * 110 = 265 design units, and the second button ends at 125 + 110 + 25 = 260.
    return y(45) + y(110) * static_cast<double>(guarantees.size());
}

void AirTicketGuaranteeCell::layoutAllSubViews()
{
    contentView()->setBackgroundColor(UIColor::whiteColor());
    contentView()->addSubview(ViewFactory::label(CGRectMake(x(17), 0, x(200), y(40)),
                                                 ViewFactory::bodyLabel(Palette::textMain(), 14), "出行保障"));
    TicketRowParts::addLightLine(*contentView(), y(40));
}

void AirTicketGuaranteeCell::addGuaranteeViewWithGuaraArr(Guarantees guarantees)
{
    m_guaranteeArr = std::move(guarantees);
    // A copy of the list, because removing a view changes the children of contentView() during the
    // loop. Without the removal a reused cell would show old blocks under the new ones.
    const auto oldSubviews = contentView()->subviews();
    for (const auto& sub : oldSubviews)
        sub->removeFromSuperview();
    layoutAllSubViews();
    // With no list the cell still shows its title and line.
    if (!m_guaranteeArr)
        return;
    auto& content = *contentView();
    for (size_t i = 0; i < m_guaranteeArr->size(); ++i) {
        const auto& addOn = (*m_guaranteeArr)[i];
        const double step = y(110) * static_cast<double>(i);
        content.addSubview(ViewFactory::label(CGRectMake(x(15), y(55) + step, x(250), y(15)),
                                              ViewFactory::bodyLabel(Palette::textMain(), 14), addOn.productname));
        content.addSubview(ViewFactory::label(CGRectMake(x(270), y(55) + step, x(85), y(15)),
                                              ViewFactory::bodyLabel(Palette::priceRed(), 14, NSTextAlignment::Right),
                                              "￥" + addOn.price.shortText() + "/人"));
        auto description =
            ViewFactory::label(CGRectMake(x(15), y(85) + step, x(340), y(40)),
                               ViewFactory::bodyLabel(Palette::textSecondary(), 14), addOn.productspecialty);
        description->setNumberOfLines(0);
        content.addSubview(description);

        auto choice = UIButton::create(CGRectMake(x(260), y(125) + step, x(100), y(25)));
        choice->setTag(kChoiceTagBase + static_cast<long>(i));
        choice->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)));
        // Selected stands for a declined add-on.
        choice->setSelected(!addOn.isSelect);
        if (isEdit) {
            choice->setTitle("不购买保险", UIControlStateNormal);
            choice->setTitleColor(Palette::textMain(), UIControlStateNormal);
            choice->setImage(UIImage::imageNamed(addOn.isSelect ? "select_Guarantee" : "noselect_Guarantee"),
                             UIControlStateNormal);
            choice->addTarget(weakAction(this, &AirTicketGuaranteeCell::changeGuaranteeBtnClick),
                              UIControlEventTouchUpInside);
        } else {
            // On an existing order the mark reads the other way round: the form clears isSelect on
            // the add-on that was bought, so false gives the "已购买保险" title.
            choice->setTitle(addOn.isSelect ? "未购买保险" : "已购买保险", UIControlStateNormal);
            choice->setTitleColor(Palette::themeBlue(), UIControlStateNormal);
            choice->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Right);
            choice->setUserInteractionEnabled(false);
        }
        content.addSubview(choice);
    }
}

void AirTicketGuaranteeCell::changeGuaranteeBtnClick(UIButton* button)
{
    if (!button || !m_guaranteeArr)
        return;
    const long index = button->tag() - kChoiceTagBase;
    if (index < 0 || index >= static_cast<long>(m_guaranteeArr->size()))
        return;
    // A reference into the shared list, so the form sees the new mark without being handed
    // anything back.
    auto& addOn = (*m_guaranteeArr)[static_cast<size_t>(index)];
    // The button is flipped first and the mark is then derived from it as its opposite. A chosen
    // add-on has an unselected button; one click makes the button selected, isSelect false and the
    // image "noselect_Guarantee".
    button->setSelected(!button->isSelected());
    addOn.isSelect = !button->isSelected();
    button->setImage(UIImage::imageNamed(addOn.isSelect ? "select_Guarantee" : "noselect_Guarantee"),
                     UIControlStateNormal);
    // Called last, so that a total computed in the callback already counts the new choice.
    if (changeTotalPrice)
        changeTotalPrice();
}

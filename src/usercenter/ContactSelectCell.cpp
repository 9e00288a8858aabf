/*
 * Builds a passenger row with a check button and an edit button, and reports taps on either
 * through a weakly held delegate. Both actions find their row by climbing the view tree and pass
 * the index path last given to the cell. The check state lives in the button itself and changes
 * through one method, whether a tap or outside code asks for it.
 */
#include "usercenter/ContactSelectCell.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "common/NXText.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

#include <cmath>

using DesignSpace::x;

ContactSelectCell::ContactSelectCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    const double W = DesignSpace::screenWidth();
    m_selectBtn = UIButton::create(CGRectMake(x(15), x(15), x(28), x(28)));
    m_selectBtn->setImage(UIImage::imageNamed("select_Guarantee"), UIControlStateNormal);
    // The actions find their row through the view tree, so they hold no reference to it.
    m_selectBtn->addTarget(
        [](UIControl* sender) {
            auto* cell = owningCell(sender);
            if (!cell)
                return;
            // The new state is the opposite of the shown one. It is applied before the delegate is
            // told, so a delegate that refuses the choice can set the old state back from inside
            // its callback.
            const bool selected = !cell->m_selectBtn->isSelected();
            cell->changeBtnImageWothIsSelect(selected);
            if (auto delegate = cell->m_delegate.lock())
                delegate->selectContactAtIndexpath(cell->m_indexPath, selected);
        },
        UIControlEventTouchUpInside);
    contentView()->addSubview(m_selectBtn);

    auto editImage = UIImage::imageNamed("commonInfo_Edit");
    // Without the image, 18 by 18 still gives the button a frame that can be tapped.
    const CGSize editSize = editImage ? editImage->size() : CGSizeMake(18, 18);
    m_editButton = UIButton::create(
        CGRectMake(W - x(19) - editSize.width, (x(60) - editSize.height) / 2, editSize.width, editSize.height));
    m_editButton->setImage(editImage, UIControlStateNormal);
    m_editButton->addTarget(
        [](UIControl* sender) {
            if (auto* cell = owningCell(sender))
                if (auto delegate = cell->m_delegate.lock())
                    delegate->editVisitorInfoAtIndexPath(cell->m_indexPath);
        },
        UIControlEventTouchUpInside);
    contentView()->addSubview(m_editButton);

    const UIFont nameFont = UIFont::systemFontOfSize(14);
    // Text starts x(14) to the right of the check button, which ends at x(15) + x(28).
    const double left = x(15) + x(28) + x(14);
    const double lineHeight = std::ceil(nameFont.lineHeight());
    m_nameLabel = ViewFactory::label(CGRectMake(left, x(13), 150, lineHeight), {nameFont, Palette::textMain()});
    contentView()->addSubview(m_nameLabel);
    m_cardLabel = ViewFactory::label(CGRectMake(left, x(47) - 13, W - x(86) - 25, lineHeight),
                                     {UIFont::systemFontOfSize(13), Palette::textMain()});
    contentView()->addSubview(m_cardLabel);
    m_lineView = UIView::create(CGRectMake(0, x(60) - 1, W, 1));
    m_lineView->setBackgroundColor(Palette::lineGrey());
    contentView()->addSubview(m_lineView);
}

// Returns the nearest enclosing row, or null when the view is not inside one; callers must check
// for null.
ContactSelectCell* ContactSelectCell::owningCell(UIView* view)
{
    for (UIView* current = view; current; current = current->superview())
        if (auto* cell = dynamic_cast<ContactSelectCell*>(current))
            return cell;
    return nullptr;
}

void ContactSelectCell::changeBtnImageWothIsSelect(bool selected)
{
    m_selectBtn->setSelected(selected);
    // The asset names run opposite to the flag: a chosen row shows "noselect_Guarantee" and an
    // unchosen one "select_Guarantee", the same image the constructor starts with. Keep the two
    // places in step.
    m_selectBtn->setImage(UIImage::imageNamed(selected ? "noselect_Guarantee" : "select_Guarantee"),
                          UIControlStateNormal);
}

// Fills only the texts. The check state stays as it was, so a reused row needs
// changeBtnImageWothIsSelect as well.
void ContactSelectCell::setVisitor(const CommonVisitorInfoModel& visitor)
{
    auto text = [](const std::optional<std::string>& value) { return NXText::isBlankString(value) ? "" : *value; };
    m_nameLabel->setText(text(visitor.name));
    // The colon is added even if the certificate name or number is blank.
    m_cardLabel->setText(text(visitor.cardname) + "：" + text(visitor.cardno));
}

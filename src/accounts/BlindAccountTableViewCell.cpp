/*
 * Builds a row from a label and a scaled-down switch and passes the switch's changes to the
 * delegate. The constructor creates both views, but the switch reports nothing until the first
 * setSwichBtnState connects its action. Each change carries indexRow, so whoever reuses a cell
 * must set that anew.
 */
#include "accounts/BlindAccountTableViewCell.h"

#include "UILabel.h"
#include "UISwitch.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;

BlindAccountTableViewCell::BlindAccountTableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    setupSubviews();
}

void BlindAccountTableViewCell::setupSubviews()
{
    m_contentLabel =
        ViewFactory::label(CGRectMake(x(10), 0, 100, x(40)), ViewFactory::bodyLabel(Palette::textSecondary(), 14));
    contentView()->addSubview(m_contentLabel);
    m_swichBtn = UISwitch::create(CGRectMake(DesignSpace::screenWidth() - 60, x(5), x(60), x(30)));
    m_swichBtn->setTransform(CGAffineTransformMakeScale(0.75, 0.75));
    m_swichBtn->setOn(false);
    contentView()->addSubview(m_swichBtn);
}

void BlindAccountTableViewCell::setSwichBtnState(bool on)
{
    // The switch's action needs a shared owner, which the cell has only after its construction.
    if (!m_wired) {
        // A reused cell passes here again; the flag keeps the action from being added twice.
        m_swichBtn->addTarget(weakAction(this, &BlindAccountTableViewCell::swichAction), UIControlEventValueChanged);
        m_wired = true;
    }
    m_contentLabel->setTextColor(on ? Palette::textMain() : Palette::textSecondary());
    m_swichBtn->setOn(on, false);
}

void BlindAccountTableViewCell::swichAction(UISwitch* sender)
{
    // With the delegate gone the change is dropped.
    if (auto target = delegate.lock())
        target->changeSwichBtnStatus(indexRow, sender ? sender : m_swichBtn.get());
}

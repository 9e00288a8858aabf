/*
 * Draws the order row and passes taps on its two shortcut lines to the delegate. The constructor
 * builds the whole view tree; opening unhides the lines, swaps the arrow picture and asks for a
 * new layout. The row's height comes from the table, whose open state must match the cell's.
 */
#include "usercenter/TravelandsecurityOrderCell.h"

#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "usercenter/TravelandView.h"
#include "usercenter/UserCenterCommonCell.h"

using DesignSpace::x;
using DesignSpace::y;

TravelandsecurityOrderCell::TravelandsecurityOrderCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    setBackgroundColor(UIColor::clearColor());
    const double W = DesignSpace::screenWidth();
    auto band = UIView::create(CGRectMake(0, 0, W, y(45)));
    band->setBackgroundColor(Palette::bandWhite());
    contentView()->addSubview(band);
    m_iconImageView = UIImageView::create(CGRectZero);
    contentView()->addSubview(m_iconImageView);
    m_titleLabel = UserCenterCommonCell::makeTitleLabel("我的订单");
    contentView()->addSubview(m_titleLabel);
    m_rightImageView = UIImageView::create(CGRectZero);
    contentView()->addSubview(m_rightImageView);
    // The lines live inside the cell, so the cell is there whenever one is tapped.
    auto action = [this](UIControl* sender) { TravelandsecurityOrderBtnDidClick(dynamic_cast<UIButton*>(sender)); };
    m_tavalandView = TravelandView::initWithFrame(CGRectMake(0, y(45), W, y(45)));
    m_tavalandView->label()->setText("保险订单");
    m_tavalandView->setTag(kInsuranceTag);
    m_tavalandView->addTarget(action, UIControlEventTouchUpInside);
    contentView()->addSubview(m_tavalandView);
    // The title band and the two lines take 45 + 45 + 44 = 134 design units, one less than the
    // open row's 135.
    m_securotyView = TravelandView::initWithFrame(CGRectMake(0, y(90), W, y(44)));
    m_securotyView->label()->setText("出行订单");
    m_securotyView->setTag(kTravelTag);
    m_securotyView->addTarget(action, UIControlEventTouchUpInside);
    contentView()->addSubview(m_securotyView);
    // Comes last because it dereferences both lines and the arrow, which must exist by then.
    setIsOpen(false);
}

void TravelandsecurityOrderCell::setIsOpen(bool isOpen)
{
    m_isOpen = isOpen;
    m_tavalandView->setHidden(!isOpen);
    m_securotyView->setHidden(!isOpen);
    m_rightImageView->setImage(UIImage::imageNamed(isOpen ? "userCenter_roteion" : "userCenter_rightIcon"));
    setNeedsLayout();
}

void TravelandsecurityOrderCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const double W = DesignSpace::screenWidth();
    const double inset = UserCenterCommonCell::cardInset();
    // Fixed offsets keep the icon and title in the title band: centred in the row's height, as in
    // UserCenterCommonCell, they would drop to the middle when the row opens.
    m_iconImageView->setFrame(CGRectMake(inset + x(15), y(15), x(16), x(16)));
    m_titleLabel->setFrame(CGRectMake(CGRectGetMaxX(m_iconImageView->frame()) + x(11), y(15), x(120), y(20)));
    // Both arrows end x(20) from the screen's right edge and are centred in the band: 19 + 7 / 2
    // and 16.5 + 12 / 2 both give 22.5, half of 45.
    if (m_isOpen)
        m_rightImageView->setFrame(CGRectMake(W - x(10) - x(10) - x(12), y(19), x(12), y(7)));
    else
        m_rightImageView->setFrame(CGRectMake(W - x(10) - x(10) - x(7), y(16.5), x(7), y(12)));
}

void TravelandsecurityOrderCell::TravelandsecurityOrderBtnDidClick(UIButton* sender)
{
    // The tag tells the lines apart; a tag other than kTravelTag, or a null sender, is reported as
    // insurance. With the delegate gone the tap does nothing.
    if (auto delegate = m_delegate.lock())
        delegate->orderBtnDidClickWithisTravel(this, sender && sender->tag() == kTravelTag);
}

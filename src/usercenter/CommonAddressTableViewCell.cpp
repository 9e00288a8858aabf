/*
 * Lays out one address row and fills it from a model. The constructor builds the subviews once at
 * fixed places, and setAddress then changes only the label texts, so a reused cell keeps its
 * layout. A tap on the edit button travels up the view tree to its cell, which passes its index
 * path to the delegate.
 */
#include "usercenter/CommonAddressTableViewCell.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "common/NXText.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

#include <cmath>

using DesignSpace::x;

CommonAddressTableViewCell::CommonAddressTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : BaseEditTableViewCell(style, reuseIdentifier)
{
    const double W = DesignSpace::screenWidth();
    auto& content = *customContentView();
    m_leftImageView = UIImageView::create(CGRectMake(x(19), x(22), x(34), x(34)));
    m_leftImageView->setImage(UIImage::imageNamed("commoninfo_locationmark"));
    content.addSubview(m_leftImageView);

    auto editImage = UIImage::imageNamed("commonInfo_Edit");
    // Without the image the button still gets a frame, 18 by 18, so it can be tapped.
    const CGSize editSize = editImage ? editImage->size() : CGSizeMake(18, 18);
    // The right edge stays x(19) from the screen's edge and the middle sits at x(60) / 2; with the
    // 18-point fallback the top is 9 points above that middle.
    m_editButton = UIButton::create(
        CGRectMake(W - x(19) - editSize.width, x(60) / 2 - editSize.height / 2, editSize.width, editSize.height));
    m_editButton->setImage(editImage, UIControlStateNormal);
    m_editButton->addTarget(
        [](UIControl* sender) {
            // The handler captures nothing and finds its cell from the sender. The index path is
            // read at the tap, so a reused cell reports its present row.
            for (UIView* view = sender; view; view = view->superview())
                if (auto* row = dynamic_cast<CommonAddressTableViewCell*>(view)) {
                    if (auto delegate = row->m_addressDelegate.lock())
                        delegate->editAddressAtIndexPath(row->indexPath());
                    return;
                }
        },
        UIControlEventTouchUpInside);
    content.addSubview(m_editButton);

    const UIFont nameFont = UIFont::systemFontOfSize(x(14));
    const UIFont smallFont = UIFont::systemFontOfSize(x(13));
    const double left = x(19) + x(34) + x(14);
    m_nameLabel = ViewFactory::label(CGRectMake(left, x(10), 150, std::ceil(nameFont.lineHeight())),
                                     {nameFont, Palette::textMain()});
    content.addSubview(m_nameLabel);
    // Centred on the location mark, whose middle is at x(22) + x(34) / 2; x(6.5) is half the
    // label's height.
    m_phoneNumberLabel = ViewFactory::label(CGRectMake(left, x(22) + x(34) / 2 - x(6.5), x(250), x(13)),
                                            {smallFont, Palette::textMain()});
    content.addSubview(m_phoneNumberLabel);
    m_addressLabel =
        ViewFactory::label(CGRectMake(left, x(68) - x(13), W - x(100), x(13)), {smallFont, Palette::textMain()});
    content.addSubview(m_addressLabel);
    m_lineView = UIView::create(CGRectMake(0, x(78) - 1, W, 1));
    m_lineView->setBackgroundColor(Palette::lineGrey());
    content.addSubview(m_lineView);
}

void CommonAddressTableViewCell::setAddressDelegate(std::weak_ptr<CommonAddressTableViewCellDelegate> delegate)
{
    // Kept here in its own type for the edit tap, and copied before the move below empties the
    // parameter.
    m_addressDelegate = delegate;
    setDelegate(std::move(delegate));
}

void CommonAddressTableViewCell::setAddress(const CommonAddressModel& address)
{
    m_nameLabel->setText(NXText::isBlankString(address.recipientsname) ? "" : *address.recipientsname);
    m_phoneNumberLabel->setText("手机号：" + (NXText::isBlankString(address.telephone) ? "" : *address.telephone));
    m_addressLabel->setText("住址：" + address.joinedAddress());
}

void CommonAddressTableViewCell::setHeight(double height)
{
    updateCellWithHeight(height);
}

/*
 * Builds a traveller row from fixed frames scaled by DesignSpace::x, then fills in its two texts
 * whenever setVisitor is called. The views are created once in the constructor, so showing another
 * traveller only replaces text. A tap on the edit button climbs the view tree to its row and goes
 * on to the weakly held delegate with the row's current index path.
 */
#include "usercenter/CommonVisitorTableViewCell.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "common/NXText.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"
#include "usercenter/CommonCardTypes.h"

#include "QuartzCore/CALayer.h"

#include <cmath>

using DesignSpace::x;

namespace {

// The dereference relies on isBlankString reporting an absent optional as blank.
std::string visitorText(const std::optional<std::string>& text)
{
    return NXText::isBlankString(text) ? "" : *text;
}

} // namespace

CommonVisitorTableViewCell::CommonVisitorTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : BaseEditTableViewCell(style, reuseIdentifier)
{
    const double W = DesignSpace::screenWidth();
    auto& content = *customContentView();
    m_profileImageView = UIImageView::create(CGRectMake(x(19), x(13), x(34), x(34)));
    m_profileImageView->setImage(UIImage::imageNamed("userCenter_headImage"));
    // Half the side length as radius turns the square avatar into a circle, and clipping is what
    // cuts the image to it.
    m_profileImageView->layer()->setCornerRadius(x(34) / 2);
    m_profileImageView->setClipsToBounds(true);
    content.addSubview(m_profileImageView);

    auto editImage = UIImage::imageNamed("commonInfo_Edit");
    // The fallback size keeps the button's frame usable when the image can't be loaded.
    const CGSize editSize = editImage ? editImage->size() : CGSizeMake(18, 18);
    // Centres the button in a row x(60) high: if x(60) is 60 and the image is 18 high, its top is
    // at 21.
    m_editButton = UIButton::create(
        CGRectMake(W - x(19) - editSize.width, (x(60) - editSize.height) / 2, editSize.width, editSize.height));
    m_editButton->setImage(editImage, UIControlStateNormal);
    m_editButton->addTarget(
        [](UIControl* sender) {
            // The button is nested inside the content view, so the row is some levels up. Looking
            // it up at tap time means the action captures nothing and reads the index path the row
            // has now.
            for (UIView* view = sender; view; view = view->superview())
                if (auto* row = dynamic_cast<CommonVisitorTableViewCell*>(view)) {
                    if (auto delegate = row->m_visitorDelegate.lock())
                        delegate->editVisitorInfoAtIndexPath(row->indexPath());
                    return;
                }
        },
        UIControlEventTouchUpInside);
    content.addSubview(m_editButton);

    const UIFont nameFont = UIFont::systemFontOfSize(x(14));
    const double left = x(19) + x(34) + x(14);
    m_nameLabel = ViewFactory::label(CGRectMake(left, x(13), 150, std::ceil(nameFont.lineHeight())),
                                     {nameFont, Palette::textMain()});
    content.addSubview(m_nameLabel);
    // The label's bottom edge falls at x(47), level with the avatar's, which is x(13) + x(34).
    m_cardLabel = ViewFactory::label(CGRectMake(left, x(47) - x(13), W - x(86) - 25, x(13)),
                                     {UIFont::systemFontOfSize(x(13)), Palette::textMain()});
    content.addSubview(m_cardLabel);
    m_lineView = UIView::create(CGRectMake(0, x(60) - 1, W, 1));
    m_lineView->setBackgroundColor(Palette::lineGrey());
    content.addSubview(m_lineView);
}

void CommonVisitorTableViewCell::setVisitorDelegate(std::weak_ptr<CommonVisitorTableViewCellDelegate> delegate)
{
    // The delegate is kept twice: here with its visitor type for edit taps, and in the base class
    // for the base's own callbacks. Copy before the move below, or this member would receive an
    // emptied pointer. Calling setDelegate alone would leave edit taps unanswered.
    m_visitorDelegate = delegate;
    setDelegate(std::move(delegate));
}

void CommonVisitorTableViewCell::setVisitor(const CommonVisitorInfoModel& visitor)
{
    m_nameLabel->setText(visitorText(visitor.name));
    m_cardLabel->setText(CommonCardTypes::shownNumber(visitorText(visitor.cardname), visitorText(visitor.cardtype),
                                                      visitorText(visitor.cardno)));
}

void CommonVisitorTableViewCell::setHeight(double height)
{
    updateCellWithHeight(height);
}

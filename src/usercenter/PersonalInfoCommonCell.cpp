/*
 * Lays out a profile row of title, value and optional arrow. The constructor creates the subviews
 * in one shared font, and layoutSubviews places them from the right and left edges of the screen
 * width, centred in the row height.
 */
#include "usercenter/PersonalInfoCommonCell.h"

#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;

PersonalInfoCommonCell::PersonalInfoCommonCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    const UIFont font = UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14));
    m_letfLabel = ViewFactory::label(CGRectZero, {font, Palette::textMain()});
    m_rightLabel = ViewFactory::label(CGRectZero, {font, Palette::textMain(), NSTextAlignment::Right});
    m_rightImageView = UIImageView::create();
    m_rightImageView->setImage(UIImage::imageNamed("userCenter_rightIcon"));
    contentView()->addSubview(m_letfLabel);
    contentView()->addSubview(m_rightLabel);
    contentView()->addSubview(m_rightImageView);
}

// Hides just the image: layoutSubviews keeps the arrow's space, so values stay aligned between
// rows with and without it.
void PersonalInfoCommonCell::setIsHiddenCrow(bool hidden)
{
    m_isHiddenCrow = hidden;
    m_rightImageView->setHidden(hidden);
}

void PersonalInfoCommonCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const double W = DesignSpace::screenWidth();
    const double h = bounds().size.height;
    m_letfLabel->setFrame(CGRectMake(x(19), (h - 18) / 2, x(80), 18));
    m_rightImageView->setFrame(CGRectMake(W - x(19) - 7, (h - 12) / 2, 7, 12));
    // With W = 320 the width is 217.6, floored to 217. With x unscaled the label then spans 59 to
    // 276, which leaves 18 before the arrow at 294.
    const double valueWidth = std::floor(W * 0.68);
    m_rightLabel->setFrame(CGRectMake(W - x(19) - 7 - x(18) - valueWidth, (h - 18) / 2, valueWidth, 18));
}

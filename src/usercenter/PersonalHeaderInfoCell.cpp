/*
 * Lays out a profile row with a title, a round picture and an arrow, and loads the picture from a
 * path or a full address. The constructor creates the subviews, setAvatar fills the picture and
 * layoutSubviews places everything from the screen width and the row height.
 */
#include "usercenter/PersonalHeaderInfoCell.h"

#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "WebImage.h"
#include "common/NXText.h"
#include "net/NXServerPaths.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

#include "QuartzCore/CALayer.h"

using DesignSpace::x;

PersonalHeaderInfoCell::PersonalHeaderInfoCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    m_letfLabel = ViewFactory::label(
        CGRectZero, {UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)), Palette::textMain()});
    m_iconImageView = UIImageView::create(CGRectMake(0, 0, 50, 50));
    // The radius is half of the fixed 50 side, which makes a circle; clipping cuts the image to
    // it. Change the side here and in layoutSubviews together with the radius.
    m_iconImageView->layer()->setCornerRadius(25);
    m_iconImageView->setClipsToBounds(true);
    m_rightImageView = UIImageView::create();
    m_rightImageView->setImage(UIImage::imageNamed("userCenter_rightIcon"));
    contentView()->addSubview(m_letfLabel);
    contentView()->addSubview(m_iconImageView);
    contentView()->addSubview(m_rightImageView);
}

void PersonalHeaderInfoCell::setAvatar(const std::string& path)
{
    auto placeholder = UIImage::imageNamed("userCenter_userHeadImg");
    if (NXText::isBlankString(path)) {
        // A load begun for an earlier path could otherwise finish later and replace the
        // placeholder.
        WebImage::cancelCurrentImageLoad(m_iconImageView);
        m_iconImageView->setImage(placeholder);
        return;
    }
    // The match must be at position 0, so a stored path that merely contains "http" further on
    // still gets the server prefix.
    const std::string url = path.rfind("http", 0) == 0 ? path : NXServerPaths::getImageFullPathWithoutWeb(path);
    WebImage::setImageWithURL(m_iconImageView, url, placeholder);
}

void PersonalHeaderInfoCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const double W = DesignSpace::screenWidth();
    const double h = bounds().size.height;
    m_letfLabel->setFrame(CGRectMake(x(19), (h - 18) / 2, x(80), 18));
    m_rightImageView->setFrame(CGRectMake(W - x(19) - 7, (h - 12) / 2, 7, 12));
    // Measured from the right edge: with W = 320 and x unscaled, the arrow spans 294 to 301 and
    // the avatar 226 to 276.
    m_iconImageView->setFrame(CGRectMake(W - x(19) - 7 - x(18) - 50, (h - 50) / 2, 50, 50));
}

/*
 * Builds the row's icon, name label and chevron once, in the constructor, so a reused cell keeps
 * them and takes new content through setChannel. Frames are left at zero until layoutSubviews
 * places the views from the content view's current size.
 */
#include "flights/CommonChosePayCell.h"

#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

CommonChosePayCell::CommonChosePayCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    setBackgroundColor(Palette::cardWhite());
    setUpUI();
}

void CommonChosePayCell::setUpUI()
{
    m_iconImageView = UIImageView::create(CGRectZero);
    contentView()->addSubview(m_iconImageView);
    m_nameLabel = ViewFactory::label(
        CGRectZero, LabelStyle{UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)), Palette::textMain()});
    contentView()->addSubview(m_nameLabel);
    m_crowImageView = UIImageView::create(CGRectZero);
    m_crowImageView->setImage(UIImage::imageNamed("userCenter_rightIcon"));
    contentView()->addSubview(m_crowImageView);
}

void CommonChosePayCell::setChannel(const std::string& iconName, const std::string& title)
{
    m_iconImageView->setImage(UIImage::imageNamed(iconName));
    m_nameLabel->setText(title);
}

void CommonChosePayCell::layoutSubviews()
{
    // The base class lays out first, because the content view's bounds read below depend on it.
    UITableViewCell::layoutSubviews();
    const CGSize size = contentView()->bounds().size;
    const double icon = DesignSpace::x(40);
    m_iconImageView->setFrame(CGRectMake(DesignSpace::x(18), (size.height - icon) / 2, icon, icon));
    const double nameHeight = DesignSpace::y(18);
    // Starts 13 points after the icon's right edge, so the icon's frame has to be set before this
    // line.
    m_nameLabel->setFrame(
        CGRectMake(CGRectGetMaxX(m_iconImageView->frame()) + 13, (size.height - nameHeight) / 2, 150, nameHeight));
    // Keeps 10 points free on the right: in a content view 375 wide the chevron spans 358 to 365.
    m_crowImageView->setFrame(CGRectMake(size.width - 10 - 7, (size.height - 12) / 2, 7, 12));
}

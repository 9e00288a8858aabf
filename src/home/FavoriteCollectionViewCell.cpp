/*
 * Lays out one favorites card and predicts its height before the card exists. heightOfFavorite
 * measures the text with the same fonts, label settings and limits that setFavorite lays out with,
 * so a change to one has to be made in the other. The edit overlay is created on first use and put
 * on the card only in edit mode. When a card is reused, setIsEditing has to come before
 * setUserSelected, because it clears the mark.
 */
#include "home/FavoriteCollectionViewCell.h"

#include "LinkLabel.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UILabel.h"
#include "catalogue/InsuranceImageView.h"
#include "common/NXText.h"
#include "home/FavoriteOverlayView.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

namespace {

// Used as the side margin of the texts and as the vertical gap between picture, name, description
// and price.
constexpr double kCardGap = 5;
constexpr double kCardLineSpacing = 5;
// Caps the description both when the height is predicted and when the card is laid out; different
// caps would leave a hole or push the price out of the card.
constexpr double kCardDescriptionLimit = 100;
constexpr double kCardNameLimit = 30;
constexpr double kCardPriceFontSize = 12;

UIFont favoriteNameFont()
{
    return UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14));
}

UIFont favoriteDetailFont()
{
    return UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(12));
}

std::string favoritePriceText(const FavoriteModel& favorite)
{
    // No price, no price text (rather than a text made from nothing).
    if (!favorite.price)
        return {};
    return "￥" + favorite.price->text() + "起";
}

} // namespace

FavoriteCollectionViewCell::FavoriteCollectionViewCell(CGRect frame) : UICollectionViewCell(frame), m_indexPath(0, 0)
{
    setupUI();
}

void FavoriteCollectionViewCell::setupUI()
{
    contentView()->setBackgroundColor(UIColor::whiteColor());
    setBackgroundColor(UIColor::whiteColor());
    // Made at a card's size: the picture's caption strip (black at 0.4) stays along its bottom edge.
    const double cardWidth = (DesignSpace::screenWidth() - 30) / 2;
    m_imageView = InsuranceImageView::create(CGRectMake(0, 0, cardWidth, kPictureHeight));
    m_imageView->setIsCenter(true);
    m_nameLabel = UILabel::create();
    m_nameLabel->setFont(favoriteNameFont());
    m_nameLabel->setTextColor(Palette::themeBlue());
    m_detailLabel = detailLabel();
    m_detailLabel->setTextColor(Palette::textSecondary());
    m_priceLabel = UILabel::create();
    m_priceLabel->setTextColor(Palette::priceRed());
    m_priceLabel->setFont(UIFont::systemFontOfSize(kCardPriceFontSize));
    for (const std::shared_ptr<UIView>& view :
         std::initializer_list<std::shared_ptr<UIView>>{m_imageView, m_nameLabel, m_detailLabel, m_priceLabel})
        contentView()->addSubview(view);
}

// Used for the card's own label and for the throwaway one in heightOfFavorite, so both wrap and
// space the text alike.
std::shared_ptr<LinkLabel> FavoriteCollectionViewCell::detailLabel()
{
    auto label = LinkLabel::create();
    label->setLineSpacing(kCardLineSpacing);
    label->setNumberOfLines(kDescriptionLines);
    label->setFont(favoriteDetailFont());
    return label;
}

double FavoriteCollectionViewCell::heightOfFavorite(const FavoriteModel& favorite, double width)
{
    // One line of the name's font, measured once for a width (the grid asks for every card).
    static double measuredWidth = -1;
    static double line = 0;
    // The cache starts at -1, which no real width equals, so the first call always measures. It
    // holds one width at a time; a different width measures again.
    if (width != measuredWidth) {
        line = NXText::sizeOfText("文字高度", favoriteNameFont(), CGSizeMake(width, kCardNameLimit)).height;
        measuredWidth = width;
    }
    auto measure = detailLabel();
    measure->setText(favorite.productspecialty.value_or(""));
    const double description = measure->sizeThatFits(CGSizeMake(width, kCardDescriptionLimit)).height;
    // Two lines stand for the name and the price, and 20 is four gaps of 5: above the name, above
    // the description, above the price and below it. With a line of 17 and a description of 40
    // this gives 34 + 20 + 40 = 94.
    return 2 * line + 20 + std::min(description, kCardDescriptionLimit);
}

void FavoriteCollectionViewCell::setFavorite(const FavoriteModel& favorite)
{
    m_favorite = favorite;
    const double width = bounds().size.width;
    m_imageView->setFrame(CGRectMake(0, 0, width, kPictureHeight));
    m_imageView->reloadImageStr(favorite.productimage.value_or(""), favorite.producttypename.value_or(""));

    const double nameHeight =
        NXText::sizeOfText("字体", UIFont::systemFontOfSize(14), CGSizeMake(width, kCardNameLimit)).height;
    m_nameLabel->setFrame(CGRectMake(kCardGap, kPictureHeight + kCardGap, width - 2 * kCardGap, nameHeight));
    m_nameLabel->setText(favorite.productname.value_or(""));

    m_detailLabel->setText(favorite.productspecialty.value_or(""));
    const CGSize description = m_detailLabel->sizeThatFits(CGSizeMake(width - 2 * kCardGap, kCardDescriptionLimit));
    // With a name height of 17 the description starts at 125 + 5 + 17 + 5 = 152.
    const double descriptionTop = kPictureHeight + kCardGap + nameHeight + kCardGap;
    m_detailLabel->setFrame(CGRectMake(kCardGap, descriptionTop, width - 2 * kCardGap,
                                       std::min(description.height, kCardDescriptionLimit)));

    m_priceLabel->setText(favoritePriceText(favorite));
    // Measured after the text is set, since the width found here right-aligns the price: on a card
    // 172.5 wide, a price 40 wide starts at 127.5. Its top is read from the description's frame,
    // which must be set by then.
    const CGSize price = m_priceLabel->sizeThatFits(CGSizeMake(width, kCardNameLimit));
    m_priceLabel->setFrame(CGRectMake(width - kCardGap - price.width,
                                      descriptionTop + m_detailLabel->frame().size.height + kCardGap, price.width,
                                      price.height));
}

const std::shared_ptr<FavoriteOverlayView>& FavoriteCollectionViewCell::overlay()
{
    if (!m_overlay) {
        m_overlay = FavoriteOverlayView::create(bounds());
        // Takes over the delegate and index path the card already holds, as both may have been set
        // before the overlay existed.
        m_overlay->setDelegate(m_delegate);
        m_overlay->setIndexPath(m_indexPath);
    }
    return m_overlay;
}

void FavoriteCollectionViewCell::layoutSubviews()
{
    UICollectionViewCell::layoutSubviews();
    // An overlay that is off the card is skipped; setIsEditing gives it the current bounds before
    // it is added.
    if (m_overlay && m_overlay->superview())
        m_overlay->setFrame(bounds());
}

void FavoriteCollectionViewCell::setIsEditing(bool editing)
{
    m_isEditing = editing;
    const auto& layer = overlay();
    // Every call starts from an unmarked, detached overlay, so a reused card keeps nothing of its
    // previous favorite. A mark has to be set again afterwards.
    layer->clear();
    layer->setFrame(bounds());
    layer->removeFromSuperview();
    if (editing) {
        layer->setDelegate(m_delegate);
        contentView()->addSubview(layer);
    }
}

// False only records the flag and leaves the overlay as it is, so the caller relies on
// setIsEditing having cleared the mark. True also forces edit mode on.
void FavoriteCollectionViewCell::setUserSelected(bool selected)
{
    m_userSelected = selected;
    if (!selected)
        return;
    setIsEditing(true);
    // After setIsEditing, which would otherwise clear the mark just set.
    overlay()->selectBtn()->setSelected(true);
}

void FavoriteCollectionViewCell::setIndexPath(const NSIndexPath& indexPath)
{
    m_indexPath = indexPath;
    // The overlay reports taps with this path, so a reused card must get its new one or the tap
    // would mark another favorite.
    overlay()->setIndexPath(indexPath);
}

void FavoriteCollectionViewCell::setDelegate(std::weak_ptr<FavoriteOverlayViewDelegate> delegate)
{
    m_delegate = delegate;
    overlay()->setDelegate(std::move(delegate));
}

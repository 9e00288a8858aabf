#pragma once

#include "NSIndexPath.h"
#include "UICollectionViewCell.h"
#include "catalogue/FavoriteModel.h"
#include "home/FavoriteOverlayViewDelegate.h"

#include <memory>
#include <optional>

class FavoriteOverlayView;
class InsuranceImageView;
class LinkLabel;
class UILabel;

// One card of the favorites grid: the product picture with its type caption, the name, up to three
// lines of description and the price; in edit mode the dimmed overlay with the card's mark.
class FavoriteCollectionViewCell : public UICollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "Cell";
    // The picture's height on a card of the height the grid asks for.
    static constexpr double kPictureHeight = 125;
    static constexpr long kDescriptionLines = 3;

    explicit FavoriteCollectionViewCell(CGRect frame);

    // The height of the card's text block (name, description, price and their gaps) at text width `width`.
    static double heightOfFavorite(const FavoriteModel& favorite, double width);
    // A description label as the card has: line spacing, at most three lines, its font (for measuring).
    static std::shared_ptr<LinkLabel> detailLabel();

    bool isEditing() const { return m_isEditing; }
    void setIsEditing(bool editing);
    bool userSelected() const { return m_userSelected; }
    void setUserSelected(bool selected);
    const NSIndexPath& indexPath() const { return m_indexPath; }
    void setIndexPath(const NSIndexPath& indexPath);
    void setDelegate(std::weak_ptr<FavoriteOverlayViewDelegate> delegate);
    const std::optional<FavoriteModel>& favorite() const { return m_favorite; }
    void setFavorite(const FavoriteModel& favorite);
    // Made on first use.
    const std::shared_ptr<FavoriteOverlayView>& overlay();
    // The overlay follows the card's size (a reused card takes its new size after it was filled).
    void layoutSubviews() override;

    const std::shared_ptr<InsuranceImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UILabel>& priceLabel() const { return m_priceLabel; }
    const std::shared_ptr<LinkLabel>& descriptionLabel() const { return m_detailLabel; }

private:
    void setupUI();

    bool m_isEditing = false;
    bool m_userSelected = false;
    NSIndexPath m_indexPath;
    std::optional<FavoriteModel> m_favorite;
    std::weak_ptr<FavoriteOverlayViewDelegate> m_delegate;
    std::shared_ptr<InsuranceImageView> m_imageView;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<UILabel> m_priceLabel;
    std::shared_ptr<LinkLabel> m_detailLabel;
    std::shared_ptr<FavoriteOverlayView> m_overlay;
};

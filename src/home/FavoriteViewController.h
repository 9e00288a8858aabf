#pragma once

#include "UICollectionViewController.h"
#include "catalogue/FavoriteModel.h"
#include "home/FavoriteOverlayViewDelegate.h"
#include "net/Expected.h"
#include "ui/WOVMasonryViewLayout.h"

#include <memory>
#include <vector>

class UIBarButtonItem;
class UIButton;

// "我的收藏": the signed-in user's favourite products as a two-column grid of cards of their own
// heights. A card opens its product; "管理" starts edit mode, where cards are marked one by one or
// all at once ("全选") and the marked ones are deleted through the bar that appears at the bottom.
class FavoriteViewController : public UICollectionViewController,
                               public FavoriteOverlayViewDelegate,
                               public WOVMasonryViewLayoutDelegate {
public:
    static constexpr double kDeleteButtonHeight = 45;

    // The grid on the two-column masonry layout, as the User centre opens it.
    static std::shared_ptr<FavoriteViewController> create();
    explicit FavoriteViewController(std::shared_ptr<UICollectionViewLayout> layout);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // UICollectionViewDataSource
    long numberOfItemsInSection(UICollectionView* collectionView, long section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView* collectionView,
                                                                 const NSIndexPath& indexPath) override;
    // UICollectionViewDelegate
    void didSelectItemAtIndexPath(UICollectionView* collectionView, const NSIndexPath& indexPath) override;
    CGFloat minimumLineSpacingForSectionAtIndex(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                                long section) override;
    // WOVMasonryViewLayoutDelegate
    CGFloat heightForItemAtIndexPath(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                     const NSIndexPath& indexPath) override;
    // FavoriteOverlayViewDelegate
    void overlayView(FavoriteOverlayView* overlay, const NSIndexPath& indexPath, bool selected) override;

    // For tests
    const std::vector<FavoriteModel>& dataSource() const { return m_dataSource; }
    bool isEditing() const { return m_isEditing; }
    bool isSelectAll() const { return m_isSelectAll; }

private:
    void queryFavoriteList();
    void manageFavorites();
    void cancelOperation();
    void selectAllFavorites();
    void deleteFavorite(UIButton* sender);
    void backButtonClicked(UIButton* sender);
    void showDeleteButton(bool show);
    // Made on first use.
    const std::shared_ptr<UIButton>& deleteButton();
    const std::shared_ptr<UIBarButtonItem>& backItem();

    void favoritesDeleted(Expected<Done> deleted);
    void favoritesLoaded(bool emptyReplaces, Expected<std::vector<FavoriteModel>> favorites);
    std::shared_ptr<UIBarButtonItem> barbuttonItemWithTitle(const std::string& title,
                                                            void (FavoriteViewController::*action)());
    void takeFavorites(const std::vector<FavoriteModel>& favorites);
    void reloadGrid();

    bool m_isEditing = false;
    bool m_isSelectAll = false;
    std::vector<FavoriteModel> m_dataSource;
    // Each card's height, measured once when the list arrives.
    std::vector<double> m_cardHeights;
    std::shared_ptr<UIButton> m_deleteButton;
    std::shared_ptr<UIBarButtonItem> m_backItem;
};

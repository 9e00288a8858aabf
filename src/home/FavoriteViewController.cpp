/*
 * Shows the favorites in a two-column grid of uneven card heights and lets marked ones be deleted
 * together. An answer goes through favoritesLoaded to takeFavorites, which stores the list and
 * computes the card heights before the grid reloads and asks for them. The marks live in
 * m_dataSource as userSelectFlag; the cards only mirror them, and taps come back through
 * overlayView. Deleting collects the marked ids, leaves edit mode on success and queries the list
 * again.
 */
#include "home/FavoriteViewController.h"

#include "NSLog.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScreen.h"
#include "WeakSelf.h"
#include "catalogue/FavoriteCore.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeModel.h"
#include "home/FavoriteCollectionViewCell.h"
#include "ui/NavigationBarStyle.h"
#include "ui/Palette.h"
#include "ui/UIViewControllerLoadingPrompt.h"
#include "ui/ViewFactory.h"

namespace {

constexpr double kFavoriteLineSpacing = 10;

// The text width of a card, from the screen: two columns ten points apart and from the edges, less
// the card's own margins.
double favoriteTextWidth()
{
    // On a screen 375 wide this is 162.5: a card is (375 - 30) / 2 = 172.5, less 5 on either side.
    // It has to match the width at which the card lays out its description, or the predicted
    // heights are off.
    return (UIScreen::mainScreen().bounds().size.width - 50) / 2;
}

} // namespace

std::shared_ptr<FavoriteViewController> FavoriteViewController::create()
{
    auto layout = WOVMasonryViewLayout::create();
    // favoriteTextWidth assumes these two columns as well.
    layout->setNumberOfColumns(2);
    return std::make_shared<FavoriteViewController>(layout);
}

FavoriteViewController::FavoriteViewController(std::shared_ptr<UICollectionViewLayout> layout)
    : UICollectionViewController(std::move(layout))
{
}

void FavoriteViewController::loadView()
{
    // The grid inside a view of its own, so that the delete bar stays put below it while it scrolls.
    UICollectionViewController::loadView();
    // At this point the controller's view is the grid itself; it is taken out here, moved into the
    // container and registered again as the collection view.
    auto grid = std::dynamic_pointer_cast<UICollectionView>(view());
    auto container = UIView::create(grid->frame());
    container->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The container took over the grid's frame, so inside it the grid starts at the container's
    // own origin.
    grid->setFrame(container->bounds());
    container->addSubview(grid);
    setCollectionView(grid);
    setView(container);
}

void FavoriteViewController::viewDidLoad()
{
    UICollectionViewController::viewDidLoad();
    setTitle("我的收藏");
    navigationItem()->setLeftBarButtonItem(backItem());
    auto grid = collectionView();
    grid->setBackgroundColor(Palette::separatorGrey());
    view()->setBackgroundColor(Palette::separatorGrey());
    grid->setAlwaysBounceVertical(true);
    // The class must be registered before the first reload, since cellForItemAtIndexPath dequeues
    // by this identifier.
    grid->registerClass<FavoriteCollectionViewCell>(FavoriteCollectionViewCell::kReuseIdentifier);
    queryFavoriteList();
}

void FavoriteViewController::viewWillAppear(bool animated)
{
    UICollectionViewController::viewWillAppear(animated);
    NavigationBarStyle::theme().apply(*this);
    navigationItem()->setRightBarButtonItem(barbuttonItemWithTitle("管理", &FavoriteViewController::manageFavorites));
}

std::shared_ptr<UIBarButtonItem>
FavoriteViewController::barbuttonItemWithTitle(const std::string& title, void (FavoriteViewController::*action)())
{
    return UIBarButtonItem::initWithTitle(title, UIBarButtonItemStyle::Plain, weakAction(this, action));
}

const std::shared_ptr<UIBarButtonItem>& FavoriteViewController::backItem()
{
    // Kept for reuse, because cancelOperation puts the same item back after the cancel button
    // replaced it.
    if (!m_backItem)
        m_backItem = ViewFactory::backButtonItem(48, weakAction(this, &FavoriteViewController::backButtonClicked));
    return m_backItem;
}

const std::shared_ptr<UIButton>& FavoriteViewController::deleteButton()
{
    if (!m_deleteButton) {
        ButtonStyle style;
        style.title = "删除";
        style.titleColor = UIColor::whiteColor();
        style.backgroundColor = Palette::priceRed();
        m_deleteButton = ViewFactory::button(CGRectMake(0, 0, view()->bounds().size.width, kDeleteButtonHeight), style,
                                             weakAction(this, &FavoriteViewController::deleteFavorite));
        // Full width with a flexible top margin keeps the bar on the bottom edge when the view
        // changes size.
        m_deleteButton->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    }
    return m_deleteButton;
}

void FavoriteViewController::showDeleteButton(bool show)
{
    const CGRect area = view()->bounds();
    // The grid gives up exactly the bar's height, so its last cards can still be scrolled clear of
    // the bar. Both frames are computed from the container's bounds, so repeated calls give the
    // same result.
    const double gridHeight = show ? area.size.height - kDeleteButtonHeight : area.size.height;
    collectionView()->setFrame(CGRectMake(0, 0, area.size.width, gridHeight));
    const auto& button = deleteButton();
    if (show) {
        button->setFrame(CGRectMake(0, gridHeight, area.size.width, kDeleteButtonHeight));
        view()->addSubview(button);
    } else {
        button->removeFromSuperview();
    }
}

void FavoriteViewController::queryFavoriteList()
{
    // The bound false means an empty first answer leaves the grid as it is.
    FavoriteCore::queryFavoriteListWithSuccess(weakAction(this, &FavoriteViewController::favoritesLoaded, false));
}

// A failed list is only logged; an empty one replaces the grid only when `emptyReplaces`.
void FavoriteViewController::favoritesLoaded(bool emptyReplaces, Expected<std::vector<FavoriteModel>> favorites)
{
    if (!favorites)
        return NSLog(favorites.error().localizedDescription);
    if (emptyReplaces || !favorites->empty())
        takeFavorites(*favorites);
}

void FavoriteViewController::takeFavorites(const std::vector<FavoriteModel>& favorites)
{
    m_dataSource = favorites;
    // m_cardHeights runs parallel to m_dataSource, one entry per row, so it is rebuilt whenever
    // the list is replaced and before the grid reloads.
    m_cardHeights.clear();
    const double width = favoriteTextWidth();
    for (const auto& favorite : m_dataSource)
        m_cardHeights.push_back(FavoriteCollectionViewCell::heightOfFavorite(favorite, width) +
                                FavoriteCollectionViewCell::kPictureHeight);
    reloadGrid();
}

void FavoriteViewController::reloadGrid()
{
    collectionView()->reloadData();
}

void FavoriteViewController::manageFavorites()
{
    navigationItem()->setLeftBarButtonItem(barbuttonItemWithTitle("取消", &FavoriteViewController::cancelOperation));
    navigationItem()->setRightBarButtonItem(
        barbuttonItemWithTitle("全选", &FavoriteViewController::selectAllFavorites));
    // Set before the reload, as cells read it when they are filled. The delete bar stays away
    // until something is marked.
    m_isEditing = true;
    reloadGrid();
}

void FavoriteViewController::cancelOperation()
{
    navigationItem()->setLeftBarButtonItem(backItem());
    navigationItem()->setRightBarButtonItem(barbuttonItemWithTitle("管理", &FavoriteViewController::manageFavorites));
    showDeleteButton(false);
    // By reference, so that the stored marks are cleared and not copies; the reload then draws the
    // cards without overlays.
    for (auto& favorite : m_dataSource)
        favorite.userSelectFlag = false;
    m_isEditing = false;
    m_isSelectAll = false;
    reloadGrid();
}

void FavoriteViewController::selectAllFavorites()
{
    // Turns from the current state: with three of three marked, by this button or one by one, the
    // tap unmarks them; with two of three it marks the rest.
    m_isSelectAll = !m_isSelectAll;
    showDeleteButton(m_isSelectAll);
    for (auto& favorite : m_dataSource)
        favorite.userSelectFlag = m_isSelectAll;
    reloadGrid();
}

void FavoriteViewController::overlayView(FavoriteOverlayView*, const NSIndexPath& indexPath, bool selected)
{
    // A negative row turns into a huge unsigned value, so the one comparison covers both ends of
    // the range.
    const auto row = static_cast<size_t>(indexPath.row());
    if (row >= m_dataSource.size())
        return;
    // No reload is needed, since the tapped overlay has already flipped its own button.
    m_dataSource[row].userSelectFlag = selected;
    const auto marked = static_cast<size_t>(std::count_if(
        m_dataSource.begin(), m_dataSource.end(), [](const FavoriteModel& item) { return item.userSelectFlag; }));
    // Recounted after each tap so that the select-all button knows where it stands. With three
    // favorites, marking the third by hand sets this to true; unmarking one sets it back to false
    // while the delete bar remains.
    m_isSelectAll = marked == m_dataSource.size();
    showDeleteButton(marked > 0);
}

void FavoriteViewController::deleteFavorite(UIButton*)
{
    std::vector<std::string> ids;
    for (const auto& favorite : m_dataSource)
        if (favorite.userSelectFlag)
            ids.push_back(favorite.collectionId);
    // The bar can be tapped with nothing marked, for instance after select-all on an empty list;
    // no request is sent then.
    if (ids.empty())
        return;
    FavoriteCore::batchDeleteFavorite(ids, weakAction(this, &FavoriteViewController::favoritesDeleted));
}

void FavoriteViewController::favoritesDeleted(Expected<Done> deleted)
{
    // On failure edit mode and the marks stay, so the same deletion can be tried again.
    if (!deleted) {
        UIViewControllerLoadingPrompt::showPromptView(*this, "删除失败", collectionView());
        return;
    }
    UIViewControllerLoadingPrompt::showPromptView(*this, "删除成功", collectionView());
    // Leaves edit mode before the new list is asked for, so the answer fills a grid without marks
    // or a delete bar.
    cancelOperation();
    // This time every answer replaces the list: an empty one empties the grid.
    FavoriteCore::queryFavoriteListWithSuccess(weakAction(this, &FavoriteViewController::favoritesLoaded, true));
}

void FavoriteViewController::backButtonClicked(UIButton*)
{
    if (auto stack = navigationController())
        stack->popViewControllerAnimated(true);
}

long FavoriteViewController::numberOfItemsInSection(UICollectionView*, long)
{
    return static_cast<long>(m_dataSource.size());
}

std::shared_ptr<UICollectionViewCell> FavoriteViewController::cellForItemAtIndexPath(UICollectionView* collectionView,
                                                                                     const NSIndexPath& indexPath)
{
    auto cell =
        std::dynamic_pointer_cast<FavoriteCollectionViewCell>(collectionView->dequeueReusableCellWithReuseIdentifier(
            FavoriteCollectionViewCell::kReuseIdentifier, indexPath));
    const auto row = static_cast<size_t>(indexPath.row());
    if (!cell || row >= m_dataSource.size())
        return cell;
    cell->setDelegate(weakSelf(this));
    cell->setFavorite(m_dataSource[row]);
    cell->setIndexPath(indexPath);
    // The order matters: setIsEditing clears the mark and adds or removes the overlay, then
    // setUserSelected puts back the mark stored for this row. The other way round a marked card
    // would lose its mark whenever it scrolled back into view.
    cell->setIsEditing(m_isEditing);
    cell->setUserSelected(m_dataSource[row].userSelectFlag);
    return cell;
}

void FavoriteViewController::didSelectItemAtIndexPath(UICollectionView*, const NSIndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row());
    if (row >= m_dataSource.size())
        return;
    GuaranteeModel model;
    // Only the product's id is handed on; the favorite's other fields are not passed to the detail
    // screen.
    model.ID = m_dataSource[row].productId;
    auto detail = GuaranteeDetailViewController::create({.model = model});
    // Has to be set before the push, because the navigation controller reads it while pushing.
    detail->setHidesBottomBarWhenPushed(true);
    if (auto stack = navigationController())
        stack->pushViewController(detail, true);
}

CGFloat FavoriteViewController::minimumLineSpacingForSectionAtIndex(UICollectionView*, UICollectionViewLayout*, long)
{
    return kFavoriteLineSpacing;
}

CGFloat FavoriteViewController::heightForItemAtIndexPath(UICollectionView*, UICollectionViewLayout*,
                                                         const NSIndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row());
    // A row without a computed height gets 0 instead of reading past the end.
    return row < m_cardHeights.size() ? m_cardHeights[row] : 0;
}

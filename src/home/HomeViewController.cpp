/*
 * Runs the Home screen: a picture menu as the table's header, then a mall section and a guarantee
 * section of one row each. A pull, and the first load, ask for three picture lists separately, and
 * each reply updates its own part of the screen. Every list has its own request counter, so a late
 * reply cannot replace a newer one. Taps in the header and the rows come back with an item and an
 * index, and open either the flight search or the item's own screen through pushScreen.
 */
#include "home/HomeViewController.h"

#include "RefreshHeader.h"
#include "ScrollViewRefresh.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITabBarController.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "catalogue/BannerCore.h"
#include "catalogue/BannerDetailViewController.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "common/AccountManager.h"
#include "common/NXScreens.h"
#include "flights/ShopViewController.h"
#include "home/HomeItemTableViewCell.h"
#include "home/HomeMenuView.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

namespace {

// Slots index m_requests, one counter per list, so a new request for one list does not make a
// reply for another out of date.
constexpr long kHomeMenuSlot = 0;
constexpr long kHomeGuaranteeSlot = 1;
constexpr long kHomeMallSlot = 2;
// The mall is section 0; the other section, 1, shows the guarantees.
constexpr long kHomeMallSection = 0;
// The tab the "more" buttons select.
constexpr long kMallTab = 2;
constexpr long kGuaranteeTab = 1;
// The header picture and the mall tile that open the flight search, whatever they show.
constexpr long kFlightSearchPicture = 2;
// Both are indexes from zero: the header's third picture and the mall row's first tile.
constexpr long kFlightSearchTile = 0;

} // namespace

HomeViewController::HomeViewController() = default;

NavigationBarStyle HomeViewController::navigationBarStyle() const
{
    // Shown again each time: a full-screen web page may have hidden it.
    return NavigationBarStyle::theme();
}

// The navigation part comes first because it makes m_loginButton, which each later viewWillAppear
// may put back in the bar.
void HomeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    layoutNavigation();
    layoutSubViews();
}

void HomeViewController::layoutNavigation()
{
    auto logo = UIImageView::create(CGRectMake(0, 0, 33, 30));
    logo->setImage(UIImage::imageNamed("home_head_icon"));
    navigationItem()->setTitleView(logo);
    m_loginButton =
        ViewFactory::button(CGRectMake(0, 0, 60, 44), ViewFactory::textButton("登录", UIColor::whiteColor(), 18),
                            weakAction(this, &HomeViewController::rightBarBtnClick));
    // Equal and opposite insets move the title 10 points to the right without narrowing it.
    m_loginButton->setTitleEdgeInsets(UIEdgeInsetsMake(0, 10, 0, -10));
    showLoginButtonWhenSignedOut();
}

void HomeViewController::viewWillAppear(bool animated)
{
    // The user may have signed in or out on another screen, so the button is checked at each
    // appearance.
    BaseViewController::viewWillAppear(animated);
    showLoginButtonWhenSignedOut();
}

// The button is for a visitor: it goes when someone signs in and comes back after a sign-out.
void HomeViewController::showLoginButtonWhenSignedOut()
{
    const bool signedIn = AccountManager::loginStatus();
    // True when the bar is already right: signed in with no button, or signed out with one. Only a
    // mismatch changes the bar.
    if (signedIn == !navigationItem()->rightBarButtonItem())
        return;
    navigationItem()->setRightBarButtonItem(signedIn ? nullptr : UIBarButtonItem::initWithCustomView(m_loginButton));
}

// The order matters: the header view and the table must exist before the refresh starts, since the
// replies write to both.
void HomeViewController::layoutSubViews()
{
    const double W = DesignSpace::screenWidth();
    m_headerView = HomeMenuView::create(CGRectMake(0, 0, W, y(HomeMenuView::kHeight)));
    m_headerView->setImageClick(weakAction(this, &HomeViewController::imageClickWithModel));

    // The list fills the room between the bars, so that the last tiles can be scrolled above the
    // tab bar and tapped.
    m_tableView = UITableView::create(view()->bounds(), UITableViewStyle::Plain);
    // Lets the table follow later changes of the view's size, as its frame is taken from the
    // bounds only once.
    m_tableView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_tableView->setBackgroundColor(Palette::separatorGrey());
    m_tableView->setDelegate(weakSelf(this));
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setTableHeaderView(m_headerView);
    // The same block serves the first load and each pull by the user.
    auto header = RefreshHeader::headerWithRefreshingBlock(weakAction(this, &HomeViewController::reloadAllData));
    ScrollViewRefresh::setHeader(m_tableView, header);
    view()->addSubview(m_tableView);
    // The first load runs as a refresh.
    header->beginRefreshing();
}

void HomeViewController::rightBarBtnClick()
{
    NXScreens::loginStateHandlingWithView(view());
}

// The three requests do not wait for each other, and their replies may come in any order. The menu
// list goes straight to the header view, which keeps it; the other two are stored here because
// cells are filled from them when the table reloads. The handlers take the controller as a
// parameter instead of capturing it, so they add no reference of their own.
void HomeViewController::reloadAllData()
{
    requestPictures(BannerCore::PictureList::HomeMenu, kHomeMenuSlot,
                    [](HomeViewController& self, std::vector<CircleImageModel> list) {
                        self.m_headerView->setMeunArr(std::move(list));
                    });
    requestPictures(BannerCore::PictureList::HomeGuarantee, kHomeGuaranteeSlot,
                    [](HomeViewController& self, std::vector<CircleImageModel> list) {
                        self.m_guaranteeArr = std::move(list);
                        self.m_tableView->reloadData();
                    });
    requestPictures(BannerCore::PictureList::HomeMall, kHomeMallSlot,
                    [](HomeViewController& self, std::vector<CircleImageModel> list) {
                        self.m_shopArr = std::move(list);
                        self.m_tableView->reloadData();
                    });
    endRefreshing();
}

// Asks for one list and calls `apply` only if the controller is still alive and the reply is still
// the latest for its slot.
void HomeViewController::requestPictures(
    BannerCore::PictureList list, size_t slot,
    std::function<void(HomeViewController& self, std::vector<CircleImageModel> list)> apply)
{
    // Taken before the request is sent. If a second pull takes a newer ticket, the first reply
    // fails isLatest and is dropped, even if it arrives last.
    const auto ticket = m_requests[slot].next();
    // The callback holds the controller weakly, so a pending request does not keep a closed screen
    // alive.
    auto weak = weakSelf(this);
    BannerCore::getCircleImageWithType(list, [weak, slot, ticket, apply](Expected<std::vector<CircleImageModel>> list) {
        auto self = weak.lock();
        if (!self)
            return;
        self->endRefreshing();
        // A list overtaken by a newer pull is not shown; one that cannot be read
        // shows as empty.
        const bool shown = list || ServiceError::isUnreadableModel(list.error());
        // Any other error leaves what is on the screen as it was.
        if (shown && self->m_requests[slot].isLatest(ticket))
            apply(*self, list ? std::move(*list) : std::vector<CircleImageModel>{});
    });
}

// Can be called more than once per refresh, as each reply calls it too; without a refresh header
// it does nothing.
void HomeViewController::endRefreshing()
{
    if (auto header = ScrollViewRefresh::header(m_tableView))
        header->endRefreshing();
}

// --- Table

long HomeViewController::numberOfSectionsInTableView(UITableView*)
{
    return 2;
}

// The row is there even before its list arrives; its tiles are then hidden.
long HomeViewController::numberOfRowsInSection(UITableView*, long)
{
    return 1;
}

std::shared_ptr<UITableViewCell> HomeViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                           const NSIndexPath& indexPath)
{
    // Gives null when there is no cell to reuse, and a new one is made below.
    auto cell =
        std::dynamic_pointer_cast<HomeItemTableViewCell>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = std::make_shared<HomeItemTableViewCell>(UITableViewCellStyle::Default, kCellIdentifier);
    // Set for reused cells as well as new ones; without it, tile taps would be dropped.
    cell->setDelegate(weakSelf(this));
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    const bool isShop = indexPath.section() == kHomeMallSection;
    // Either kind of row can reuse the same cell, so the section decides both the layout and the
    // list each time.
    cell->reloadCellLayout(isShop, isShop ? m_shopArr : m_guaranteeArr);
    return cell;
}

CGFloat HomeViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    // The height of the large tile, and of the two small ones with their gap.
    return y(145);
}

CGFloat HomeViewController::heightForHeaderInSection(UITableView*, long)
{
    return y(35);
}

std::shared_ptr<UIView> HomeViewController::viewForHeaderInSection(UITableView*, long section)
{
    const double W = DesignSpace::screenWidth();
    const double height = x(35);
    auto header = UIView::create(CGRectMake(0, 0, W, height));
    header->addSubview(ViewFactory::label(CGRectMake(x(19), 0, 100, height),
                                          ViewFactory::bodyLabel(Palette::textSectionTitle(), 14),
                                          section == kHomeMallSection ? "商城精选" : "保障精选"));
    auto more = UIButton::create(CGRectMake(x(319), 0, height, height));
    more->setImage(UIImage::imageNamed("head_more"), UIControlStateNormal);
    // Carries the section to moreBtnClick, which has only the button to go by.
    more->setTag(kMoreTagBase + section);
    more->addTarget(weakAction(this, &HomeViewController::moreBtnClick), UIControlEventTouchUpInside);
    header->addSubview(more);
    return header;
}

void HomeViewController::moreBtnClick(UIButton* sender)
{
    auto tabs = tabBarController();
    if (!sender || !tabs)
        return;
    // The mall section's button selects tab 2, the guarantee section's tab 1.
    tabs->setSelectedIndex(sender->tag() == kMoreTagBase + kHomeMallSection ? kMallTab : kGuaranteeTab);
}

// --- Opening an item

void HomeViewController::imageClickWithModel(const CircleImageModel& model, long index)
{
    // Decided by position alone: the third picture opens the flight search and its model is not
    // used.
    if (index == kFlightSearchPicture)
        pushFlightSearch();
    else
        pushViewWithModel(model);
}

void HomeViewController::didSelectItemWithType(bool isShop, const CircleImageModel& model, long index)
{
    // The row's kind is tested too, because index 0 in the guarantee row is an ordinary item.
    if (isShop && index == kFlightSearchTile)
        pushFlightSearch();
    else
        pushViewWithModel(model);
}

// A product opens its detail screen; anything else opens the banner screen with the item's
// pictureurl.
void HomeViewController::pushViewWithModel(const CircleImageModel& model)
{
    if (model.isProduct()) {
        // Only the ID is filled in; the picture item's other data is not passed on.
        GuaranteeModel product;
        product.ID = model.productId;
        pushScreen(GuaranteeDetailViewController::create({.model = product}));
        return;
    }
    pushScreen(BannerDetailViewController::create({.url = model.pictureurl}));
}

void HomeViewController::pushFlightSearch()
{
    pushScreen(ShopViewController::create());
}

// The common end of all the ways to open a screen from here. Outside a navigation controller
// nothing happens.
void HomeViewController::pushScreen(const std::shared_ptr<UIViewController>& screen)
{
    auto navigation = navigationController();
    if (!navigation || !screen)
        return;
    // Must be set before the push, since it is read when the screen goes onto the stack.
    screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, true);
}

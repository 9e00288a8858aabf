/*
 * Runs a table of three sections: product cards two to a row, a "查看更多" row, and special themes,
 * with a banner above them. reloadAllData starts three independent requests, for banners, products
 * and themes, and each answer updates its own part and ends the pull-down spinner. Products come
 * through a PagedList that calls loadProductPage, which reads the current sort and category, so
 * these must be set before a refresh. Taps arrive through delegate methods and mostly end in
 * pushScreen. Filter lists, the network prompt and the share panel are overlays managed here.
 */
#include "catalogue/GuaranteeTableViewController.h"

#include "Reachability.h"
#include "RefreshHeader.h"
#include "ScrollViewRefresh.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITabBar.h"
#include "UITabBarController.h"
#include "UITableView.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "accounts/LoginNotifications.h"
#include "catalogue/AdvertisementView.h"
#include "catalogue/BannerCore.h"
#include "catalogue/BannerDetailViewController.h"
#include "catalogue/GuaranteeCharacterHeaderView.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeQueryMoreTableViewCell.h"
#include "catalogue/GuaranteeShareView.h"
#include "catalogue/InsuranceCore.h"
#include "catalogue/ShareRecipe.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/QORCustomButton.h"
#include "ui/ViewFactory.h"

#include <cmath>

using DesignSpace::x;
using DesignSpace::y;

namespace {

// Both filter lists report to the same filterView method, which tells them apart by these tags.
constexpr long kSortTag = 1;
constexpr long kCategoryTag = 2;
// A title's position is the sort index sent with the product request, so the order matters. Index
// 3, one past the end, stands for no sort chosen.
const std::vector<std::string> kSortTitles = {"销量优先", "价格从高到低", "价格从低到高"};
// Categories are sent as position plus one, because 0 means no category chosen: "团险" is sent as 1
// and "个险" as 2.
const std::vector<std::string> kCategoryTitles = {"团险", "个险"};

} // namespace

GuaranteeTableViewController::GuaranteeTableViewController() = default;

GuaranteeTableViewController::~GuaranteeTableViewController()
{
    // The notification centre keeps a block observer until its token is removed.
    for (auto token : m_observers)
        NSNotificationCenter::defaultCenter().removeObserver(token);
}

void GuaranteeTableViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    // A page the server sends empty after the first ends the product list: "查看更多" then says so
    // and asks nothing until the list is asked from page 1 again (a pull-down, a choice, a login or
    // logout). A page whose products the role filter all left out ends nothing.
    m_recommendDataSource =
        PagedList<GuaranteeModel>::ofPages(weakAction(this, &GuaranteeTableViewController::loadProductPage),
                                           weakAction(this, &GuaranteeTableViewController::productsAnswered));

    const CGRect frame = view()->frame();
    m_tableView = UITableView::create(frame, UITableViewStyle::Plain);
    // The table starts below the 20 point strip added at the end of this method and stops 49
    // points above the bottom: in a view 667 high it is 598 high and ends at 618.
    m_tableView->setFrame(CGRectMake(frame.origin.x, 20, frame.size.width, frame.size.height - 69));
    m_tableView->setDelegate(weakSelf(this));
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->registerClass<GuaranteeRecommendTableViewCell>(kRecommendCellIdentifier);
    m_tableView->registerClass<GuaranteeCharacterTableViewCell>(kCharacterCellIdentifier);
    view()->addSubview(m_tableView);

    // The controller owns the table and the table its header, so the action is weak; a strong one
    // would close a cycle and keep the screen alive.
    ScrollViewRefresh::setHeader(m_tableView, RefreshHeader::headerWithRefreshingBlock(
                                                  weakAction(this, &GuaranteeTableViewController::reloadAllData)));

    // The data source is assigned and the table created before this point, since prepareData
    // clears the one and the answers to reloadAllData reload the other. showBanners also needs the
    // banner view that setupUI makes, so no answer may be handled before setupUI has run.
    prepareData();
    reloadAllData();
    setupUI();
    detectionNetworkState();

    for (const char* name : {kLoginSuccessNotification, kLoginFailureNotification})
        m_observers.push_back(NSNotificationCenter::defaultCenter().addObserverForName(
            name, nullptr, weakAction(this, &GuaranteeTableViewController::reloadAllData)));

    auto strip = UIView::create(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 20));
    strip->setBackgroundColor(Palette::themeBlue());
    view()->addSubview(strip);
}

void GuaranteeTableViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (auto tabs = tabBarController())
        tabs->tabBar()->setHidden(false);
    // The bar is hidden on each appearance, not just once, because viewWillDisappear brings it
    // back for the screen that follows.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void GuaranteeTableViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void GuaranteeTableViewController::prepareData()
{
    m_recommendDataSource.clear();
    // These are the two "nothing chosen" values: 3 lies past the last sort title, and 0 is below
    // the first category.
    m_currentPriorityIndex = 3;
    m_currentCategoryIndex = 0;
}

void GuaranteeTableViewController::setupUI()
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    const double H = UIScreen::mainScreen().bounds().size.height;
    setEdgesForExtendedLayout(UIRectEdgeNone);
    m_tableView->setBackgroundColor(Palette::themeBlue());
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->setAllowsSelection(true);
    if (!m_bannerView) {
        m_bannerView = AdvertisementView::create(CGRectMake(0, 0, W, kBannerHeight));
        m_bannerView->setDelegate(weakSelf(this));
    }
    m_tableView->setTableHeaderView(m_bannerView);

    // The prompt covers the page but stays hidden until the network is reported unreachable; an
    // answer that gets through hides it again. Its button repeats the full reload.
    m_promptView = UIView::create(CGRectMake(0, 0, W, H - 40));
    m_promptView->setBackgroundColor(UIColor::whiteColor());
    m_promptView->setHidden(true);
    view()->addSubview(m_promptView);
    auto picture = UIImageView::create(CGRectMake(x(121), y(167), x(135), x(77)));
    picture->setImage(UIImage::imageNamed("network_notfound"));
    m_promptView->addSubview(picture);
    auto label = ViewFactory::label(CGRectMake(0, y(280), W, y(30)),
                                    ViewFactory::bodyLabel(Palette::textHint(), 14, NSTextAlignment::Center));
    label->setText("请检查您的网络设置");
    m_promptView->addSubview(label);
    auto retry = UIButton::create(CGRectMake(x(105), y(340), x(166), y(35)));
    retry->setBackgroundColor(Palette::priceRed());
    retry->layer()->setCornerRadius(5);
    retry->setTitle("立即刷新", UIControlStateNormal);
    retry->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    retry->titleLabel()->setFont(UIFont::systemFontOfSize(y(14)));
    retry->addTarget(weakAction(this, &GuaranteeTableViewController::reloadAllData), UIControlEventTouchUpInside);
    m_promptView->addSubview(retry);
}

void GuaranteeTableViewController::endRefreshing()
{
    // Several answers share one header, so the first to arrive stops the spinner and the later
    // calls find it already stopped.
    if (auto header = ScrollViewRefresh::header(m_tableView))
        header->endRefreshing();
}

void GuaranteeTableViewController::hidePromptView()
{
    if (m_promptView)
        m_promptView->setHidden(true);
}

void GuaranteeTableViewController::reloadAllData()
{
    BannerCore::getCircleImageWithType(BannerCore::PictureList::Banners,
                                       weakAction(this, &GuaranteeTableViewController::showBanners));
    // refresh asks for the products from page 1 with the sort and category now in force; a reload
    // does not reset the user's choice.
    m_recommendDataSource.refresh();
    InsuranceCore::querySpecialthemeListWithTitle("", weakAction(this, &GuaranteeTableViewController::showThemes));
}

void GuaranteeTableViewController::loadProductPage(long page, ServiceAnswer<InsuranceCore::ProductPage> answered)
{
    // The indexes are read when a page is asked for, not when the list was set up, so further
    // pages follow the current choice too.
    InsuranceCore::queryProductPageWithType(m_currentCategoryIndex, m_currentPriorityIndex, page, std::move(answered));
}

// A damaged list shows as an empty one.
void GuaranteeTableViewController::showBanners(Expected<std::vector<CircleImageModel>> images)
{
    // Failures split in two: an unreadable answer goes on and empties the banner, while any other
    // error keeps the old pictures and shows no message. The theme and product answers do report
    // such errors.
    if (!images && !ServiceError::isUnreadableModel(images.error()))
        return endRefreshing();
    hidePromptView();
    m_bannerView->setImageArray(images ? std::move(*images) : std::vector<CircleImageModel>{});
    endRefreshing();
}

void GuaranteeTableViewController::showThemes(Expected<std::vector<SpecialThemeModel>> themes)
{
    // The old themes stay in the table when the request fails; only a readable or a damaged answer
    // replaces them.
    if (!themes && !ServiceError::isUnreadableModel(themes.error())) {
        promptFailure(themes.error());
        return endRefreshing();
    }
    hidePromptView();
    m_specialThemeArray = themes ? std::move(*themes) : std::vector<SpecialThemeModel>{};
    m_tableView->reloadData();
    endRefreshing();
}

void GuaranteeTableViewController::productsAnswered(const PagedList<GuaranteeModel>::Answer& answer)
{
    endRefreshing();
    // After an error the table is not reloaded and the prompt view is left as it was.
    if (answer.error) {
        promptFailure(*answer.error);
        return;
    }
    hidePromptView();
    // This reload also rebuilds the "查看更多" row, which is how it picks up a changed noMoreData.
    m_tableView->reloadData();
}

void GuaranteeTableViewController::detectionNetworkState()
{
    auto& reachability = Reachability::sharedManager();
    // The shared manager can outlive this screen, so its block holds a weak reference and does
    // nothing once the controller is gone.
    reachability.setReachabilityStatusChangeBlock([weak = weakSelf(this)](Reachability::Status status) {
        auto self = weak.lock();
        if (!self || status != Reachability::Status::NotReachable || !self->m_promptView)
            return;
        self->m_promptView->setHidden(false);
        // The top strip and the filter lists are added to the view after the prompt, so it has to
        // be raised to cover them.
        self->view()->bringSubviewToFront(self->m_promptView.get());
    });
    reachability.startMonitoring();
}

std::optional<GuaranteeModel>
GuaranteeTableViewController::dataModelForRecommendAtIndexPath(const NSIndexPath& indexPath, bool left) const
{
    const auto& products = m_recommendDataSource.items();
    // Row r shows products 2r and 2r + 1. With five products, row 2 has product 4 on the left, and
    // position 5 on the right is out of range, which gives nullopt and so a hidden card.
    const long position = 2 * indexPath.row() + (left ? 0 : 1);
    if (position < 0 || position >= static_cast<long>(products.size()))
        return std::nullopt;
    return products[static_cast<size_t>(position)];
}

long GuaranteeTableViewController::numberOfSectionsInTableView(UITableView*)
{
    return 3;
}

long GuaranteeTableViewController::numberOfRowsInSection(UITableView*, long section)
{
    switch (section) {
    case 0:
        // Rounded up so that an odd last product still gets a row: 5 products make 3 rows, 4 make
        // 2, and none make 0.
        return static_cast<long>((m_recommendDataSource.items().size() + 1) / 2);
    case 1:
        return 1;
    case 2:
        return static_cast<long>(m_specialThemeArray.size());
    default:
        return 0;
    }
}

std::shared_ptr<UITableViewCell> GuaranteeTableViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                     const NSIndexPath& indexPath)
{
    if (indexPath.section() == 0) {
        // The cast relies on viewDidLoad having registered this class under the same identifier.
        auto cell = std::static_pointer_cast<GuaranteeRecommendTableViewCell>(
            tableView->dequeueReusableCellWithIdentifier(kRecommendCellIdentifier, indexPath));
        cell->setDelegate(weakSelf(this));
        cell->setIndexPath(indexPath);
        // Both sides are set even when there is no product, because a reused cell would otherwise
        // go on showing the card of its earlier row.
        cell->setLeftInsuranceModel(dataModelForRecommendAtIndexPath(indexPath, true));
        cell->setRightInsuranceModel(dataModelForRecommendAtIndexPath(indexPath, false));
        return cell;
    }
    if (indexPath.section() == 1) {
        // This row is built anew on each request and is not taken from the reuse pool, so it
        // carries no state over and reads noMoreData afresh.
        auto cell = std::make_shared<GuaranteeQueryMoreTableViewCell>(UITableViewCellStyle::Default, "");
        cell->setBackgroundColor(Palette::themeBlue());
        cell->contentView()->setBackgroundColor(Palette::themeBlue());
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        cell->setNoMoreData(m_recommendDataSource.noMoreData());
        return cell;
    }
    auto cell = std::static_pointer_cast<GuaranteeCharacterTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kCharacterCellIdentifier, indexPath));
    cell->setDelegate(weakSelf(this));
    const auto row = static_cast<size_t>(indexPath.row());
    if (row < m_specialThemeArray.size())
        cell->setThemeModel(m_specialThemeArray[row]);
    return cell;
}

CGFloat GuaranteeTableViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    switch (indexPath.section()) {
    case 0:
        return 251;
    case 1:
        return 44;
    default:
        return 317;
    }
}

CGFloat GuaranteeTableViewController::heightForHeaderInSection(UITableView*, long section)
{
    // The zero for section 1 goes with the null view that viewForHeaderInSection returns for it.
    return section == 0 ? 49 : section == 2 ? 40 : 0;
}

CGFloat GuaranteeTableViewController::heightForFooterInSection(UITableView*, long)
{
    return 0;
}

std::shared_ptr<UIView> GuaranteeTableViewController::viewForHeaderInSection(UITableView*, long section)
{
    if (section == 0) {
        // Kept between calls because its buttons hold the chosen titles and the selected state,
        // which a new header would lose. The theme header below has no such state and is made each
        // time.
        if (!m_tabHeadview) {
            m_tabHeadview = GuaranteeRecommendHeaderView::create(CGRectZero);
            m_tabHeadview->setDelegate(weakSelf(this));
        }
        return m_tabHeadview;
    }
    if (section == 2)
        return GuaranteeCharacterHeaderView::create(CGRectZero);
    return nullptr;
}

void GuaranteeTableViewController::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    // Only the "查看更多" row acts on selection; product cards and themes report their taps through
    // their cells' delegates.
    if (indexPath.section() != 1)
        return;
    m_recommendDataSource.loadMore();
}

void GuaranteeTableViewController::scrollViewDidScroll(UIScrollView*)
{
    // An open filter list is placed once, under its header button, and would not follow the table,
    // so scrolling closes it.
    hideFilterViews();
}

// A list that is hidden also deselects its header button, so that the next tap opens it again.
void GuaranteeTableViewController::hideFilterViews()
{
    if (m_priorityFilterView)
        m_priorityFilterView->setHidden(true);
    if (m_categoryFilterView)
        m_categoryFilterView->setHidden(true);
    if (m_tabHeadview) {
        m_tabHeadview->sortBtn()->setSelected(false);
        m_tabHeadview->categoryBtn()->setSelected(false);
    }
}

void GuaranteeTableViewController::pushScreen(const std::shared_ptr<UIViewController>& screen)
{
    auto navigation = navigationController();
    if (!screen || !navigation)
        return;
    // Has to be set before the push, since the navigation controller reads it while pushing.
    screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, true);
}

void GuaranteeTableViewController::clickedScanViewImage(const CircleImageModel& model)
{
    // Type "1" leads to a product, for which only the ID is known here; other types, and a missing
    // one, open the picture's URL.
    if (model.type.value_or("") == "1") {
        GuaranteeModel product;
        product.ID = model.productId;
        pushScreen(GuaranteeDetailViewController::create({.model = product}));
        return;
    }
    pushScreen(BannerDetailViewController::create({.url = model.pictureurl}));
}

void GuaranteeTableViewController::guaranteeRecommendTableViewCell(GuaranteeRecommendTableViewCell*,
                                                                   const NSIndexPath& indexPath, bool isLeft)
{
    // The product is looked up again at the time of the tap, so a list that has become shorter
    // since the cell was filled gives nullopt and the tap is ignored.
    auto product = dataModelForRecommendAtIndexPath(indexPath, isLeft);
    if (!product)
        return;
    // Only an explicit "0" blocks the product; a missing value lets it open.
    if (product->ispurchasable.value_or("") == "0") {
        promptMessage("正在努力上线中，敬请期待");
        return;
    }
    pushScreen(GuaranteeDetailViewController::create({.model = *product}));
}

std::shared_ptr<FilterView> GuaranteeTableViewController::makeFilterView(long tag, CGRect frame,
                                                                         const std::vector<std::string>& titles)
{
    auto list = FilterView::create(frame, titles);
    list->setTag(tag);
    list->setDelegate(weakSelf(this));
    // Without clipping, the list's own subviews would paint over the rounded corners.
    list->setClipsToBounds(true);
    list->layer()->setCornerRadius(4);
    return list;
}

void GuaranteeTableViewController::changeDisplayPriorityInHeaderView(GuaranteeRecommendHeaderView* headerView,
                                                                     CGRect frame, bool selected)
{
    if (!m_priorityFilterView)
        m_priorityFilterView = makeFilterView(kSortTag, CGRectMake(0, 0, 93, 132), kSortTitles);
    // The button's frame comes in header coordinates, while the list lies in the controller's
    // view, so it is converted at each opening; the header may have scrolled since the last one.
    const CGRect converted = headerView->convertRectToView(frame, view().get());
    m_priorityFilterView->setFrame(CGRectMake(converted.origin.x - x(12), CGRectGetMaxY(converted) + y(1), 93, 142));
    // Adding a view that is already there moves it to the front, so the list opens above anything
    // added meanwhile.
    view()->addSubview(m_priorityFilterView);
    m_priorityFilterView->setHidden(!selected);
    // At most one list is open: the other is hidden and its button deselected, so that its next
    // tap opens it.
    if (m_categoryFilterView)
        m_categoryFilterView->setHidden(true);
    if (m_tabHeadview)
        m_tabHeadview->categoryBtn()->setSelected(false);
}

void GuaranteeTableViewController::changeDisplayCategoryInHeaderView(GuaranteeRecommendHeaderView* headerView,
                                                                     CGRect frame, bool selected)
{
    if (!m_categoryFilterView)
        m_categoryFilterView = makeFilterView(kCategoryTag, CGRectMake(0, 0, 74, 88), kCategoryTitles);
    const CGRect converted = headerView->convertRectToView(frame, view().get());
    const double W = UIScreen::mainScreen().bounds().size.width;
    // Aligned with the right edge of the screen, not with the button: on a width of 375 the list
    // starts at 301.
    m_categoryFilterView->setFrame(CGRectMake(W - 74, CGRectGetMaxY(converted) + y(1), 74, 142));
    view()->addSubview(m_categoryFilterView);
    m_categoryFilterView->setHidden(!selected);
    if (m_priorityFilterView)
        m_priorityFilterView->setHidden(true);
    if (m_tabHeadview)
        m_tabHeadview->sortBtn()->setSelected(false);
}

void GuaranteeTableViewController::filterView(FilterView* list, long selectIndex)
{
    // Negative indexes are dropped before the cast below, which would turn them into huge
    // positions.
    if (!list || !m_tabHeadview || selectIndex < 0)
        return;
    const auto index = static_cast<size_t>(selectIndex);
    if (list->tag() == kSortTag) {
        // Choosing the active sort again cancels it. From the start, index 1 sets 1 and the title
        // "价格从高到低"; index 1 once more goes back to 3 and "综合排序".
        if (selectIndex == m_currentPriorityIndex || index >= kSortTitles.size()) {
            GuaranteeRecommendHeaderView::setButtonTitle(*m_tabHeadview->sortBtn(), "综合排序");
            m_currentPriorityIndex = 3;
        } else {
            GuaranteeRecommendHeaderView::setButtonTitle(*m_tabHeadview->sortBtn(), kSortTitles[index]);
            m_currentPriorityIndex = selectIndex;
        }
    } else if (list->tag() == kCategoryTag) {
        // The same toggle, with the offset of one: position 0 stores 1, and choosing position 0
        // again finds 1 == 0 + 1 and returns to 0.
        if (m_currentCategoryIndex == selectIndex + 1 || index >= kCategoryTitles.size()) {
            GuaranteeRecommendHeaderView::setButtonTitle(*m_tabHeadview->categoryBtn(), "分类");
            m_currentCategoryIndex = 0;
        } else {
            GuaranteeRecommendHeaderView::setButtonTitle(*m_tabHeadview->categoryBtn(), kCategoryTitles[index]);
            m_currentCategoryIndex = selectIndex + 1;
        }
    } else {
        return;
    }
    hideFilterViews();
    // Comes last because loadProductPage reads the indexes changed above.
    m_recommendDataSource.refresh();
}

void GuaranteeTableViewController::scanSepecialTheme(const SpecialThemeModel& model)
{
    pushScreen(BannerDetailViewController::create({.url = model.url, .isSepecial = true, .model = model}));
}

void GuaranteeTableViewController::scanShareBtn(const SpecialThemeModel& model)
{
    const CGRect screen = UIScreen::mainScreen().bounds();
    m_shareView = GuaranteeShareView::initWithFrame(CGRectMake(0, 0, screen.size.width, screen.size.height));
    m_shareView->setDelegate(weakSelf(this));
    m_shareView->setModel(model);
    std::shared_ptr<UIWindow> window;
    // The panel goes into the window, not into this view, so that it also covers the tab bar. The
    // key window serves only when the application delegate provides none.
    if (auto delegate = UIApplication::sharedApplication().delegate())
        window = delegate->window();
    if (!window)
        window = UIApplication::sharedApplication().keyWindow();
    if (window)
        window->addSubview(m_shareView);
}

void GuaranteeTableViewController::shareWithTypeAndModel(GuaranteeShareType type,
                                                         const std::optional<SpecialThemeModel>& model)
{
    if (m_shareView) {
        // The panel goes away for every type, dismissal included, before the share starts. The
        // model may be a reference into that panel; it stays valid after the reset because the
        // panel holds itself until its report ends.
        m_shareView->removeFromSuperview();
        m_shareView = nullptr;
    }
    const ShareRecipe::Content content = ShareRecipe::themeContent(type, model.value_or(SpecialThemeModel{}));
    ShareRecipe::shareFrom(type, content, *this);
}

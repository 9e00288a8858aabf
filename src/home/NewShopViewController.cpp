/*
 * Shows a paged list of activities under two travel buttons and opens further screens from both.
 * The paging state lives in m_activities: pulling the header or the footer asks it for a page, its
 * answer comes back to activitiesAnswered, and the table then reads the items through shopDataArr.
 * Every path ends in endRefreshing, which brings the header and footer in line with the paging
 * state. The list must be set up before the views, because building them starts the first load.
 */
#include "home/NewShopViewController.h"

#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "ScrollViewRefresh.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "catalogue/BannerDetailViewController.h"
#include "flights/AirTicketNetCore.h"
#include "flights/ShopViewController.h"
#include "home/ShopAirTableViewCell.h"
#include "net/NXServerPaths.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

namespace {

// The room under the list left for the bars, in points.
constexpr double kMallBarsHeight = 110;

} // namespace

NewShopViewController::NewShopViewController() = default;

NavigationBarStyle NewShopViewController::navigationBarStyle() const
{
    // Shown again each time: the outbound page hides it.
    return NavigationBarStyle::theme();
}

void NewShopViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto title = ViewFactory::label(CGRectMake(0, 0, 150, 44),
                                    ViewFactory::bodyLabel(UIColor::whiteColor(), 18, NSTextAlignment::Center), "商城");
    navigationItem()->setTitleView(title);
    // Has to come before layoutAllSubViews, whose last step starts a refresh that already uses
    // this list and its callback.
    m_activities = Activities(&AirTicketNetCore::requestActivityPage,
                              weakAction(this, &NewShopViewController::activitiesAnswered));
    layoutAllSubViews();
}

void NewShopViewController::layoutAllSubViews()
{
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();
    const double barHeight = y(43);
    auto bar = UIView::create(CGRectMake(0, 0, W, barHeight));
    bar->setBackgroundColor(UIColor::whiteColor());
    const char* titles[] = {"境内旅行", "出境旅行"};
    // The index decides everything about a button: its half of the bar, its colour and its tag.
    // The tags are 130 and 131, and the second must stay equal to kOutboundTag, which shopBtnClic
    // looks for.
    for (long i = 0; i < 2; ++i) {
        auto button = ViewFactory::button(
            CGRectMake(static_cast<double>(i) * W / 2, 0, W / 2, barHeight),
            ViewFactory::textButton(titles[i], i == 0 ? Palette::themeBlue() : Palette::textMain(), 16),
            weakAction(this, &NewShopViewController::shopBtnClic));
        button->setTag(kTravelTagBase + i);
        if (i == 0) {
            // Top y(41) and height y(2) set the line on the lower edge of the bar, whose height is
            // y(43).
            auto underline = UIView::create(CGRectMake(x(60), y(41), x(68), y(2)));
            underline->setBackgroundColor(Palette::themeBlue());
            button->addSubview(underline);
        }
        bar->addSubview(button);
    }
    view()->addSubview(bar);

    // Ends kMallBarsHeight above the screen's bottom: for H = 667 and a bar of 43 the height is
    // 667 - 110 - 43 = 514, so the lower edge is at 43 + 514 = 557.
    m_tableView =
        UITableView::create(CGRectMake(0, barHeight, W, H - kMallBarsHeight - barHeight), UITableViewStyle::Plain);
    m_tableView->setBackgroundColor(Palette::separatorGrey());
    // An empty footer view keeps a plain table from drawing separator lines for rows that don't
    // exist.
    m_tableView->setTableFooterView(UIView::create());
    m_tableView->setDelegate(weakSelf(this));
    m_tableView->setDataSource(weakSelf(this));
    auto header = RefreshHeader::headerWithRefreshingBlock(weakAction(this, &NewShopViewController::refreshActivities));
    ScrollViewRefresh::setHeader(m_tableView, header);
    ScrollViewRefresh::setFooter(m_tableView, RefreshFooter::footerWithRefreshingBlock(
                                                  weakAction(this, &NewShopViewController::loadMoreActivities)));
    view()->addSubview(m_tableView);
    // The first page loads as a refresh.
    header->beginRefreshing();
}

// --- Paging

void NewShopViewController::refreshActivities()
{
    m_activities.refresh();
}

void NewShopViewController::loadMoreActivities()
{
    // When the list declines to load more, no answer will follow, so the footer has to be ended
    // here or it would go on spinning.
    if (!m_activities.loadMore())
        endRefreshing();
}

// On an error the table isn't reloaded and the user is told instead. The header and footer are
// ended in both cases.
void NewShopViewController::activitiesAnswered(const Activities::Answer& answer)
{
    if (answer.error)
        promptFailure(*answer.error);
    else
        m_tableView->reloadData();
    endRefreshing();
}

// Called after an answer as well as when no request was made, so it checks what is really running
// before ending it.
void NewShopViewController::endRefreshing()
{
    if (auto header = ScrollViewRefresh::header(m_tableView); header && header->isRefreshing())
        header->endRefreshing();
    auto footer = ScrollViewRefresh::footer(m_tableView);
    if (!footer)
        return;
    // The end of the list takes precedence over merely stopping the footer. The last case matters
    // after a pull-down: the footer may still say that nothing more is coming from the earlier
    // run, and the reset lets it load again.
    if (m_activities.noMoreData())
        footer->endRefreshingWithNoMoreData();
    else if (footer->isRefreshing())
        footer->endRefreshing();
    else
        footer->resetNoMoreData();
}

// --- Taps

void NewShopViewController::shopBtnClic(UIButton* sender)
{
    // Only the second button leads anywhere; a tap on the first, drawn as the current choice,
    // changes nothing.
    if (!sender || sender->tag() != kOutboundTag)
        return;
    pushScreen(BannerDetailViewController::create({.url = NXServerPaths::getImageFullPath(kOutboundPath)}));
}

void NewShopViewController::pushShopVC()
{
    pushScreen(ShopViewController::create());
}

// The one way out to other screens. Without a navigation controller the tap is dropped. The bottom
// bar setting must precede the push, since the push is what reads it.
void NewShopViewController::pushScreen(const std::shared_ptr<UIViewController>& screen)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, true);
}

// --- Table

long NewShopViewController::numberOfRowsInSection(UITableView*, long)
{
    return static_cast<long>(shopDataArr().size());
}

std::shared_ptr<UITableViewCell> NewShopViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                              const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ShopAirTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(ShopAirTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<ShopAirTableViewCell>(UITableViewCellStyle::Default,
                                                      ShopAirTableViewCell::kReuseIdentifier);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    const auto& activities = shopDataArr();
    // A row outside the list leaves the cell as it is; a newly made one then shows the texts set
    // in its constructor.
    if (indexPath.row() >= 0 && indexPath.row() < static_cast<long>(activities.size()))
        cell->showActivity(activities[static_cast<size_t>(indexPath.row())]);
    return cell;
}

CGFloat NewShopViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    // Matches the card in ShopAirTableViewCell, which begins at 9 and is 201 high: 9 + 201 = 210.
    // Change them together.
    return y(210);
}

void NewShopViewController::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    const auto& activities = shopDataArr();
    // The first row is decided before the list is consulted, so its own activity's address isn't
    // used. With three activities, rows 1 and 2 open their pages and a row 3 would be ignored.
    if (indexPath.row() == 0) {
        pushShopVC();
        return;
    }
    if (indexPath.row() < 0 || indexPath.row() >= static_cast<long>(activities.size()))
        return;
    pushScreen(BannerDetailViewController::create({.url = activities[static_cast<size_t>(indexPath.row())].url}));
}

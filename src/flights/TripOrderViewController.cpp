/*
 * Runs a user's trip orders as three tabs, with a delete mode for the tab being shown. The first
 * load, a tab change and a pull on a list go through requsetDataWithIndex, whose answer fills the
 * table it was asked for and, if that tab is still shown, decides whether the empty view appears.
 * m_selectedIndex also picks the table that the delete mode marks and resizes, so the mode has to
 * end before the index moves. setupUI must come first, because answers and the delete mode use its
 * views without a null check.
 */
#include "flights/TripOrderViewController.h"

#include "flights/AirTicketOrderViewController.h"
#include "flights/TripOrderCore.h"
#include "flights/TripOrderPayViewController.h"

#include "Dispatch.h"
#include "RefreshHeader.h"
#include "ScrollViewRefresh.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "orders/NoOrderView.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

namespace {

// Seconds between a notification that carries no order and the switch to the refunded tab.
constexpr double kTripListRefundDelay = 2.0;
// Bounds the tab indexes. m_requests and m_tables have the same size and setupUI passes as many
// titles, so a new tab means changing them together.
constexpr long kTripListTabs = 3;

// An index other than 0 or 1 maps to Refund, so callers check the range first or loop inside it.
TripOrderStatus tripListStatusOfTab(long tab)
{
    return tab == 0 ? TripOrderStatus::Unpaid : (tab == 1 ? TripOrderStatus::Paid : TripOrderStatus::Refund);
}

// The ticket order form's type for an order of a tab.
TicketOrderType ticketOrderTypeOf(TripOrderStatus status)
{
    // Indexed by the numeric value of the status: the entries must stand in the order of the
    // TripOrderStatus enumerators, and a new status needs an entry of its own.
    constexpr TicketOrderType kTypes[] = {TicketOrderType::Unpaid, TicketOrderType::Paid, TicketOrderType::Refunded};
    return kTypes[static_cast<size_t>(status)];
}

} // namespace

TripOrderViewController::TripOrderViewController() = default;

std::shared_ptr<TripOrderViewController> TripOrderViewController::create(PaymentOutcome outcome)
{
    auto list = std::make_shared<TripOrderViewController>();
    // Only remembered here, since the tabs are built later in viewDidLoad; viewDidAppear makes the
    // switch.
    list->m_isPaid = outcome.paid;
    return list;
}

NavigationBarStyle TripOrderViewController::navigationBarStyle() const
{
    return NavigationBarStyle::theme();
}

void TripOrderViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("出行订单");
    setupUI();
    // Registered after setupUI, because the handler moves m_titleScrollView.
    m_observation = NotificationObservation(NSNotificationCenter::defaultCenter().addObserverForName(
        KpaySuccessOrRefundNotification, nullptr, weakAction(this, &TripOrderViewController::relodataNotifycation)));
    // The first load starts before the refresh headers are attached; the answer looks its header
    // up and accepts that there is none.
    requsetDataWithIndex(m_selectedIndex);
    headerRefrsh();
}

void TripOrderViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Rebuilt from m_isEditing at each appearance, so a delete mode left open under another screen
    // shows its own bar buttons again.
    setBarItemsForEditing(m_isEditing);
}

void TripOrderViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // A payment's outcome shows the paid tab once; later returns keep the tab the person chose.
    if (!m_isPaid)
        return;
    // Cleared before the switch, so the next appearance takes the early return above.
    m_isPaid = false;
    showTab(1);
}

void TripOrderViewController::setupUI()
{
    using DesignSpace::y;
    const double W = DesignSpace::screenWidth();
    const double H = view()->frame().size.height;
    setEdgesForExtendedLayout(UIRectEdgeNone);
    m_titleScrollView = ScrollViewWithTitle::create(CGRectMake(0, 0, W, H - Metrics::kTopBarsHeight), y(40));
    std::vector<std::shared_ptr<UIView>> pages;
    for (long tab = 0; tab < kTripListTabs; ++tab) {
        // The tables are made up front and stored by tab index, so an answer for a tab in the
        // background has a table to go to.
        auto table = TripOrderTableView::create(
            CGRectMake(0, 0, W, DesignSpace::screenHeight() - Metrics::kTopBarsHeight), tripListStatusOfTab(tab));
        table->setTripOrderTableViewDelegate(weakSelf(this));
        m_tables[static_cast<size_t>(tab)] = table;
        pages.push_back(table);
    }
    m_titleScrollView->setTitles({"待付款", "已付款", "已退票"}, pages);
    m_titleScrollView->setDelegate(weakSelf(this));
    view()->addSubview(m_titleScrollView);

    auto style = ViewFactory::textButton("删除", UIColor::whiteColor(), 16);
    style.backgroundColor = Palette::tripDeleteRed();
    // Sits on the bottom edge of the area left under the bars. With H 800, bars of 64 and y(40)
    // equal to 40 it starts at 696 and ends at 736, which is H less the bars. It is added after
    // the tabs, so it lies over them.
    m_deleteBtn = ViewFactory::button(CGRectMake(0, H - y(40) - Metrics::kTopBarsHeight, W, y(40)), style,
                                      weakAction(this, &TripOrderViewController::deleteButtonDidClick));
    m_deleteBtn->setHidden(true);
    view()->addSubview(m_deleteBtn);

    const double top = y(40);
    // One empty view serves the three tabs. It starts y(40) down, the same measure the title view
    // was given, and is revealed by an empty answer for the tab shown.
    m_noOrderView = NoOrderView::create(CGRectMake(0, top, W, H - Metrics::kTopBarsHeight - top));
    m_noOrderView->setHidden(true);
    view()->addSubview(m_noOrderView);
}

void TripOrderViewController::headerRefrsh()
{
    // Each table gets a header of its own, but they share one action, which reloads whichever tab
    // is shown at the moment of the pull.
    for (const auto& table : m_tables)
        ScrollViewRefresh::setHeader(table, RefreshHeader::headerWithRefreshingBlock(
                                                weakAction(this, &TripOrderViewController::refreshShownTab)));
}

void TripOrderViewController::refreshShownTab()
{
    requsetDataWithIndex(m_selectedIndex);
}

void TripOrderViewController::setBarItemsForEditing(bool editing)
{
    auto item = [this](const char* title, void (TripOrderViewController::*action)()) {
        return UIBarButtonItem::initWithTitle(title, UIBarButtonItemStyle::Plain, weakAction(this, action));
    };
    if (editing) {
        navigationItem()->setLeftBarButtonItem(item("取消", &TripOrderViewController::cancelOperation));
        navigationItem()->setRightBarButtonItem(item("全选", &TripOrderViewController::selectAllFavorites));
    } else {
        addBackButton();
        navigationItem()->setRightBarButtonItem(item("管理", &TripOrderViewController::manageFavorites));
    }
}

// --- Tabs and requests

void TripOrderViewController::showTab(long tab)
{
    m_titleScrollView->setSelecteIndex(tab);
}

void TripOrderViewController::didSelectViewAtIndex(long index)
{
    if (index < 0 || index >= kTripListTabs)
        return;
    // Must run while m_selectedIndex still names the old tab: cancelOperation unmarks, resizes and
    // reloads currentTableView(). After the index moved it would treat the new table, and the old
    // one would stay shortened and in edit mode.
    if (m_isEditing)
        cancelOperation();
    m_selectedIndex = index;
    // The empty view may still show the previous tab's result, so it stays hidden until this tab's
    // answer decides.
    m_noOrderView->setHidden(true);
    requsetDataWithIndex(index);
}

void TripOrderViewController::requsetDataWithIndex(long tab)
{
    if (tab < 0 || tab >= kTripListTabs)
        return;
    // Tickets are counted per tab. Asking for tab 0 and then tab 1 lets both answers land, while
    // asking twice for tab 0 drops the first answer.
    const auto ticket = m_requests[static_cast<size_t>(tab)].next();
    const std::string userId = AccountManager::getLoginUserId().value_or("");
    auto weak = weakSelf(this);
    // Only the latest request of a tab fills it; each answer goes to the tab it was asked for.
    auto isLatest = [weak, tab, ticket] {
        // Returns the controller itself rather than a flag, so the caller's shared_ptr keeps it
        // alive while the answer is handled. Null means it is gone or a newer request was made.
        auto self = weak.lock();
        return self && self->m_requests[static_cast<size_t>(tab)].isLatest(ticket) ? self : nullptr;
    };
    TripOrderCore::getTripOrderWithUserId(userId, tripListStatusOfTab(tab),
                                          [isLatest, tab](Expected<std::vector<TripOrderModel>> orders) {
                                              auto self = isLatest();
                                              // An outdated answer leaves the refresh header alone
                                              // too; the newer request's answer ends it.
                                              if (!self)
                                                  return;
                                              // On failure the rows already in the table stay, and
                                              // so does the state of the empty view.
                                              if (!orders) {
                                                  self->promptFailure(orders.error());
                                                  if (auto header = ScrollViewRefresh::header(self->tableOfTab(tab)))
                                                      header->endRefreshing();
                                                  return;
                                              }
                                              // Rows are shared objects because the delete marks
                                              // are written straight into them through dataAray().
                                              // A new answer brings new objects, so marks set on
                                              // the old rows are not carried over.
                                              TripOrderTableView::Orders rows;
                                              for (const auto& order : *orders)
                                                  rows.push_back(std::make_shared<TripOrderModel>(order));
                                              auto table = self->tableOfTab(tab);
                                              table->setDataAray(std::move(rows));
                                              if (auto header = ScrollViewRefresh::header(table))
                                                  header->endRefreshing();
                                              // A late answer for a tab in the background fills
                                              // its table but must not touch the empty view, which
                                              // belongs to the tab shown.
                                              if (tab == self->m_selectedIndex)
                                                  self->m_noOrderView->setHidden(!table->dataAray().empty());
                                          });
}

void TripOrderViewController::relodataNotifycation(const NSNotification& notification)
{
    // The cast is unchecked, so whoever posts this notification with an object must pass a
    // TripOrderModel. With an order, the order is deleted and tab 0 shown; without one, tab 2 is
    // shown after the delay.
    if (notification.objectRef) {
        const auto order = std::static_pointer_cast<TripOrderModel>(notification.objectRef);
        // Deleted or not, the unpaid tab is shown again.
        TripOrderCore::DeleteTripOrderWithOrderId(order->ID.value_or(""),
                                                  weakAction(this, &TripOrderViewController::showTab, 0));
        return;
    }
    dispatch_after(kTripListRefundDelay, dispatch_get_main_queue(),
                   weakAction(this, &TripOrderViewController::showTab, 2));
}

// --- Rows

void TripOrderViewController::tripOrderTableViewOprationViewWithOrderStatus(
    TripOrderStatus status, const std::shared_ptr<TripOrderModel>& order)
{
    auto navigation = navigationController();
    if (!navigation || !order)
        return;
    // A refunded order matches neither branch, so its row button pushes nothing; a tap on the row
    // itself still opens the order.
    if (status == TripOrderStatus::Unpaid)
        navigation->pushViewController(TripOrderPayViewController::create(order), true);
    else if (status == TripOrderStatus::Paid)
        navigation->pushViewController(
            AirTicketOrderViewController::createForOrder(TicketOrderType::RefundRequest, order), true);
}

void TripOrderViewController::tripOrderTableView(TripOrderTableView*, TripOrderStatus status,
                                                 const std::shared_ptr<TripOrderModel>& order)
{
    auto navigation = navigationController();
    if (navigation && order)
        navigation->pushViewController(AirTicketOrderViewController::createForOrder(ticketOrderTypeOf(status), order),
                                       true);
}

// --- The delete mode

void TripOrderViewController::manageFavorites()
{
    m_isEditing = true;
    setBarItemsForEditing(true);
    showDeleteButtonWithIsEditing(true);
}

// Ends the mode for the current table only, and clears its marks so that they don't reappear the
// next time the mode is opened.
void TripOrderViewController::cancelOperation()
{
    m_isEditing = false;
    setBarItemsForEditing(false);
    showDeleteButtonWithIsEditing(false);
    cancleStatusWithStaus(false);
}

void TripOrderViewController::showDeleteButtonWithIsEditing(bool editing)
{
    m_deleteBtn->setHidden(!editing);
    auto table = currentTableView();
    // The height changes only when the table's mode really changes, so a repeated call can't
    // shrink or grow it twice. With y(40) equal to 40, a height of 600 becomes 560 on entering and
    // 600 again on leaving; a second call with false keeps 600. The comparison therefore has to
    // come before setIsEditingOrders.
    if (table->isEditingOrders() != editing) {
        CGRect frame = table->frame();
        frame.size.height += editing ? -DesignSpace::y(40) : DesignSpace::y(40);
        table->setFrame(frame);
    }
    table->setIsEditingOrders(editing);
    table->reloadData();
}

void TripOrderViewController::cancleStatusWithStaus(bool selected)
{
    for (const auto& order : currentTableView()->dataAray())
        order->isSelected = selected;
    currentTableView()->reloadData();
}

// True when no order is unmarked, which includes an empty list.
bool TripOrderViewController::checkDataArrayStatus() const
{
    for (const auto& order : currentTableView()->dataAray())
        if (!order->isSelected)
            return false;
    return true;
}

void TripOrderViewController::selectAllFavorites()
{
    // With two of three orders marked this marks the third as well; with three of three it unmarks
    // them.
    cancleStatusWithStaus(!checkDataArrayStatus());
}

// Requests the tab again and leaves the delete mode; the deleted rows are replaced when that
// answer arrives.
void TripOrderViewController::ordersDeleted()
{
    refreshShownTab();
    cancelOperation();
    promptMessage("删除成功");
}

void TripOrderViewController::deleteButtonDidClick()
{
    // Joins the marked ids with commas: marked orders 12 and 15 give "12,15". Orders without an id
    // are passed over, so no empty entry gets into the list.
    std::string ids;
    for (const auto& order : currentTableView()->dataAray())
        if (order->isSelected && order->ID && !order->ID->empty())
            ids += (ids.empty() ? "" : ",") + *order->ID;
    // Also reached when the marked orders have no id, since the check is on the ids collected and
    // not on the marks.
    if (ids.empty()) {
        promptMessage("请选择要删除的订单");
        return;
    }
    TripOrderCore::DeleteTripOrderWithOrderId(
        ids, promptingAnswer<Done>(weakAction(this, &TripOrderViewController::ordersDeleted)));
}

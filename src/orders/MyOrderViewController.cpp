/*
 * Shows insurance orders in three tabs, unpaid, paid and surrendered, each with its own table and
 * paged list. Tabs count from 0 to 2, while a table's tag is its tab plus one. A refresh or
 * load-more asks for a page, and takeAnswer or takeFailure applies the result only if that tab is
 * still current. Opening, paying, editing and buying again first fetch the order's full record,
 * then push a screen. Edit mode marks orders in the list's own items, from which the bottom bar
 * totals, pays or deletes.
 */
#include "orders/MyOrderViewController.h"

#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "ScrollViewRefresh.h"
#include "UIAlertView.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "catalogue/GuaranteeWebViewController.h"
#include "common/NXText.h"
#include "orderform/GuaranteeOrderNetCore.h"
#include "orderform/GuaranteeOrderViewController.h"
#include "orderform/InsurancePaymentRequest.h"
#include "orders/InsuranceOrderCellOperateView.h"
#include "orders/InsuranceOrderCore.h"
#include "orders/InsuranceOrderTableViewCell.h"
#include "orders/NoOrderView.h"
#include "orders/OrderInsuredViewController.h"
#include "orders/PayForInsuranceOrderViewController.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Subscripted with the tab index, so the order must follow the tabs. cellForRowAtIndexPath does
// not check the index and relies on table tags being 1 to 3.
constexpr const char* kReuseIdentifiers[] = {"UnpiadOrderTableViewIdentifier", "PiadOrderTableViewTag",
                                             "ReturnedOrderTableViewTag"};
constexpr double kBarHeight = 50;
// Both codes count only together with the server error domain; the same number from another domain
// is treated as an ordinary failure.
constexpr long kNoRowsCode = 505;
constexpr long kNoRecordsCode = 600;

InsuranceOrderTab orderListTabOfTable(const UITableView& table)
{
    return InsuranceOrderStatus::tabAtIndex(table.tag() - 1);
}

// The order form's type for a tab's order detail.
GuaranteeOrderType detailTypeOfTab(InsuranceOrderTab tab)
{
    // The entries stand in the order of indexOfTab, so a new tab needs an entry at its own index
    // here.
    constexpr GuaranteeOrderType kDetailTypes[] = {GuaranteeOrderType::UnpaidDetail, GuaranteeOrderType::PaidDetail,
                                                   GuaranteeOrderType::SurrenderedDetail};
    return kDetailTypes[InsuranceOrderStatus::indexOfTab(tab)];
}

} // namespace

MyOrderViewController::MyOrderViewController() = default;

std::shared_ptr<MyOrderViewController> MyOrderViewController::create(PaymentOutcome outcome)
{
    auto list = std::make_shared<MyOrderViewController>();
    // The payment outcome is only stored here; viewDidAppear acts on it, when the tabs and tables
    // exist.
    list->m_isPaid = outcome.paid;
    return list;
}

void MyOrderViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("保险订单");
    m_backButtonItem = ViewFactory::backButtonItem(48, weakAction(this, &MyOrderViewController::backButtonClicked));
    navigationItem()->setLeftBarButtonItem(m_backButtonItem);
    // The tables must exist before the first refresh, because an answer reloads the table of its
    // tab.
    setupUI();
    for (long tab = 0; tab < 3; ++tab) {
        // Each list gets a function that fetches a page and one that receives the answer. The
        // fetch captures the tab number and not the controller; the result reaches the controller
        // through takeAnswer, with the same tab bound in front.
        m_lists[static_cast<size_t>(tab)] = PagedList<InsuranceOrderModel>(
            [tab](long page, ServiceAnswer<std::vector<InsuranceOrderModel>> answered) {
                InsuranceOrderCore::queryInsuranceOrderWithType(
                    InsuranceOrderStatus::tabAtIndex(tab), static_cast<int>(page),
                    [page, answered](Expected<std::vector<InsuranceOrderModel>> orders) {
                        // "No records" for a further page is the end of the list, not a failure.
                        const bool noRecords = !orders && orders.error().domain == ServiceError::kServerDomain &&
                                               orders.error().code == kNoRecordsCode;
                        // Code 600 on page 3 becomes an empty page, while on page 1 it stays an
                        // error and reaches takeFailure, which empties the list.
                        answered(page > 1 && noRecords ? std::vector<InsuranceOrderModel>{} : std::move(orders));
                    });
            },
            weakAction(this, &MyOrderViewController::takeAnswer, tab));
    }
    refreshTab(0);
    for (long tab = 0; tab < 3; ++tab) {
        auto table = m_tables[static_cast<size_t>(tab)];
        ScrollViewRefresh::setHeader(
            table, RefreshHeader::headerWithRefreshingBlock(weakAction(this, &MyOrderViewController::refreshTab, tab)));
        ScrollViewRefresh::setFooter(table, RefreshFooter::footerWithRefreshingBlock(
                                                weakAction(this, &MyOrderViewController::loadMoreOfTab, tab)));
    }
}

void MyOrderViewController::setupUI()
{
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();
    m_titleScrollView = ScrollViewWithTitle::create(CGRectMake(0, 0, W, H - Metrics::kTopBarsHeight), 40);
    m_titleScrollView->setDelegate(weakSelf(this));
    std::vector<std::shared_ptr<UIView>> pages;
    for (long tab = 0; tab < 3; ++tab) {
        m_tables[static_cast<size_t>(tab)] =
            tableViewWithFrame(CGRectMake(0, 0, W, H - Metrics::kTopBarsHeight - 40), tab + 1);
        pages.push_back(m_tables[static_cast<size_t>(tab)]);
    }
    m_titleScrollView->setTitles({"待支付", "已支付", "已退保"}, pages);
    view()->addSubview(m_titleScrollView);
    setEdgesForExtendedLayout(UIRectEdgeNone);

    m_manageBarButtonItem = UIBarButtonItem::initWithTitle("管理", UIBarButtonItemStyle::Plain,
                                                           weakAction(this, &MyOrderViewController::manage));
    m_cancelBarButtonItem = UIBarButtonItem::initWithTitle("取消", UIBarButtonItemStyle::Plain,
                                                           weakAction(this, &MyOrderViewController::cancel));
    m_selectAllBarButtonItem = UIBarButtonItem::initWithTitle("全选", UIBarButtonItemStyle::Plain,
                                                              weakAction(this, &MyOrderViewController::selectAll));
    navigationItem()->setRightBarButtonItem(m_manageBarButtonItem);

    const double top = DesignSpace::y(40);
    // Added after the scroll view, so it covers the tables whenever it is not hidden; takeAnswer
    // and takeFailure decide that.
    m_noOrderView =
        NoOrderView::create(CGRectMake(0, top, W, view()->frame().size.height - Metrics::kTopBarsHeight - top));
    view()->addSubview(m_noOrderView);
    setupBottomBar();
}

// Builds the edit bar without adding it to the view; showDeleteButton puts it in and takes it out.
// In design units the row runs: select-all 13 to 63, caption 83 to 118, total 125 to 205, delete
// 208 to 292, pay 293 to 376.
void MyOrderViewController::setupBottomBar()
{
    using DesignSpace::fontSize;
    using DesignSpace::x;
    using DesignSpace::y;
    const double W = DesignSpace::screenWidth();
    const double barHeight = y(kBarHeight);
    m_deleteView =
        UIView::create(CGRectMake(0, view()->frame().size.height - Metrics::kTopBarsHeight - barHeight, W, barHeight));
    m_deleteView->setBackgroundColor(UIColor::whiteColor());

    m_selectAllButton = UIButton::create(CGRectMake(x(13), y(17), x(50), y(17)));
    m_selectAllButton->setTitle("全选", UIControlStateNormal);
    m_selectAllButton->setTitleColor(Palette::textMain(), UIControlStateNormal);
    m_selectAllButton->titleLabel()->setFont(UIFont::systemFontOfSize(fontSize(15)));
    m_selectAllButton->setImage(UIImage::imageNamed("message_manager_normal"), UIControlStateNormal);
    m_selectAllButton->setImage(UIImage::imageNamed("userCenter_selected"), UIControlStateSelected);
    m_selectAllButton->setImageEdgeInsets(UIEdgeInsetsMake(0, 0, 0, x(33)));
    m_selectAllButton->addTarget(weakAction(this, &MyOrderViewController::selectAll), UIControlEventTouchUpInside);
    m_deleteView->addSubview(m_selectAllButton);

    auto amount =
        ViewFactory::label(CGRectMake(x(83), 0, x(35), barHeight), ViewFactory::bodyLabel(Palette::textMain(), 15));
    amount->setText("金额:");
    m_deleteView->addSubview(amount);
    m_priceLab =
        ViewFactory::label(CGRectMake(x(125), 0, x(80), barHeight), ViewFactory::bodyLabel(Palette::priceRed(), 15));
    m_priceLab->setText("￥0.00");
    m_deleteView->addSubview(m_priceLab);

    m_payButton = UIButton::create(CGRectMake(x(293), 0, x(83), barHeight));
    m_payButton->setBackgroundColor(Palette::themeBlue());
    m_payButton->setTitle("立即支付", UIControlStateNormal);
    m_payButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_payButton->titleLabel()->setFont(UIFont::systemFontOfSize(fontSize(15)));
    m_payButton->addTarget(weakAction(this, &MyOrderViewController::payAll), UIControlEventTouchUpInside);
    m_deleteView->addSubview(m_payButton);

    // Added last, so it lies over the labels and the pay button when showDeleteButton widens it to
    // the whole bar.
    m_deleteButton = UIButton::create(CGRectMake(x(208), 0, x(84), barHeight));
    m_deleteButton->setBackgroundColor(Palette::deleteRed());
    m_deleteButton->setTitle("删除", UIControlStateNormal);
    m_deleteButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_deleteButton->titleLabel()->setFont(UIFont::systemFontOfSize(fontSize(15)));
    m_deleteButton->addTarget(weakAction(this, &MyOrderViewController::deleteSelected), UIControlEventTouchUpInside);
    m_deleteView->addSubview(m_deleteButton);
}

std::shared_ptr<UITableView> MyOrderViewController::tableViewWithFrame(CGRect frame, long tag)
{
    auto table = UITableView::create(frame, UITableViewStyle::Plain);
    table->setBackgroundColor(Palette::separatorGrey());
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    table->setDataSource(weakSelf(this));
    table->setDelegate(weakSelf(this));
    table->setTag(tag);
    return table;
}

NavigationBarStyle MyOrderViewController::navigationBarStyle() const
{
    return NavigationBarStyle::theme();
}

// After a payment the list opens on the paid tab and loads it again. This method runs on every
// appearance, so the flag is cleared; otherwise closing a pushed screen would throw the user back
// to that tab.
void MyOrderViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    if (!m_isPaid)
        return;
    // The tab is switched before the refresh, since takeAnswer drops answers for a tab that is not
    // current.
    m_titleScrollView->setSelecteIndex(1);
    refreshTab(1);
    m_isPaid = false;
}

std::shared_ptr<UITableView> MyOrderViewController::tableViewForPayStatus(long tab) const
{
    return tab >= 0 && tab < 3 ? m_tables[static_cast<size_t>(tab)] : nullptr;
}

// Takes the tab index, whereas dataSourceForTableViewTag takes the tag. Null means an index out of
// range or a list that has not answered yet; an answered list without orders comes back empty
// instead.
const std::vector<InsuranceOrderModel>* MyOrderViewController::ordersOfTab(long tab) const
{
    if (tab < 0 || tab >= 3 || !m_lists[static_cast<size_t>(tab)].hasAnswered())
        return nullptr;
    return &m_lists[static_cast<size_t>(tab)].items();
}

std::vector<InsuranceOrderModel>* MyOrderViewController::dataSourceForTableViewTag(long tag)
{
    const long tab = tag - 1;
    if (tab < 0 || tab >= 3 || !m_lists[static_cast<size_t>(tab)].hasAnswered())
        return nullptr;
    return &m_lists[static_cast<size_t>(tab)].items();
}

// The row is checked against the present list, because a cell may still hold an index path from
// before a reload. The pointer leads into the list's vector and must not be kept across a refresh;
// callers copy what a later answer needs.
InsuranceOrderModel* MyOrderViewController::orderAt(long tag, const NSIndexPath& indexPath)
{
    auto* orders = dataSourceForTableViewTag(tag);
    if (!orders || indexPath.row() < 0 || indexPath.row() >= static_cast<long>(orders->size()))
        return nullptr;
    return &(*orders)[static_cast<size_t>(indexPath.row())];
}

// --- Loading

void MyOrderViewController::refreshTab(long tab)
{
    m_lists[static_cast<size_t>(tab)].refresh();
}

void MyOrderViewController::loadMoreOfTab(long tab)
{
    // A false result is taken to mean that no page was asked for, so the spinner is stopped here
    // and not in takeAnswer.
    if (!m_lists[static_cast<size_t>(tab)].loadMore())
        endRefreshing(tab);
}

// Runs for applied, failed and dropped answers alike. Header and footer are checked for null, as
// viewDidLoad starts the first refresh before it attaches them.
void MyOrderViewController::endRefreshing(long tab)
{
    auto table = tableViewForPayStatus(tab);
    if (auto header = ScrollViewRefresh::header(table))
        header->endRefreshing();
    if (auto footer = ScrollViewRefresh::footer(table); footer && footer->isRefreshing())
        footer->endRefreshing();
}

// The list has already taken in the page when this runs: the rows come from m_lists, and the
// answer is used only for its error and page number.
void MyOrderViewController::takeAnswer(long tab, const PagedList<InsuranceOrderModel>::Answer& answer)
{
    // Another tab's answer would land under the list shown.
    if (tab != m_currentIndex) {
        endRefreshing(tab);
        return;
    }
    if (answer.error)
        return takeFailure(tab, answer.page, *answer.error);
    const auto& list = m_lists[static_cast<size_t>(tab)];
    m_noOrderView->setHidden(!list.items().empty());
    tableViewForPayStatus(tab)->reloadData();
    endRefreshing(tab);
    auto footer = ScrollViewRefresh::footer(tableViewForPayStatus(tab));
    if (!footer)
        return;
    // The other branch resets the footer, because a refresh can bring further pages to a list that
    // had reached its end.
    if (list.noMoreData())
        footer->endRefreshingWithNoMoreData();
    else
        footer->resetNoMoreData();
}

// Only a first-page failure that passes both checks below empties the list and shows the empty
// view. clear() must come before reloadData, which reads the row count from the list again.
void MyOrderViewController::takeFailure(long tab, long page, const NSError& error)
{
    promptFailure(error);
    endRefreshing(tab);
    // A further page that failed keeps the rows shown; the next load-more asks it again.
    // A page whose orders could not be read is told, and the rows shown stay.
    if (page > 1 || ServiceError::isUnreadableModel(error))
        return;
    if (error.domain == ServiceError::kServerDomain && error.code == kNoRowsCode)
        return;
    m_lists[static_cast<size_t>(tab)].clear();
    tableViewForPayStatus(tab)->reloadData();
    m_noOrderView->setHidden(false);
}

void MyOrderViewController::refreshGuaranteeOrderList()
{
    promptMessage("订单修改成功");
    refreshTab(0);
}

// The index is set first, because cancel() and the loop work on the tab that is now current. Marks
// on the tab just left may stay until it is chosen again, when cancel() clears them.
void MyOrderViewController::didSelectViewAtIndex(long index)
{
    m_currentIndex = index;
    cancel();
    // The other tabs' answers still on their way are not taken.
    for (long tab = 0; tab < 3; ++tab) {
        if (tab != index) {
            m_lists[static_cast<size_t>(tab)].cancel();
            endRefreshing(tab);
        }
    }
    refreshTab(index);
}

// --- Table

long MyOrderViewController::numberOfRowsInSection(UITableView* tableView, long)
{
    auto* orders = dataSourceForTableViewTag(tableView->tag());
    return orders ? static_cast<long>(orders->size()) : 0;
}

std::shared_ptr<UITableViewCell> MyOrderViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                              const NSIndexPath& indexPath)
{
    const long tab = tableView->tag() - 1;
    const char* identifier = kReuseIdentifiers[tab];
    auto cell = std::dynamic_pointer_cast<InsuranceOrderTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = InsuranceOrderTableViewCell::create(identifier, InsuranceOrderStatus::tabAtIndex(tab));
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    cell->setIndexPath(indexPath);
    // The cell hands this tag back in its callbacks, where orderAt needs it to pick the list, so
    // it is set on reused cells too.
    cell->setTableViewTag(tableView->tag());
    cell->setDelegate(weakSelf(this));
    if (tab == m_currentIndex)
        cell->setEditStatus(m_isEdit ? 1 : 0);
    if (auto* order = orderAt(tableView->tag(), indexPath)) {
        // The mark lives in the order and not in the cell, so a reused cell takes on the mark of
        // its new row.
        cell->setUserSelected(order->userSelectFlag);
        cell->setOrderModel(*order);
    }
    // In edit mode heightForRowAtIndexPath returns the height without this bar for the current
    // tab; the two must change together.
    if (auto bar = cell->operationView())
        bar->setHidden(m_isEdit);
    return cell;
}

// In edit mode every row of the current tab is as high as the bare card. Otherwise tab, product
// kind and state decide whether the action bar's height is added; a row without an order gets the
// taller height.
CGFloat MyOrderViewController::heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    const double card = InsuranceOrderTableViewCell::cardHeight();
    const double withBar = card + InsuranceOrderCellOperateView::kHeight;
    if (m_isEdit && tableView->tag() - 1 == m_currentIndex)
        return card;
    const auto* order = orderAt(tableView->tag(), indexPath);
    if (!order)
        return withBar;
    return InsuranceOrderStatus::rowShowsActions(orderListTabOfTable(*tableView), order->isIndividualProduct(),
                                                 order->state())
               ? withBar
               : card;
}

void MyOrderViewController::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    const auto* order = orderAt(tableView->tag(), indexPath);
    if (!order)
        return;
    // Copied into the callback below, since the order pointer may no longer be valid when the
    // record arrives.
    const auto state = order->state();
    if (InsuranceOrderStatus::isBeingIssued(state)) {
        promptMessage("请稍后");
        return;
    }
    const InsuranceOrderTab tab = orderListTabOfTable(*tableView);
    withOrderDetail(order->policyNo.value_or(""), "获取订单详细信息出错了",
                    [tab, state](MyOrderViewController& self, const InsuranceOrderRecord& record) {
                        const bool individual = record.model.producttypeid == "2";
                        // The product type comes from the fetched record, but the state is the
                        // row's at the time of the tap. Both must fit for the insured-person
                        // screen; an individual product in another state opens the order form like
                        // the rest.
                        if (individual && InsuranceOrderStatus::opensPersonDetail(state)) {
                            auto detail = OrderInsuredViewController::create({.tab = tab, .detail = record.insured});
                            if (auto navigation = self.navigationController())
                                navigation->pushViewController(detail, true);
                            return;
                        }
                        self.openOrderForm(detailTypeOfTab(tab), record, true, false);
                    });
}

// unmappedText is held as a bare pointer until the answer arrives, so pass a string literal. use
// runs only if the record could be read, and gets the controller as an argument, so its lambda
// need not capture this.
void MyOrderViewController::withOrderDetail(const std::string& policyNo, const char* unmappedText, OrderDetailUse use)
{
    showLoading();
    InsuranceOrderCore::queryInsuranceOrderDetail(
        policyNo, weakAction(this, &MyOrderViewController::orderDetailLoaded, unmappedText, std::move(use)));
}

// An order record that cannot be read is told in the words of what it was asked for.
void MyOrderViewController::orderDetailLoaded(const char* unmappedText, const OrderDetailUse& use,
                                              Expected<InsuranceOrderRecord> order)
{
    // Comes before the error check, so that a failure does not leave the loading display running.
    hideLoading();
    if (!order)
        return promptMessage(ServiceError::isUnreadableModel(order.error()) ? std::string(unmappedText)
                                                                            : order.error().localizedDescription);
    use(*this, *order);
}

// Without a navigation controller the form is dropped without a message. withDelegate is true for
// editing and buying again, and false for looking at details.
void MyOrderViewController::openOrderForm(GuaranteeOrderType orderType, const InsuranceOrderRecord& order,
                                          bool orderCenter, bool withDelegate)
{
    auto form = GuaranteeOrderViewController::create(
        {.orderType = orderType, .orderDetail = order.form, .isOrderCenter = orderCenter});
    if (withDelegate)
        form->setDelegate(weakSelf(this));
    if (auto navigation = navigationController())
        navigation->pushViewController(form, true);
}

// --- Card actions

void MyOrderViewController::insuranceOrderTableViewCell(InsuranceOrderTableViewCell*, const NSIndexPath& indexPath,
                                                        long tag, bool selected)
{
    if (auto* order = orderAt(tag, indexPath))
        order->userSelectFlag = selected;
    calculateTotalPrice();
}

void MyOrderViewController::insuranceOrderTableViewCellPayOrderAtIndexpath(InsuranceOrderTableViewCell* cell,
                                                                           const NSIndexPath& indexPath)
{
    const auto* order = orderAt(cell->tableViewTag(), indexPath);
    if (!order)
        return;
    // Copied for the callback, where it stands in if the record has no policy number of its own.
    const std::string policyNo = order->policyNo.value_or("");
    withOrderDetail(policyNo, "查询该订单信息出错了",
                    [policyNo](MyOrderViewController& self, const InsuranceOrderRecord& record) {
                        const InsuranceOrderDetailModel& detail = record.model;
                        InsurancePaymentRequest payment;
                        payment.policyNumber = detail.policyNo.value_or(policyNo);
                        payment.amount = InsuranceOrderDetailModel::amount(detail.price);
                        payment.card.image = detail.productimage.value_or("");
                        payment.card.typeName = detail.producttypename.value_or("");
                        payment.card.name = detail.productName.value_or("");
                        // The number of insured persons is counted from the record: three users
                        // give "3", which the product card shows as "3人".
                        payment.card.persons = std::to_string(detail.users.size());
                        payment.card.copies = detail.count.value_or("");
                        auto pay = PayForInsuranceOrderViewController::create({.payment = payment});
                        if (auto navigation = self.navigationController())
                            navigation->pushViewController(pay, true);
                    });
}

void MyOrderViewController::insuranceOrderTableViewCellEditOrderAtIndexpath(InsuranceOrderTableViewCell* cell,
                                                                            const NSIndexPath& indexPath)
{
    openOrderFormOfRow(cell->tableViewTag(), indexPath, GuaranteeOrderType::Modify, true);
}

void MyOrderViewController::insuranceOrderTableViewCellAgainOrderAtIndexpath(InsuranceOrderTableViewCell* cell,
                                                                             const NSIndexPath& indexPath)
{
    openOrderFormOfRow(cell->tableViewTag(), indexPath, GuaranteeOrderType::BuyAgain, false);
}

// Shared path of editing and buying again, which differ only in the order type and the orderCenter
// flag. Both are captured by value, because the form opens only after the record has arrived.
void MyOrderViewController::openOrderFormOfRow(long tag, const NSIndexPath& indexPath, GuaranteeOrderType orderType,
                                               bool orderCenter)
{
    const auto* order = orderAt(tag, indexPath);
    if (!order)
        return;
    withOrderDetail(order->policyNo.value_or(""), "请求订单信息出错了",
                    [orderType, orderCenter](MyOrderViewController& self, const InsuranceOrderRecord& record) {
                        self.openOrderForm(orderType, record, orderCenter, true);
                    });
}

void MyOrderViewController::insuranceOrderTableViewCellReviewOrderAtIndexpath(InsuranceOrderTableViewCell* cell,
                                                                              const NSIndexPath& indexPath)
{
    const auto* order = orderAt(cell->tableViewTag(), indexPath);
    if (!order)
        return;
    // This check must stay ahead of the dereference of epolicyurl below; without an address the
    // user gets a prompt and no screen.
    if (NXText::isBlankString(order->epolicyurl)) {
        promptMessage("电子保单生成中请稍后...");
        return;
    }
    auto viewer = GuaranteeWebViewController::create({.htmlStr = *order->epolicyurl, .isShare = true});
    if (auto navigation = navigationController())
        navigation->pushViewController(viewer, true);
}

void MyOrderViewController::insuranceOrderTableViewCellReturnOrderAtIndexpathh(InsuranceOrderTableViewCell* cell,
                                                                               const NSIndexPath& indexPath)
{
    const auto* order = orderAt(cell->tableViewTag(), indexPath);
    if (!order)
        return;
    // A copy, because the list may be refreshed while the alert is open, which would leave a
    // pointer into it invalid. clickedButtonAtIndex reads it.
    m_surrender = *order;
    // Text in reserved4 replaces the standard question.
    const std::string message =
        NXText::isBlankString(order->reserved4) ? std::string("确认要退保吗？") : *order->reserved4;
    UIAlertView::create("提示", message, weakSelf(this), "取消", {"确定"})->show();
}

void MyOrderViewController::clickedButtonAtIndex(UIAlertView*, long buttonIndex)
{
    // Index 0 is the cancel button; 1 is the only other one and confirms the surrender.
    if (buttonIndex != 1 || !m_surrender)
        return;
    showLoading();
    const SurrenderKind kind =
        m_surrender->isGroupProduct() ? SurrenderKind::GroupOrder : SurrenderKind::IndividualOrder;
    InsuranceOrderCore::returnOrder(m_surrender->policyNo.value_or(""), kind,
                                    answer<Done>(weakAction(this, &MyOrderViewController::surrendered)));
}

// The surrendered order is on the third tab now.
void MyOrderViewController::surrendered()
{
    hideLoading();
    promptMessage("成功退保");
    m_titleScrollView->setSelecteIndex(2);
    refreshTab(2);
}

// --- Edit mode

bool MyOrderViewController::mayApplyBulkAction(const InsuranceOrderModel& order) const
{
    // Judged against the current tab, so pass only orders that belong to it.
    return InsuranceOrderStatus::mayApplyBulkAction(InsuranceOrderStatus::tabAtIndex(m_currentIndex), order.state());
}

// A second call while editing does nothing. The table is reloaded last, because row heights and
// cells read m_isEdit.
void MyOrderViewController::manage()
{
    if (m_isEdit)
        return;
    m_isEdit = true;
    navigationItem()->setLeftBarButtonItem(m_cancelBarButtonItem);
    navigationItem()->setRightBarButtonItem(m_selectAllBarButtonItem);
    showDeleteButton(true);
    currentTableView()->reloadData();
}

// Also called on every tab change and after a delete, so it must work outside edit mode too. The
// marks are cleared before the reload, in which the cells read them.
void MyOrderViewController::cancel()
{
    m_isEdit = false;
    m_isSelectAll = false;
    navigationItem()->setLeftBarButtonItem(m_backButtonItem);
    navigationItem()->setRightBarButtonItem(m_manageBarButtonItem);
    if (auto* orders = dataSourceForTableViewTag(m_currentIndex + 1))
        for (auto& order : *orders)
            order.userSelectFlag = false;
    showDeleteButton(false);
    m_priceLab->setText("￥0.00");
    m_selectAllButton->setSelected(false);
    currentTableView()->reloadData();
}

// Works as a toggle. With m_isSelectAll false, orders that allow the bulk action are marked and
// the others unmarked; the flag then turns true, and the next call unmarks all. The loop must
// therefore run before the flag is flipped.
void MyOrderViewController::selectAll()
{
    if (auto* orders = dataSourceForTableViewTag(m_currentIndex + 1))
        for (auto& order : *orders)
            order.userSelectFlag = !m_isSelectAll && mayApplyBulkAction(order);
    m_isSelectAll = !m_isSelectAll;
    m_selectAllButton->setSelected(m_isSelectAll);
    calculateTotalPrice();
    currentTableView()->reloadData();
}

// Checks again whether the bulk action is allowed, since insuranceOrderTableViewCell marks a row
// without asking. The pointers lead into the list and are meant for immediate use only.
std::vector<const InsuranceOrderModel*> MyOrderViewController::selectedOrders() const
{
    std::vector<const InsuranceOrderModel*> selected;
    if (const auto* orders = ordersOfTab(m_currentIndex))
        for (const auto& order : *orders)
            if (order.userSelectFlag && mayApplyBulkAction(order))
                selected.push_back(&order);
    return selected;
}

// Adds up from nothing each time, so marking, unmarking and select-all need no running total.
void MyOrderViewController::calculateTotalPrice()
{
    Money total;
    for (const auto* order : selectedOrders())
        total += order->amount;
    m_priceLab->setText("￥" + total.text());
}

void MyOrderViewController::payAll()
{
    const auto selected = selectedOrders();
    if (selected.empty()) {
        promptMessage("请选择要支付的订单");
        return;
    }
    Money total;
    std::vector<InsuranceOrderModel> orders;
    // The orders are copied, because the payment screen may outlive the list items that selected
    // points to.
    for (const auto* order : selected) {
        total += order->amount;
        orders.push_back(*order);
    }
    auto pay = PayForInsuranceOrderViewController::create({.orderArr = std::move(orders), .totalAmount = total});
    if (auto navigation = navigationController())
        navigation->pushViewController(pay, true);
}

void MyOrderViewController::deleteSelected()
{
    // Gathered before cancel() below, which clears the marks that selectedOrders() depends on.
    std::vector<std::string> numbers;
    for (const auto* order : selectedOrders())
        numbers.push_back(order->policyNo.value_or(""));
    if (numbers.empty()) {
        promptMessage("请选择要删除的订单");
        return;
    }
    // Fixed now, because the user may be on another tab when the answer comes.
    const long tab = m_currentIndex;
    GuaranteeOrderNetCore::batchDelteOrderIDs(
        numbers, answer<Done>(weakAction(this, &MyOrderViewController::ordersDeleted, tab)));
    cancel();
}

void MyOrderViewController::ordersDeleted(long tab)
{
    promptMessage("删除保单成功");
    // If another tab is current by then, takeAnswer drops the result of this refresh, and the tab
    // is loaded anew when it is selected.
    refreshTab(tab);
}

// m_deleteView keeps the bar alive while it is out of the view, so it can be shown again. The
// delete button's frame is set at each showing, because only the first tab leaves room for the pay
// button; elsewhere delete covers the full width.
void MyOrderViewController::showDeleteButton(bool show)
{
    if (!show) {
        m_deleteView->removeFromSuperview();
        return;
    }
    using DesignSpace::x;
    const double W = DesignSpace::screenWidth();
    if (m_currentIndex == 0)
        m_deleteButton->setFrame(CGRectMake(x(208), 0, x(84), m_deleteView->frame().size.height));
    else
        m_deleteButton->setFrame(CGRectMake(0, 0, W, m_deleteView->frame().size.height));
    view()->addSubview(m_deleteView);
}

#pragma once

#include "UIAlertViewDelegate.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "orderform/GuaranteeOrderViewControllerDelegate.h"
#include "orderform/OrderFormMode.h"
#include "orders/InsuranceOrderDetailModel.h"
#include "orders/InsuranceOrderModel.h"
#include "orders/InsuranceOrderTableViewCellDelegate.h"
#include "ui/BaseViewController.h"
#include "ui/PagedList.h"
#include "ui/PaymentOutcome.h"
#include "ui/ResultReturn.h"
#include "ui/ScrollViewWithTitle.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orders/InsuranceOrderRecord.h"

class NoOrderView;
class UIBarButtonItem;
class UIButton;
class UILabel;
class UITableView;

// "保险订单": the signed-in user's insurance orders in three tabs (unpaid, paid, surrendered), each a
// paged list with pull-to-refresh and load-more. A card opens the order's detail, pays, changes,
// shows the electronic policy, surrenders or buys again; edit mode selects orders of the tab shown
// to pay them together or delete them. Each tab is its own paged list; only the latest answer for
// the tab shown is taken.
class MyOrderViewController : public BaseViewController,
                              public PaymentOutcomeList,
                              public ResultReturnTarget,
                              public UITableViewDataSource,
                              public UITableViewDelegate,
                              public ScrollViewWithTitleDelegate,
                              public InsuranceOrderTableViewCellDelegate,
                              public UIAlertViewDelegate,
                              public GuaranteeOrderViewControllerDelegate {
public:
    // The list; a payment's outcome makes it show the paid tab.
    static std::shared_ptr<MyOrderViewController> create(PaymentOutcome outcome = {});
    MyOrderViewController();

    // For tests: whether the paid tab is shown (and reloaded) at the next appearance.
    bool isPaid() const { return m_isPaid; }
    void showPaymentOutcome(const PaymentOutcome& outcome) override { m_isPaid = outcome.paid; }
    ExchangeResultReturn resultReturn() const override { return ExchangeResultReturn::ReturnInsuranceOrders; }

    void viewDidLoad() override;
    NavigationBarStyle navigationBarStyle() const override;
    void viewDidAppear(bool animated) override;

    // --- For tests: the tab shown (0 unpaid, 1 paid, 2 surrendered), the edit mode, the pages and
    // orders of a tab (none before its first answer), and the views.
    long shownTab() const { return m_currentIndex; }
    bool isEdit() const { return m_isEdit; }
    long pageIndexOfTab(long tab) const { return m_lists[static_cast<size_t>(tab)].currentPage(); }
    const std::vector<InsuranceOrderModel>* ordersOfTab(long tab) const;
    const std::shared_ptr<ScrollViewWithTitle>& titleScrollView() const { return m_titleScrollView; }
    const std::shared_ptr<NoOrderView>& noOrderView() const { return m_noOrderView; }

    // GuaranteeOrderViewControllerDelegate
    void refreshGuaranteeOrderList() override;
    // ScrollViewWithTitleDelegate
    void didSelectViewAtIndex(long index) override;
    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    // InsuranceOrderTableViewCellDelegate
    void insuranceOrderTableViewCell(InsuranceOrderTableViewCell* cell, const NSIndexPath& indexPath, long tag,
                                     bool selected) override;
    void insuranceOrderTableViewCellPayOrderAtIndexpath(InsuranceOrderTableViewCell* cell,
                                                        const NSIndexPath& indexPath) override;
    void insuranceOrderTableViewCellEditOrderAtIndexpath(InsuranceOrderTableViewCell* cell,
                                                         const NSIndexPath& indexPath) override;
    void insuranceOrderTableViewCellReturnOrderAtIndexpathh(InsuranceOrderTableViewCell* cell,
                                                            const NSIndexPath& indexPath) override;
    void insuranceOrderTableViewCellAgainOrderAtIndexpath(InsuranceOrderTableViewCell* cell,
                                                          const NSIndexPath& indexPath) override;
    void insuranceOrderTableViewCellReviewOrderAtIndexpath(InsuranceOrderTableViewCell* cell,
                                                           const NSIndexPath& indexPath) override;
    // UIAlertViewDelegate
    void clickedButtonAtIndex(UIAlertView* alertView, long buttonIndex) override;

private:
    std::shared_ptr<UITableView> tableViewForPayStatus(long tab) const;
    std::shared_ptr<UITableView> currentTableView() const { return tableViewForPayStatus(m_currentIndex); }
    // Loads a page of a tab: the first again (pull-to-refresh) or the next one (load-more).
    void refreshTab(long tab);
    void loadMoreOfTab(long tab);
    void manage();
    void cancel();
    void selectAll();
    void payAll();
    void deleteSelected();

    bool m_isPaid = false;
    void surrendered();
    void ordersDeleted(long tab);
    void setupUI();
    void setupBottomBar();
    std::shared_ptr<UITableView> tableViewWithFrame(CGRect frame, long tag);
    void takeAnswer(long tab, const PagedList<InsuranceOrderModel>::Answer& answer);
    void takeFailure(long tab, long page, const NSError& error);
    void endRefreshing(long tab);
    std::vector<InsuranceOrderModel>* dataSourceForTableViewTag(long tag);
    InsuranceOrderModel* orderAt(long tag, const NSIndexPath& indexPath);
    bool mayApplyBulkAction(const InsuranceOrderModel& order) const;
    std::vector<const InsuranceOrderModel*> selectedOrders() const;
    void calculateTotalPrice();
    void showDeleteButton(bool show);
    // Asks for an order's detail (with the loader) and hands on the order the service read, while
    // this list is open; one it could not read is told with `unmappedText`.
    using OrderDetailUse = std::function<void(MyOrderViewController& self, const InsuranceOrderRecord& order)>;
    void withOrderDetail(const std::string& policyNo, const char* unmappedText, OrderDetailUse use);
    void orderDetailLoaded(const char* unmappedText, const OrderDetailUse& use, Expected<InsuranceOrderRecord> order);
    void openOrderForm(GuaranteeOrderType orderType, const InsuranceOrderRecord& order, bool orderCenter,
                       bool withDelegate);
    // Changing and buying again: the order form, told to report back to this list.
    void openOrderFormOfRow(long tag, const NSIndexPath& indexPath, GuaranteeOrderType orderType, bool orderCenter);

    bool m_isEdit = false;
    bool m_isSelectAll = false;
    long m_currentIndex = 0;
    std::array<PagedList<InsuranceOrderModel>, 3> m_lists;
    std::optional<InsuranceOrderModel> m_surrender;

    std::array<std::shared_ptr<UITableView>, 3> m_tables;
    std::shared_ptr<ScrollViewWithTitle> m_titleScrollView;
    std::shared_ptr<UIBarButtonItem> m_backButtonItem;
    std::shared_ptr<UIBarButtonItem> m_manageBarButtonItem;
    std::shared_ptr<UIBarButtonItem> m_cancelBarButtonItem;
    std::shared_ptr<UIBarButtonItem> m_selectAllBarButtonItem;
    std::shared_ptr<UIView> m_deleteView;
    std::shared_ptr<UIButton> m_selectAllButton;
    std::shared_ptr<UILabel> m_priceLab;
    std::shared_ptr<UIButton> m_payButton;
    std::shared_ptr<UIButton> m_deleteButton;
    std::shared_ptr<NoOrderView> m_noOrderView;
};

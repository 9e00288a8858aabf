#pragma once

#include "flights/TripOrderModel.h"
#include "flights/TripOrderTableView.h"

#include "NSNotificationCenter.h"
#include "common/LatestRequest.h"
#include "ui/BaseViewController.h"
#include "ui/PaymentOutcome.h"
#include "ui/ResultReturn.h"
#include "ui/ScrollViewWithTitle.h"

#include <array>
#include <memory>
#include <string>

class NoOrderView;
class UIBarButtonItem;
class UIButton;

// Posted by the trip payment screen with the expired order (a std::shared_ptr<TripOrderModel> as the
// notification's object), and without an object after a refund was asked for.
inline constexpr const char* KpaySuccessOrRefundNotification = "KpaySuccessOrRefundNotification";

// "出行订单": the signed-in user's trip orders in three tabs (unpaid, paid, refunded). A row opens the
// order on the ticket order form; its button pays or asks for a refund. "管理" marks orders of the tab
// shown to delete them. Each tab keeps the orders of its latest answer.
class TripOrderViewController : public BaseViewController,
                                public PaymentOutcomeList,
                                public ResultReturnTarget,
                                public ScrollViewWithTitleDelegate,
                                public TripOrderTableViewDelegate {
public:
    // The list; a successful payment makes it show the paid tab when it appears.
    static std::shared_ptr<TripOrderViewController> create(PaymentOutcome outcome = {});
    TripOrderViewController();

    // For tests: whether the paid tab is shown at the next appearance, once.
    bool isPaid() const { return m_isPaid; }
    void showPaymentOutcome(const PaymentOutcome& outcome) override { m_isPaid = outcome.paid; }
    ExchangeResultReturn resultReturn() const override { return ExchangeResultReturn::ReturnTripOrders; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override;

    // --- For tests: the tab shown, the delete mode and the views.
    long selectedIndex() const { return m_selectedIndex; }
    long shownTab() const { return m_selectedIndex; }
    bool isEditingOrders() const { return m_isEditing; }
    const std::shared_ptr<TripOrderTableView>& tableOfTab(long tab) const { return m_tables[static_cast<size_t>(tab)]; }
    const std::shared_ptr<ScrollViewWithTitle>& titleScrollView() const { return m_titleScrollView; }
    const std::shared_ptr<NoOrderView>& noOrderView() const { return m_noOrderView; }

    // ScrollViewWithTitleDelegate
    void didSelectViewAtIndex(long index) override;
    // TripOrderTableViewDelegate
    void tripOrderTableViewOprationViewWithOrderStatus(TripOrderStatus status,
                                                       const std::shared_ptr<TripOrderModel>& order) override;
    void tripOrderTableView(TripOrderTableView* table, TripOrderStatus status,
                            const std::shared_ptr<TripOrderModel>& order) override;

private:
    const std::shared_ptr<TripOrderTableView>& currentTableView() const { return tableOfTab(m_selectedIndex); }
    void requsetDataWithIndex(long tab);
    void manageFavorites();
    void cancelOperation();
    void selectAllFavorites();
    void deleteButtonDidClick();

    bool m_isPaid = false;
    void refreshShownTab();
    void ordersDeleted();
    void setupUI();
    void headerRefrsh();
    void relodataNotifycation(const NSNotification& notification);
    void showTab(long tab);
    void showDeleteButtonWithIsEditing(bool editing);
    void cancleStatusWithStaus(bool selected);
    bool checkDataArrayStatus() const;
    void setBarItemsForEditing(bool editing);

    bool m_isEditing = false;
    long m_selectedIndex = 0;
    std::array<LatestRequest, 3> m_requests{};
    std::array<std::shared_ptr<TripOrderTableView>, 3> m_tables;
    std::shared_ptr<ScrollViewWithTitle> m_titleScrollView;
    std::shared_ptr<UIButton> m_deleteBtn;
    std::shared_ptr<NoOrderView> m_noOrderView;
    NotificationObservation m_observation;
};

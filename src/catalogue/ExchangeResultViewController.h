#pragma once

#include "NSAttributedString.h"
#include "UIGestureRecognizerDelegate.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "catalogue/GuaranteeModel.h"
#include "common/ScreenRoute.h"
#include "ui/BaseViewController.h"
#include "ui/PaymentOutcome.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class UIButton;
class UITableView;

// Where the result page's back button leads.
enum ExchangeResultReturnType : int64_t {
    ExchangeResultReturnTripOrders = 0,
    ExchangeResultShowTripOrders = 1,
    ExchangeResultReturnPoints = 2,
    ExchangeResultShowInsuranceOrders = 3,
    ExchangeResultReturnInsuranceOrders = 4,
    ExchangeResultReturnHome = 5,
    ExchangeResultReturnRoot = 6,
};

// The one result page for payments, points exchanges and refused applications: a picture and a
// headline with an optional explanation, recommended products below, and a back button whose
// route depends on where the operation started.
class ExchangeResultViewController : public BaseViewController,
                                     public UITableViewDataSource,
                                     public UITableViewDelegate,
                                     public UIGestureRecognizerDelegate {
public:
    static std::shared_ptr<ExchangeResultViewController> create()
    {
        return std::make_shared<ExchangeResultViewController>();
    }
    static constexpr const char* kCellIdentifier = "exchangeResultCellIdentifier";

    std::string pageTitle;
    bool isSuccess = false;
    std::string resultAlert;
    std::optional<NSAttributedString> resultDescrip;
    int64_t returenType = 0;
    std::vector<GuaranteeModel> insuranceArray;

    void viewDidLoad() override;
    void backButtonClicked(UIButton* sender);

    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    CGFloat heightForFooterInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, long section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;

private:
    void buildTable();
    std::shared_ptr<UIView> makeHeader() const;
    void requestRecommendations();
    void showRecommendations(const std::vector<GuaranteeModel>& products);
    void showOrderListLater(const ScreenRoute<PaymentOutcome>& route);
    void returnToLowest(const char* className, const std::function<void(UIViewController&)>& prepare);
    void edgePan();

    std::shared_ptr<UITableView> m_tableview;
};

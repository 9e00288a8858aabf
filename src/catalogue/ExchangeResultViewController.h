#pragma once

#include "NSAttributedString.h"
#include "UIGestureRecognizerDelegate.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "catalogue/GuaranteeModel.h"
#include "common/ScreenRoute.h"
#include "ui/BaseViewController.h"
#include "ui/PaymentOutcome.h"
#include "ui/ResultReturn.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class UIButton;
class UITableView;

// The one result page for payments, points exchanges and refused applications: a picture and a
// headline with an optional explanation, recommended products below, and a back button whose
// route depends on where the operation started.
class ExchangeResultViewController : public BaseViewController,
                                     public UITableViewDataSource,
                                     public UITableViewDelegate,
                                     public UIGestureRecognizerDelegate {
public:
    // The page's title, the outcome's picture, headline and explanation, and where back leads.
    struct Input {
        std::string pageTitle{};
        bool isSuccess = false;
        std::string resultAlert{};
        std::optional<NSAttributedString> resultDescrip{};
        ExchangeResultReturn returenType = ExchangeResultReturn::ReturnTripOrders;
    };
    static std::shared_ptr<ExchangeResultViewController> create(Input input);
    static constexpr const char* kCellIdentifier = "exchangeResultCellIdentifier";

    void viewDidLoad() override;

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

    // For tests
    const Input& input() const { return m_input; }
    // The recommended products, as the server listed them.
    const std::vector<GuaranteeModel>& insuranceArray() const { return m_insuranceArray; }
    ExchangeResultReturn returenType() const { return m_input.returenType; }

private:
    const std::shared_ptr<UITableView>& tableview() const { return m_tableview; }
    void backButtonClicked(UIButton* sender) override;

    void buildTable();
    std::shared_ptr<UIView> makeHeader() const;
    void requestRecommendations();
    void showRecommendations(const std::vector<GuaranteeModel>& products);
    void showOrderListLater(const ScreenRoute<PaymentOutcome>& route);
    void returnToLowest(ExchangeResultReturn route, const std::function<void(UIViewController&)>& prepare);
    void edgePan();

    Input m_input;
    std::vector<GuaranteeModel> m_insuranceArray;
    std::shared_ptr<UITableView> m_tableview;
};

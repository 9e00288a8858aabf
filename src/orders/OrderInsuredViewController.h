/*
 * Declares a screen that is its own table source, table delegate and alert delegate, all working
 * on one list of persons. create() fixes the tab and the filtered list before the views exist;
 * viewDidLoad then builds the views from them. Cell taps and select-all change flags in that list,
 * and the alert's answer turns them into a surrender.
 */
#pragma once

#include "UIAlertViewDelegate.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "catalogue/InsuranceDetailModel.h"
#include "orderform/InsuredModel.h"
#include "orders/InsuranceOrderStatus.h"
#include "orders/OrderInsuredDetail.h"
#include "ui/BaseViewController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class InsuranceInfoView;
class UIButton;
class UIImageView;
class UITableView;

// "订单详情" of an individual product's order, one block per insured person with the person's own
// policy: open the electronic policy, surrender one person, or select persons and surrender them
// together. Filled once from the order's detail before its view loads.
class OrderInsuredViewController : public BaseViewController,
                                   public UITableViewDataSource,
                                   public UITableViewDelegate,
                                   public UIAlertViewDelegate {
public:
    // The list tab that opened it and the order's detail.
    struct Input {
        // Decides both whether the select-all bar appears and which persons are kept.
        InsuranceOrderTab tab = InsuranceOrderTab::Paid;
        OrderInsuredDetail detail{};
    };
    static std::shared_ptr<OrderInsuredViewController> create(const Input& input);
    // Alert tags: 120 surrenders the person in m_surrender, while the handler treats another tag
    // as the marked persons.
    static constexpr long kSingleSurrenderTag = 120;
    static constexpr long kSeveralSurrenderTag = 121;

    void viewDidLoad() override;

    // UITableViewDataSource
    long numberOfSectionsInTableView(UITableView* tableView) override;
    // Always one, as the section alone identifies the person.
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, long section) override;
    // UIAlertViewDelegate
    void clickedButtonAtIndex(UIAlertView* alertView, long buttonIndex) override;

    // For tests
    bool showAllSelect() const { return m_showAllSelect; }
    // Taken after filtering, so it can be shorter than the persons passed in.
    const std::vector<InsuredModel>& insuredArray() const { return m_insuredArray; }
    // The list tab that opened it.
    InsuranceOrderTab tab() const { return m_tab; }

private:
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<InsuranceInfoView>& insuranceInfoView() const { return m_insuranceInfoView; }
    void selectedBtnDidClick();
    void deleteBtnDidClick();
    void surrenderWithInsuredModel(const InsuredModel& person);
    void checkElectronicInsurancePolicy(const InsuredModel& person);

    // Reads m_tab, which must be set before.
    void guaranteeOrderInfoDictionary(const OrderInsuredDetail& detail);
    void layoutAllSubviews();
    void layoutBottomBar();
    void updateSelectAllMark();
    void askToSurrender(long tag);
    void sendSurrender(const std::vector<std::string>& numbers);
    // Gets the numbers that were sent, not the selection at the time of the answer.
    void surrendered(const std::vector<std::string>& numbers);

    InsuranceOrderTab m_tab = InsuranceOrderTab::Paid;
    // Derived from m_tab; when false, the bottom bar is not built and its views stay null.
    bool m_showAllSelect = true;
    // Element n is table section n, and its isShow is the selection a joint surrender reads.
    std::vector<InsuredModel> m_insuredArray;
    InsuranceDetailModel m_insuranceModel;
    std::optional<Money> m_price;
    // The person a single surrender asks about; the next such request overwrites it.
    std::optional<InsuredModel> m_surrender;

    // Null until the view has loaded.
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<InsuranceInfoView> m_insuranceInfoView;
    std::shared_ptr<UIButton> m_seletedAllBtn;
    // The select-all mark; check for null before use.
    std::shared_ptr<UIImageView> m_imageView;
    std::shared_ptr<UIButton> m_deleteBtn;
};

/*
 * Declares a controller that is data source and delegate of two tables and delegate of the sort
 * bar. Its category and order fields together describe the current query, and the callbacks that
 * change one of them send both again. The answer reaches showProducts, which fills the array the
 * product table reads.
 */
#pragma once

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "catalogue/GuaranteeModel.h"
#include "catalogue/GuaranteeSiftView.h"
#include "ui/BaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UIImageView;
class UITableView;

// A second product list: the products of the guarantee service under a sort bar ("销量优先",
// "价格") and a three-way category list ("团险", "个险", "救援服务"); a row opens the product detail.
class GuaranteeViewController : public BaseViewController,
                                public UITableViewDataSource,
                                public UITableViewDelegate,
                                public GuaranteeSiftViewDelegate {
public:
    static std::shared_ptr<GuaranteeViewController> create() { return std::make_shared<GuaranteeViewController>(); }
    static constexpr const char* kCellIdentifier = "guaranteeCellIdentifier";
    // The two tags must differ: the table methods compare with kSiftTableTag and treat a table
    // with another tag as the product list.
    static constexpr long kProductTableTag = 0;
    static constexpr long kSiftTableTag = 1;

    GuaranteeViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // GuaranteeSiftViewDelegate
    void saleVolumeSort() override;
    // True asks for the cheapest first.
    void priceSort(bool ascending) override;
    void siftGuarantee() override;

    // UITableViewDataSource, UITableViewDelegate (both tables)
    long numberOfSectionsInTableView(UITableView* tableView) override;
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, long section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;

    // For tests
    const std::vector<GuaranteeModel>& dataArray() const { return m_dataArray; }

private:
    void setupSubviews();
    void requestGuaranteeListWithType(int64_t type, int64_t orderBy);
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::vector<std::string>& siftTypeArray() const { return m_siftTypeArray; }
    int64_t guaranteeType() const { return m_guaranteeType; }
    int64_t guaranteeOrderBy() const { return m_guaranteeOrderBy; }

    // Taken by value so that the list can be moved into m_dataArray; on failure that array is left
    // as it was.
    void showProducts(Expected<std::vector<GuaranteeModel>> products);
    void setSiftListHidden(bool hidden);

    // This and the other view pointers are null until viewDidLoad has run setupSubviews.
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UITableView> m_siftTableView;
    std::shared_ptr<UIImageView> m_siftImageView;
    std::shared_ptr<GuaranteeSiftView> m_siftView;
    // A product's row number is its index here, so a change of contents has to be followed by a
    // table reload.
    std::vector<GuaranteeModel> m_dataArray;
    std::vector<std::string> m_siftTypeArray;
    // 0 until a category is picked, then its position in m_siftTypeArray plus one.
    int64_t m_guaranteeType = 0;
    // 0 orders by sales volume, 1 by falling price, 2 by rising price.
    int64_t m_guaranteeOrderBy = 0;
};

// The second product list: its sort bar and category list send their codes, a row opens the detail.
#include "CatalogueScreenTest.h"

#include "UIImageView.h"
#include "UITableView.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeTableViewCell.h"
#include "catalogue/GuaranteeViewController.h"
#include "catalogue/InsuranceImageView.h"
#include "catalogue/InsuranceInfoView.h"

#include <string>

namespace {

class SecondProductListTest : public CatalogueScreenTest {
protected:
    void open()
    {
        list = GuaranteeViewController::create();
        navigation = UINavigationController::initWithRootViewController(list);
        show(navigation);
        ASSERT_TRUE(waitFor([&] { return !list->dataArray().empty(); }));
        settle();
    }
    std::vector<nlohmann::json> listRequests() const { return requestsTo("/guaranteeProduct/getProductList"); }
    // Taps and waits for the list request it sends.
    void expectRequest(const std::function<void()>& act, const char* type, const char* orderBy)
    {
        const size_t before = listRequests().size();
        act();
        ASSERT_TRUE(waitForRequests("/guaranteeProduct/getProductList", before + 1));
        const auto sent = listRequests().back();
        EXPECT_EQ(sent["type"], type);
        EXPECT_EQ(sent["orderBy"], orderBy);
        EXPECT_FALSE(sent.contains("pageIndex"));
        drain();
    }
    void chooseCategory(const std::string& title)
    {
        ASSERT_TRUE(tap(list->siftView()->siftButton()));
        ASSERT_FALSE(list->siftTableView()->isHidden());
        ASSERT_TRUE(tapOver(label(title))) << title;
    }

    std::shared_ptr<GuaranteeViewController> list;
    std::shared_ptr<UINavigationController> navigation;
};

TEST_F(SecondProductListTest, FirstListAllProductsSalesFirstAndAGuestSeesIndividualOnes)
{
    open();
    const auto first = listRequests().front();
    EXPECT_EQ(first["type"], "0");
    EXPECT_EQ(first["orderBy"], "0");
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    for (const auto& product : list->dataArray())
        EXPECT_EQ(product.producttypename, "个险");
    auto cell =
        std::dynamic_pointer_cast<GuaranteeTableViewCell>(list->tableView()->cellForRowAtIndexPath(NSIndexPath(0, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->model()->ID, list->dataArray().front().ID);
    EXPECT_TRUE(list->siftTableView()->isHidden());
    EXPECT_TRUE(list->siftImageView()->isHidden());
}

TEST_F(SecondProductListTest, SortsKeepTheCategoryAndCategoriesKeepTheSort)
{
    signIn("2", "2"); // a guide sees both kinds
    open();
    expectRequest([&] { ASSERT_TRUE(tap("价格")); }, "0", "1");
    expectRequest([&] { ASSERT_TRUE(tap("价格")); }, "0", "2");
    expectRequest([&] { chooseCategory("救援服务"); }, "3", "2");
    EXPECT_TRUE(list->siftTableView()->isHidden());
    EXPECT_TRUE(list->siftImageView()->isHidden());
    for (const auto& product : list->dataArray())
        EXPECT_NE(product.productname->find("救援"), std::string::npos) << *product.productname;
    expectRequest([&] { ASSERT_TRUE(tap("销量优先")); }, "3", "0");
    expectRequest([&] { chooseCategory("团险"); }, "1", "0");
    for (const auto& product : list->dataArray())
        EXPECT_EQ(product.producttypename, "团险");
    expectRequest([&] { chooseCategory("个险"); }, "2", "0");
}

TEST_F(SecondProductListTest, FilterButtonTogglesTheListAndItsFrame)
{
    open();
    for (bool shown : {true, false, true}) {
        ASSERT_TRUE(tap(list->siftView()->siftButton()));
        EXPECT_EQ(list->siftTableView()->isHidden(), !shown);
        EXPECT_EQ(list->siftImageView()->isHidden(), !shown);
    }
}

TEST_F(SecondProductListTest, ARowTapClosesTheFilterListAndOpensTheDetail)
{
    open();
    ASSERT_TRUE(tap(list->siftView()->siftButton()));
    // A row away from the filter list.
    auto cell =
        std::dynamic_pointer_cast<GuaranteeTableViewCell>(list->tableView()->cellForRowAtIndexPath(NSIndexPath(0, 1)));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(tapOver(cell->insuranceInfoView()->insuranceImageView()));
    settle();
    EXPECT_TRUE(list->siftTableView()->isHidden());
    auto detail = std::dynamic_pointer_cast<GuaranteeDetailViewController>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->model()->ID, list->dataArray()[1].ID);
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
}

TEST_F(SecondProductListTest, AFailedRequestKeepsTheListAndSaysNetworkTrouble)
{
    open();
    const auto shown = list->dataArray();
    sandbox->stop();
    ASSERT_TRUE(tap("价格"));
    ASSERT_TRUE(waitFor([&] { return showsText("网络异常"); }));
    EXPECT_EQ(list->dataArray().size(), shown.size());
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), static_cast<long>(shown.size()));
}

TEST_F(SecondProductListTest, Snapshots)
{
    SKIP_UNLESS_SNAPSHOTS_ASKED();
    open();
    ASSERT_TRUE(tap(list->siftView()->siftButton()));
    drain(0.5);
    snapshotIfAsked("second-product-list");
}

TEST_F(SecondProductListTest, Snapshot320)
{
    SKIP_UNLESS_SNAPSHOTS_ASKED();
    useScreenSize(CGSizeMake(320, 568));
    open();
    drain(0.5);
    snapshotIfAsked("second-product-list");
}

} // namespace

#include "CatalogueScreenTest.h"

#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINavigationItem.h"
#include "UITableView.h"
#include "catalogue/GuaranteeDeTableViewCell.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeShareView.h"
#include "catalogue/GuaranteeWebViewController.h"
#include "catalogue/InsuranceInfoView.h"
#include "orderform/GuaranteeOrderViewController.h"

namespace {

class GuaranteeDetailTest : public CatalogueScreenTest {
protected:
    // Opens product `id` on a navigation stack and waits for its detail.
    void open(const std::string& id)
    {
        detail = openDetail(id);
        navigation = detailNavigation;
        ASSERT_TRUE(detail->insuranceModel().has_value());
    }

    std::shared_ptr<GuaranteeDeTableViewCell> row(long section, long row) const
    {
        return std::dynamic_pointer_cast<GuaranteeDeTableViewCell>(
            detail->tableView()->cellForRowAtIndexPath(NSIndexPath(section, row)));
    }
    void tapRow(long section, long r)
    {
        auto cell = row(section, r);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(tapOver(cell->titleLabel()));
    }
    void pick(const std::string& option)
    {
        ASSERT_TRUE(tapOver(label(option))) << option;
        advance(0.5);
    }
    std::string price() const { return detail->insuranceInfoView()->salesLabel()->text(); }
    std::shared_ptr<UIViewController> top() const { return navigation->topViewController(); }

    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<GuaranteeDetailViewController> detail;
};

TEST_F(GuaranteeDetailTest, FirstPlanIsChosenAndThePriceFollowsTheChosenPlan)
{
    open("2");
    EXPECT_EQ(requestsTo("/guaranteeProduct/getProductDetial").front()["userId"], "0");
    EXPECT_EQ(detail->planId(), "21");
    EXPECT_EQ(row(0, 0)->countLabel()->text(), "基础计划");
    EXPECT_EQ(price(), "价格:4.5元/天");
    tapRow(0, 0);
    pick("尊享计划");
    EXPECT_EQ(detail->planId(), "23");
    EXPECT_EQ(row(0, 0)->countLabel()->text(), "尊享计划");
    EXPECT_EQ(price(), "价格:9.9元/天");
    // The chosen plan's page loads into the "产品方案" row, which grows to its height; its chevron
    // goes and stays gone through the reloads.
    ASSERT_TRUE(waitFor([&] { return detail->cellheight() > 0; }));
    settle();
    EXPECT_TRUE(row(1, 0)->rightButton()->isHidden());
    detail->tableView()->reloadData();
    settle();
    EXPECT_TRUE(row(1, 0)->rightButton()->isHidden());
    EXPECT_FALSE(row(0, 0)->rightButton()->isHidden());
}

TEST_F(GuaranteeDetailTest, MedicalInsuranceChoiceSelectsAmongPlansOfThatKind)
{
    open("5");
    ASSERT_TRUE(detail->showYibao());
    EXPECT_EQ(row(0, 0)->countLabel()->text(), "无医保");
    EXPECT_FALSE(row(0, 0)->promptLab()->isHidden());
    EXPECT_EQ(detail->haveYi(), "0");
    tapRow(0, 0);
    pick("有医保");
    EXPECT_EQ(detail->haveYi(), "1");
    EXPECT_EQ(detail->planId(), "551");
    EXPECT_EQ(price(), "价格:11.47元/天");
    // The plan list offers only plans with medical insurance.
    tapRow(0, 1);
    EXPECT_TRUE(showsText("标准计划（有医保）"));
    EXPECT_FALSE(showsText("标准计划"));
    pick("尊享计划（有医保）");
    EXPECT_EQ(detail->planId(), "553");
}

TEST_F(GuaranteeDetailTest, FavoriteOnAndOff)
{
    signIn("1", "2");
    open("3");
    ASSERT_NE(detail->collectBut(), nullptr);
    EXPECT_FALSE(detail->collectBut()->isSelected());
    ASSERT_TRUE(tap(detail->collectBut()));
    ASSERT_TRUE(waitFor([&] { return detail->collectBut()->isSelected(); }));
    drain();
    EXPECT_TRUE(showsText("成功添加到收藏"));
    EXPECT_EQ(requestsTo("/collection/addCollection.do").back()["productId"], "3");
    advance(2.5);
    ASSERT_TRUE(tap(detail->collectBut()));
    ASSERT_TRUE(waitFor([&] { return !detail->collectBut()->isSelected(); }));
    drain();
    EXPECT_TRUE(showsText("成功取消收藏"));
}

TEST_F(GuaranteeDetailTest, TheSharePanelCoversTheWholeScreen)
{
    open("1");
    std::shared_ptr<UIView> share;
    for (const auto& item : detail->navigationItem()->rightBarButtonItems()) {
        auto shown = std::dynamic_pointer_cast<UIButton>(item->customView());
        if (shown && shown->imageForState(UIControlStateNormal) == UIImage::imageNamed("guarantee_detail_share"))
            share = shown;
    }
    auto buy = button("立即投保");
    ASSERT_NE(buy, nullptr);
    const CGRect buyFrame = buy->convertRectToView(buy->bounds(), nullptr);
    ASSERT_TRUE(tap(share));
    auto panel = find<GuaranteeShareView>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->frame(), window->bounds());
    // A tap where "立即投保" lies closes the panel and opens nothing.
    tapAt(CGPointMake(CGRectGetMidX(buyFrame), CGRectGetMidY(buyFrame)));
    settle();
    EXPECT_EQ(find<GuaranteeShareView>(), nullptr);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(top(), detail);
}

TEST_F(GuaranteeDetailTest, GuestBuyingMeetsTheLoginGate)
{
    open("1");
    ASSERT_TRUE(tap("立即投保"));
    settle();
    EXPECT_NE(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(std::string(top()->typeName()), "GuaranteeDetailViewController");
}

TEST_F(GuaranteeDetailTest, PurchaseRulesByRoleProductTypeAndApproval)
{
    struct Case {
        const char* role;
        bool approved;
        const char* product; // "1" individual, "23" group
        const char* toast;   // nullptr: the order form opens
    };
    const Case cases[] = {
        {"1", true, "23", "您没有购买权限"}, {"3", true, "1", "您没有购买权限"}, {"3", false, "23", "未通过审核"},
        {"3", true, "23", nullptr},          {"2", true, "1", nullptr},          {"2", true, "23", nullptr},
        {"1", true, "1", nullptr},
    };
    for (const auto& c : cases) {
        signIn("1", c.role, c.approved);
        open(c.product);
        ASSERT_TRUE(tap("立即投保"));
        settle();
        const std::string what = std::string("role ") + c.role + " product " + c.product;
        if (c.toast) {
            EXPECT_TRUE(showsText(c.toast)) << what;
            EXPECT_EQ(top(), detail) << what;
            continue;
        }
        auto order = std::dynamic_pointer_cast<GuaranteeOrderViewController>(top());
        ASSERT_NE(order, nullptr) << what;
        EXPECT_EQ(order->orderType(), 3);
        EXPECT_EQ(order->planId(), detail->planId());
        EXPECT_EQ(order->planName(), "电子保单");
        EXPECT_EQ(order->insuranceModel()->ID, c.product);
    }
}

TEST_F(GuaranteeDetailTest, AllowedPurchaseHandsOverTheChosenPlan)
{
    signIn("1", "2");
    open("2");
    tapRow(0, 0);
    pick("标准计划");
    ASSERT_TRUE(tap("立即投保"));
    settle();
    auto order = std::dynamic_pointer_cast<GuaranteeOrderViewController>(top());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->planId(), "22");
    EXPECT_EQ(order->haveYi(), "0");
}

TEST_F(GuaranteeDetailTest, ClausesOpenInTheDocumentViewer)
{
    open("1");
    tapRow(2, 0);
    settle();
    auto page = std::dynamic_pointer_cast<GuaranteeWebViewController>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titleStr(), "产品条款");
    EXPECT_NE(page->htmlStr().find("条款"), std::string::npos);
}

TEST_F(GuaranteeDetailTest, Snapshots)
{
    SKIP_UNLESS_SNAPSHOTS_ASKED();
    open("5");
    waitFor([&] { return detail->cellheight() > 0; }, 2.0);
    drain();
    snapshotIfAsked("product-detail");
}

TEST_F(GuaranteeDetailTest, Snapshot320)
{
    SKIP_UNLESS_SNAPSHOTS_ASKED();
    useScreenSize(CGSizeMake(320, 568));
    open("2");
    waitFor([&] { return detail->cellheight() > 0; }, 2.0);
    drain();
    snapshotIfAsked("product-detail");
}

} // namespace

#include "CatalogueScreenTest.h"
#include "ViewRelations.h"

#include "SocialShareKit.h"
#include "UIApplication.h"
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
#include "common/NXText.h"
#include "orderform/GuaranteeOrderViewController.h"

#include "CatalogueStore.h"
#include "SandboxState.h"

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

    // A row by its title ("方案类型", "方案选择", "产品方案"...).
    std::shared_ptr<GuaranteeDeTableViewCell> row(const std::string& title) const
    {
        return containerShowing<GuaranteeDeTableViewCell>(title);
    }
    void tapRow(const std::string& title)
    {
        ASSERT_NE(row(title), nullptr) << title;
        ASSERT_TRUE(tapOver(label(title))) << title;
    }
    // Whether a row shows its chevron.
    bool chevronShown(const std::string& title) const
    {
        return !findAllIn<UIButton>(row(title), [](UIButton& b) {
                    return b.currentImage() && b.currentImage()->name().rfind("guarantee_order_shrink", 0) == 0;
                }).empty();
    }
    // The favourite button in the bar, marked or not.
    std::shared_ptr<UIButton> favoriteButton() const
    {
        auto unmarked = imageButton("guarantee_detail_collect");
        return unmarked ? unmarked : imageButton("guarantee_detail_collected");
    }
    bool favoriteMarked() const
    {
        auto shown = favoriteButton();
        return shown && shown->isSelected();
    }
    void pick(const std::string& option)
    {
        ASSERT_TRUE(tapOver(label(option))) << option;
        advance(0.5);
    }
    // The price line of the product card.
    std::string price() const
    {
        auto line = find<UILabel>([](UILabel& l) { return l.text().rfind("价格:", 0) == 0; });
        return line ? line->text() : "";
    }
    std::shared_ptr<UIViewController> top() const { return navigation->topViewController(); }
    // The sandbox sends `fee` as product 2's first plan's first fee tier (null: none at all).
    void setFirstFee(const nlohmann::json& fee)
    {
        sandbox->withState([&](SandboxState& state) {
            auto& product = *const_cast<nlohmann::json*>(state.store<CatalogueStore>().product("2"));
            auto& tier = product["productplans"][0]["timecosts"][0];
            if (fee.is_null())
                tier.erase("insurancefee");
            else
                tier["insurancefee"] = fee;
        });
    }

    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<GuaranteeDetailViewController> detail;
};

TEST_F(GuaranteeDetailTest, FirstPlanIsChosenAndThePriceFollowsTheChosenPlan)
{
    open("2");
    EXPECT_EQ(requestsTo("/guaranteeProduct/getProductDetial").front()["userId"], "0");
    EXPECT_EQ(detail->planId(), "21");
    EXPECT_TRUE(showsTextIn(row("方案选择"), "基础计划"));
    EXPECT_EQ(price(), "价格:4.5元/天");
    tapRow("方案选择");
    pick("尊享计划");
    EXPECT_EQ(detail->planId(), "23");
    EXPECT_TRUE(showsTextIn(row("方案选择"), "尊享计划"));
    EXPECT_EQ(price(), "价格:9.9元/天");
    // The chosen plan's page loads into the "产品方案" row, which grows to its height; its chevron
    // goes and stays gone through the reloads.
    ASSERT_TRUE(waitFor([&] { return detail->cellheight() > 0; }));
    settle();
    ASSERT_NE(row("产品方案"), nullptr);
    EXPECT_FALSE(chevronShown("产品方案"));
    find<UITableView>()->reloadData();
    settle();
    EXPECT_FALSE(chevronShown("产品方案"));
    EXPECT_TRUE(chevronShown("方案选择"));
}

TEST_F(GuaranteeDetailTest, MedicalInsuranceChoiceSelectsAmongPlansOfThatKind)
{
    open("5");
    ASSERT_TRUE(detail->showYibao());
    EXPECT_TRUE(showsTextIn(row("方案类型"), "无医保"));
    EXPECT_FALSE(row("方案类型")->promptLab()->isHidden());
    EXPECT_EQ(detail->haveYi(), "0");
    tapRow("方案类型");
    pick("有医保");
    EXPECT_EQ(detail->haveYi(), "1");
    EXPECT_EQ(detail->planId(), "551");
    EXPECT_EQ(price(), "价格:11.47元/天");
    // The plan list offers only plans with medical insurance.
    tapRow("方案选择");
    EXPECT_TRUE(showsText("标准计划（有医保）"));
    EXPECT_FALSE(showsText("标准计划"));
    pick("尊享计划（有医保）");
    EXPECT_EQ(detail->planId(), "553");
}

TEST_F(GuaranteeDetailTest, FavoriteOnAndOff)
{
    signIn("1", "2");
    open("3");
    ASSERT_NE(favoriteButton(), nullptr);
    EXPECT_FALSE(favoriteMarked());
    ASSERT_TRUE(tap(favoriteButton()));
    ASSERT_TRUE(waitFor([&] { return favoriteMarked(); }));
    letRepliesArrive();
    EXPECT_TRUE(showsText("成功添加到收藏"));
    EXPECT_EQ(requestsTo("/collection/addCollection.do").back()["productId"], "3");
    advance(2.5);
    ASSERT_TRUE(tap(favoriteButton()));
    ASSERT_TRUE(waitFor([&] { return !favoriteMarked(); }));
    letRepliesArrive();
    EXPECT_TRUE(showsText("成功取消收藏"));
}

TEST_F(GuaranteeDetailTest, TheSharePanelCoversTheWholeScreen)
{
    open("1");
    auto share = imageButton("guarantee_detail_share");
    ASSERT_NE(share, nullptr);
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
        EXPECT_EQ(order->orderType(), GuaranteeOrderType::New);
        EXPECT_EQ(order->planId(), detail->planId());
        EXPECT_EQ(order->planName(), "电子保单");
        EXPECT_EQ(order->insuranceModel()->ID, c.product);
    }
}

TEST_F(GuaranteeDetailTest, AllowedPurchaseHandsOverTheChosenPlan)
{
    signIn("1", "2");
    open("2");
    tapRow("方案选择");
    pick("标准计划");
    ASSERT_TRUE(tap("立即投保"));
    settle();
    auto order = std::dynamic_pointer_cast<GuaranteeOrderViewController>(top());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->planId(), "22");
    EXPECT_EQ(order->haveYi(), "0");
}

// A plan fee the server sends as no amount of money (a text that is none, a negative amount, or
// none at all) shows no price on the product's card, nor on the order form's card and bar, and
// the form still refuses to pay.
TEST_F(GuaranteeDetailTest, AFeeThatIsNoPriceShowsNoPriceOnTheDetailAndTheOrderForm)
{
    signIn("1", "2");
    for (const nlohmann::json& fee : {nlohmann::json("12abc"), nlohmann::json("-12.50"), nlohmann::json()}) {
        SCOPED_TRACE(fee.dump());
        setFirstFee(fee);
        open("2");
        EXPECT_EQ(price(), "");

        ASSERT_TRUE(tap("立即投保"));
        settle();
        auto order = std::dynamic_pointer_cast<GuaranteeOrderViewController>(top());
        ASSERT_NE(order, nullptr);
        letRepliesArrive();
        advance(1);
        EXPECT_EQ(price(), "");
        EXPECT_FALSE(find<UILabel>([](UILabel& l) { return l.text().rfind("合计", 0) == 0; }));
        ASSERT_TRUE(tap("立即支付"));
        letRepliesArrive();
        EXPECT_EQ(top(), order);
        EXPECT_TRUE(requestsTo(sandbox->pathForKey("createLocalOrder")).empty());
        advance(2.5); // the refusal's toast goes
    }
}

// The timeline's share title names the product and its price from the first plan's first fee tier;
// a fee that is no price leaves the amount out, as the product card does.
TEST_F(GuaranteeDetailTest, TheTimelineTitleLeavesOutAFeeThatIsNoPrice)
{
    UIApplication::sharedApplication().setURLSchemeAvailable("weixin", true);
    struct Case {
        nlohmann::json fee; // null: the tier sends none
        const char* title;
    };
    const Case cases[] = {{nlohmann::json(7), "周末出游短期意外险 7元起"},
                          {nlohmann::json("12abc"), "周末出游短期意外险 元起"},
                          {nlohmann::json("-12.50"), "周末出游短期意外险 元起"},
                          {nlohmann::json(), "周末出游短期意外险 元起"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fee.dump());
        setFirstFee(c.fee);
        open("2");
        ASSERT_TRUE(tap(imageButton("guarantee_detail_share")));
        ASSERT_TRUE(tap("朋友圈"));
        const auto& posts = SocialShareKit::sharedManager().posts();
        ASSERT_FALSE(posts.empty());
        EXPECT_EQ(posts.back().platforms, std::vector<std::string>{"wxtimeline"});
        ASSERT_TRUE(posts.back().settings.has_value());
        EXPECT_EQ(posts.back().settings->title, c.title);
        settle();
    }
}

// 老年人旅行意外险's card at both screen sizes: its whole price line fits its place in the white
// panel beside the policy form, on the product detail and on the order form that reuses the card.
TEST_F(GuaranteeDetailTest, TheWholePriceLineFitsTheCardAtBothSizes)
{
    signIn("1", "2");
    const auto expectWholePriceLine = [&] {
        auto card = find<InsuranceInfoView>();
        ASSERT_NE(card, nullptr);
        const auto& line = *card->salesLabel();
        EXPECT_EQ(line.text(), "价格:13.5元/天");
        const CGRect place = line.frame();
        const CGSize needed = NXText::sizeOfText(line.text(), line.font(), CGSizeMake(1e6, 100));
        EXPECT_LE(needed.width, place.size.width + 0.5);
        EXPECT_LE(CGRectGetMaxX(place), CGRectGetMaxX(card->backView()->frame()) + 0.5);
        EXPECT_GE(place.origin.x + 0.5, CGRectGetMaxX(card->insurancePriceLabel()->frame()));
    };
    for (const CGSize size : {CGSizeMake(375, 667), CGSizeMake(320, 568)}) {
        SCOPED_TRACE(size.width);
        useScreenSize(size);
        open("5");
        expectWholePriceLine();
        snapshotIfAsked("product-detail-price");
        ASSERT_TRUE(tap("立即投保"));
        settle();
        ASSERT_NE(std::dynamic_pointer_cast<GuaranteeOrderViewController>(top()), nullptr);
        letRepliesArrive();
        expectWholePriceLine();
        snapshotIfAsked("order-form-price");
    }
}

TEST_F(GuaranteeDetailTest, ClausesOpenInTheDocumentViewer)
{
    open("1");
    tapRow("产品条款");
    settle();
    auto page = std::dynamic_pointer_cast<GuaranteeWebViewController>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titleStr(), "产品条款");
    EXPECT_NE(page->htmlStr().find("条款"), std::string::npos);
}

// At both screen sizes the first plan's page loads into the "产品方案" row, which grows to its
// height without a chevron, across the whole screen.
TEST_F(GuaranteeDetailTest, ThePlanPageRowGrowsToItsPageAtBothSizes)
{
    for (const auto& [size, id] : {std::pair{CGSizeMake(375, 667), "5"}, {CGSizeMake(320, 568), "2"}}) {
        SCOPED_TRACE(size.width);
        useScreenSize(size);
        open(id);
        ASSERT_TRUE(waitFor([&] { return detail->cellheight() > 0; }));
        letRepliesArrive();
        snapshotIfAsked("product-detail");
        auto plan = row("产品方案");
        ASSERT_NE(plan, nullptr);
        EXPECT_FALSE(chevronShown("产品方案"));
        EXPECT_GE(plan->frame().size.height, detail->cellheight());
        EXPECT_EQ(ViewRelations::onScreen(*plan).size.width, size.width);
    }
}

} // namespace

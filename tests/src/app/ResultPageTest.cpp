/*
 * Checks where the back button of a payment or exchange result page leads, how its header is laid
 * out and what its product list opens. The helpers put a page with a given route on one tab of the
 * real frame, above screens the test chooses. A tap on back then runs the route, and the tests
 * read the outcome from the tabs' stacks, the selected tab and the paid state of the order lists.
 * The Return routes unwind the tab that holds the page, while the Show routes also move to tab 4
 * and push a new list there after a delay. The last two tests wait for products from the sandbox
 * before they touch the rows.
 */
#include "AppTestSupport.h"
#include "ViewRelations.h"

#include "UIBarButtonItem.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITabBarController.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "UITextView.h"
#include "app/AppScreens.h"
#include "app/RootViewController.h"
#include "catalogue/ExchangeResultViewController.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeTableViewCell.h"
#include "catalogue/InsuranceImageView.h"
#include "catalogue/InsuranceInfoView.h"
#include "flights/TripOrderViewController.h"
#include "orders/MyOrderViewController.h"
#include "rewards/IntegralViewController.h"

namespace {

class ResultPageTest : public AppScreenTest {
protected:
    void SetUp() override
    {
        AppScreenTest::SetUp();
        AppScreens::registerAll(); // the result page opens the order lists by their routes
        startSandbox();
        frame = RootViewController::create();
        show(frame);
    }

    // The navigation controller of tab `index`, counted from 0. The index is not checked, so it
    // must name an existing tab, and the cast gives null for a tab whose controller is of another
    // kind.
    std::shared_ptr<UINavigationController> stack(long index) const
    {
        return std::dynamic_pointer_cast<UINavigationController>(frame->viewControllers()[static_cast<size_t>(index)]);
    }

    // Opens tab `tab`, pushes `screens` and then a result page with `route`.
    std::shared_ptr<ExchangeResultViewController> openResult(long tab, ExchangeResultReturn route,
                                                             std::vector<std::shared_ptr<UIViewController>> screens,
                                                             bool success = true)
    {
        // The tab is selected first, so the page pushed below is on screen and its back button can
        // be found and tapped.
        frame->setSelectedIndex(tab);
        for (auto& screen : screens) {
            stack(tab)->pushViewController(screen, false);
        }
        // The headline stays "支付成功" even when `success` is false. A test that looks the label up
        // can therefore use the same text for both outcomes.
        auto page = ExchangeResultViewController::create(
            {.pageTitle = "支付结果", .isSuccess = success, .resultAlert = "支付成功", .returenType = route});
        stack(tab)->pushViewController(page, false);
        settle();
        return page;
    }

    // Finds the back button by its picture. The second that follows lets the pop and the
    // appearance of the screen beneath finish, and it also runs past the half-second delay of the
    // Show routes, so a test of that delay has to tap by itself.
    void tapBack()
    {
        ASSERT_TRUE(tap(imageButton("air_back_book")));
        advance(1);
    }

    // Type names of the controllers on tab `tab`, root first, so a whole stack can be compared in
    // one expectation.
    std::vector<std::string> classesOn(long tab) const
    {
        std::vector<std::string> names;
        for (const auto& controller : stack(tab)->viewControllers())
            names.push_back(controller->typeName());
        return names;
    }

    // The root of the window, made anew for each test in SetUp. The helpers reach the tabs through
    // it.
    std::shared_ptr<RootViewController> frame;
};

// The screen sought may lie several levels down, and the page must come back to that very
// instance, not to a new one of the same class.
TEST_F(ResultPageTest, ReturnRoutesPopToTheScreenSoughtAndHandOverTheOutcome)
{
    auto trips = TripOrderViewController::create();
    // Two trip lists are on the stack: root, `trips`, a plain screen, a second list, the result
    // page. The pop must reach `trips`, the one nearest the root, so a search from the top down
    // would fail here.
    openResult(4, ExchangeResultReturn::ReturnTripOrders,
               {trips, BaseViewController::create(), TripOrderViewController::create()});
    tapBack();
    EXPECT_EQ(stack(4)->topViewController(), trips);
    // The list honours the outcome once, as it appears: its paid tab.
    EXPECT_EQ(trips->shownTab(), 1);
    EXPECT_FALSE(trips->isPaid());

    // The list starts out as paid while the page reports a failure, so `isPaid` must have turned
    // false by the time the list is back on top.
    auto orders = MyOrderViewController::create(PaymentOutcome{true});
    openResult(4, ExchangeResultReturn::ReturnInsuranceOrders, {orders, BaseViewController::create()}, false);
    tapBack();
    EXPECT_EQ(stack(4)->topViewController(), orders);
    EXPECT_FALSE(orders->isPaid());
    EXPECT_TRUE(orders->hidesBottomBarWhenPushed());

    auto points = IntegralViewController::create();
    openResult(4, ExchangeResultReturn::ReturnPoints, {points, BaseViewController::create()});
    tapBack();
    EXPECT_EQ(stack(4)->topViewController(), points);
}

// When no screen of the wanted class is on the stack, the route falls back to a plain pop of one
// screen instead of going to the root or staying put.
TEST_F(ResultPageTest, AReturnRouteWithoutItsScreenPopsOneScreen)
{
    for (ExchangeResultReturn route : {ExchangeResultReturn::ReturnTripOrders, ExchangeResultReturn::ReturnPoints,
                                       ExchangeResultReturn::ReturnInsuranceOrders}) {
        // Each pass leaves its `before` screen on the tab. Going back to the root gives the next
        // route the same short stack.
        stack(1)->popToRootViewControllerAnimated(false);
        auto before = BaseViewController::create();
        openResult(1, route, {before});
        tapBack();
        EXPECT_EQ(stack(1)->topViewController(), before) << "route " << static_cast<int64_t>(route);
    }
}

TEST_F(ResultPageTest, ShowRoutesLeaveTheTabAtItsRootAndPushANewListOnTheUserCentreLater)
{
    struct Case {
        ExchangeResultReturn route;
        const char* list;
    };
    // The order of the cases matters: the insurance list comes last, so it is still on top of tab
    // 4 for the checks after the loop.
    for (const Case& c : {Case{ExchangeResultReturn::ShowTripOrders, "TripOrderViewController"},
                          Case{ExchangeResultReturn::ShowInsuranceOrders, "MyOrderViewController"}}) {
        // Removes the list pushed by the pass before; otherwise the count of one screen on tab 4
        // would fail in the second pass.
        stack(4)->popToRootViewControllerAnimated(false);
        openResult(1, c.route, {BaseViewController::create()});
        // A bare tap, since tapBack would let a second go by and the list would already be there
        // when the next lines expect the root alone.
        tap(imageButton("air_back_book"));
        EXPECT_EQ(stack(1)->viewControllers().size(), 1u);
        EXPECT_EQ(frame->selectedIndex(), 4);
        EXPECT_EQ(stack(4)->viewControllers().size(), 1u) << "the list arrives half a second later";
        advance(0.5);
        ASSERT_EQ(classesOn(4), (std::vector<std::string>{"UserCenterViewController", c.list}));
        auto list = stack(4)->topViewController();
        EXPECT_TRUE(list->hidesBottomBarWhenPushed());
        // For the insurance list the cast gives null and the block is skipped; its tab and flag
        // are checked after the loop.
        if (auto* trips = dynamic_cast<TripOrderViewController*>(list.get())) {
            EXPECT_EQ(trips->shownTab(), 1);
            EXPECT_FALSE(trips->isPaid());
        }
    }
    // The insurance list reads the flag when it appears and switches to its paid tab.
    auto orders = std::dynamic_pointer_cast<MyOrderViewController>(stack(4)->topViewController());
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->shownTab(), 1);
    EXPECT_FALSE(orders->isPaid());
}

TEST_F(ResultPageTest, HomeAndRootRoutesAndUnknownOnes)
{
    // Signed in: the messages tab (3) would otherwise present the login screen over the frame.
    signIn("1", "1");
    // This route does two things: it empties tab 2 down to its root and selects tab 0. ReturnRoot
    // below does the first alone, so tab 3 stays selected.
    openResult(2, ExchangeResultReturn::ReturnHome, {BaseViewController::create()});
    tapBack();
    EXPECT_EQ(stack(2)->viewControllers().size(), 1u);
    EXPECT_EQ(frame->selectedIndex(), 0);

    openResult(3, ExchangeResultReturn::ReturnRoot, {BaseViewController::create()});
    tapBack();
    EXPECT_EQ(stack(3)->viewControllers().size(), 1u);
    EXPECT_EQ(frame->selectedIndex(), 3);

    // The number 7 is cast to a route the page does not act on. With no screens in between, a pop
    // would show the tab's root, so finding the page still on top proves that the tap did nothing.
    auto page = openResult(3, static_cast<ExchangeResultReturn>(7), {});
    tapBack();
    EXPECT_EQ(stack(3)->topViewController(), page);
}

// Three pages are stacked on one tab: without a description, with a short one and with a longer
// one. The picture follows `isSuccess` and not the text, as the first page shows a success
// headline beside the failure picture.
TEST_F(ResultPageTest, HeaderPlacesTheHeadlineByTheDescription)
{
    auto page = openResult(1, ExchangeResultReturn::ReturnRoot, {}, false);
    auto headline = label("支付成功");
    ASSERT_NE(headline, nullptr);
    auto picture = imageView("userCenter_exchangeFailed");
    ASSERT_NE(picture, nullptr) << "a failure shows its picture";
    // Without a description the headline stands whole beside the picture, on its middle line.
    EXPECT_TRUE(ViewRelations::isLeftOf(*picture, *headline));
    EXPECT_TRUE(ViewRelations::centredVertically(*headline, *picture));
    EXPECT_TRUE(ViewRelations::fitsText(*headline));
    EXPECT_TRUE(ViewRelations::isInside(*headline, *window));
    // This has to be asked before the next page is pushed, because that one brings a text view.
    EXPECT_EQ(find<UITextView>(), nullptr);

    auto described = ExchangeResultViewController::create(
        {.isSuccess = true,
         .resultAlert = "兑换成功",
         .resultDescrip = NSAttributedString("积分将在三个工作日内到账，请留意消息通知。")});
    stack(1)->pushViewController(described, false);
    settle();
    // With a description the headline rises above the picture's middle line and the text starts
    // right under it, on the same left edge.
    const auto raised = label("兑换成功");
    ASSERT_NE(raised, nullptr);
    auto success = imageView("userCenter_exchangeSuccess");
    ASSERT_NE(success, nullptr);
    EXPECT_LT(CGRectGetMidY(ViewRelations::onScreen(*raised)), CGRectGetMidY(ViewRelations::onScreen(*success)));
    EXPECT_TRUE(ViewRelations::isLeftOf(*success, *raised));
    auto text = find<UITextView>();
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->frame().size.height, 8);
    EXPECT_TRUE(ViewRelations::isBelow(*text, *raised));
    EXPECT_EQ(ViewRelations::onScreen(*text).origin.y, CGRectGetMaxY(ViewRelations::onScreen(*raised)));
    EXPECT_EQ(ViewRelations::onScreen(*text).origin.x, ViewRelations::onScreen(*raised).origin.x);
    // The page was created without a `pageTitle`, which leaves the title empty.
    EXPECT_EQ(described->title(), "");

    // A three-line description fits whole: its text view holds the text and the header holds it.
    auto longer = ExchangeResultViewController::create(
        {.isSuccess = true,
         .resultAlert = "恭喜您支付成功啦!",
         .resultDescrip = NSAttributedString("您本次消费所获得的保险积分将于保单生效次日转入会员积分账户")});
    stack(1)->pushViewController(longer, false);
    settle();
    // The page pushed before is still on the stack and has a text view of its own. Asking for a
    // view with a window picks the one on show.
    auto longText = find<UITextView>([](UITextView& v) { return v.window() != nullptr; });
    ASSERT_NE(longText, nullptr);
    // The height needed is measured at a width of 200, with a height limit too large to matter.
    EXPECT_GE(longText->frame().size.height, longText->sizeThatFits(CGSizeMake(200, 10000)).height);
    ASSERT_NE(longText->superview(), nullptr);
    // The text view's frame is in its superview's coordinates, so its bottom edge compares
    // directly with the superview's height.
    EXPECT_LE(CGRectGetMaxY(longText->frame()), longText->superview()->frame().size.height);
}

TEST_F(ResultPageTest, RecommendationsListProductsAndOpenTheirDetail)
{
    auto page = openResult(1, ExchangeResultReturn::ReturnRoot, {});
    EXPECT_EQ(page->title(), "支付结果");
    // The products arrive from the sandbox after the page is shown; until then there are no rows
    // to look at.
    ASSERT_TRUE(waitFor([&] { return !page->insuranceArray().empty(); }));
    settle();
    EXPECT_TRUE(showsText("保险产品推荐"));
    auto cells = findAll<UITableViewCell>();
    ASSERT_FALSE(cells.empty());
    // Each product shows whole in its row: picture, name, description and price.
    auto first = std::dynamic_pointer_cast<GuaranteeTableViewCell>(cells.front());
    ASSERT_NE(first, nullptr);
    const InsuranceInfoView& card = *first->insuranceInfoView();
    const std::vector<const UIView*> parts = {card.insuranceImageView().get(), card.programLabel().get(),
                                              card.insuranceInfoLabel().get(), card.insurancePriceLabel().get()};
    for (const UIView* part : parts)
        EXPECT_TRUE(ViewRelations::isInside(*part, *first));

    // A product without the flag counts as purchasable: a missing value reads as "1", which
    // differs from "0". An explicit "0" is passed over.
    auto purchasable = std::find_if(page->insuranceArray().begin(), page->insuranceArray().end(),
                                    [](const GuaranteeModel& m) { return m.ispurchasable.value_or("1") != "0"; });
    ASSERT_NE(purchasable, page->insuranceArray().end());
    // The distance from the start of the array is the row number: if the third product is the
    // first match, the row is 2.
    const long row = static_cast<long>(purchasable - page->insuranceArray().begin());
    // Brings the row on screen, so that its cell can be found by the product's name and tapped.
    find<UITableView>()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0), UITableViewScrollPosition::Top,
                                                false);
    settle();
    tap(containerShowing<UITableViewCell>(purchasable->productname.value_or("")));
    advance(1);
    auto detail = std::dynamic_pointer_cast<GuaranteeDetailViewController>(stack(1)->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->model()->ID, purchasable->ID);
}

// The counterpart of the test above: a product flagged "0" must leave the page on top and answer
// the tap with a passing message.
TEST_F(ResultPageTest, AProductNotYetOnSaleOnlyShowsTheToast)
{
    auto page = openResult(1, ExchangeResultReturn::ReturnRoot, {});
    ASSERT_TRUE(waitFor([&] { return !page->insuranceArray().empty(); }));
    const auto& products = page->insuranceArray();
    auto soon = std::find_if(products.begin(), products.end(),
                             [](const GuaranteeModel& m) { return m.ispurchasable.value_or("1") == "0"; });
    ASSERT_NE(soon, products.end()) << "the sample products hold one not yet on sale";
    const std::string name = soon->productname.value_or("");
    find<UITableView>()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(soon - products.begin(), 0),
                                                UITableViewScrollPosition::Top, false);
    settle();
    tap(containerShowing<UITableViewCell>(name));
    // Settling without moving on by seconds keeps the toast up for the check below; after a
    // further 2.5 seconds it must be gone.
    settle();
    EXPECT_EQ(stack(1)->topViewController(), page);
    EXPECT_TRUE(showsText("正在努力上线中，敬请期待"));
    advance(2.5);
    EXPECT_FALSE(showsText("正在努力上线中，敬请期待"));
}

} // namespace

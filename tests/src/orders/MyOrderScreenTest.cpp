#include "OrderScreenTest.h"
#include "ViewRelations.h"

#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "ScrollViewRefresh.h"
#include "UIAlertView.h"
#include "UITableView.h"
#include "UITouchSimulator.h"
#include "orderform/GuaranteeOrderViewController.h"
#include "orders/InsuranceOrderCellOperateView.h"
#include "orders/InsuranceOrderCellProductView.h"
#include "orders/InsuranceOrderTableViewCell.h"
#include "orders/MyOrderViewController.h"
#include "orders/NoOrderView.h"
#include "orders/OrderInsuredViewController.h"
#include "orders/PayForInsuranceOrderViewController.h"

#include "SandboxText.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

const char* const kTabTitles[] = {"待支付", "已支付", "已退保"};

class MyOrderScreenTest : public OrderScreenTest {
protected:
    std::shared_ptr<MyOrderViewController> open()
    {
        list = MyOrderViewController::create();
        showInNavigation(list);
        EXPECT_TRUE(waitForRows(0, 10));
        return list;
    }
    bool waitForRows(long tab, size_t count)
    {
        const bool arrived = waitFor([&] {
            const auto* orders = list->ordersOfTab(tab);
            return orders && orders->size() == count;
        });
        settle();
        return arrived;
    }
    size_t rows(long tab) const
    {
        const auto* orders = list->ordersOfTab(tab);
        return orders ? orders->size() : 0;
    }
    void showTab(long tab, size_t count = 10)
    {
        advance(2.5); // a toast takes the touches while it shows
        tap(kTabTitles[tab]);
        EXPECT_TRUE(waitForRows(tab, count));
    }
    // The shown tab's list: the table that lies in the window.
    std::shared_ptr<UITableView> shownTable() const
    {
        const auto tables = onScreen<UITableView>();
        return tables.empty() ? nullptr : tables.front();
    }
    void loadMore() { ScrollViewRefresh::footer(shownTable())->beginRefreshing(); }
    void pullToRefresh() { ScrollViewRefresh::header(shownTable())->beginRefreshing(); }

    // The order card of a row as the person sees the list, top to bottom.
    std::shared_ptr<InsuranceOrderTableViewCell> cell(long row)
    {
        const auto cells = onScreen<InsuranceOrderTableViewCell>();
        return row < static_cast<long>(cells.size()) ? cells[static_cast<size_t>(row)] : nullptr;
    }
    // A card's selection box, shown in edit mode.
    std::shared_ptr<UIButton> selectBox(long row)
    {
        const auto boxes = findAllIn<UIButton>(cell(row), [](UIButton& b) {
            const auto image = b.currentImage();
            return image && (image->name().rfind("MyOrder_Unselected", 0) == 0 ||
                             image->name().rfind("Myorder_Selected", 0) == 0);
        });
        return boxes.empty() ? nullptr : boxes.front();
    }
    // The line of a card that names its order or policy number: a tap there opens the order.
    std::shared_ptr<UILabel> numberLine(long row)
    {
        const auto lines = findAllIn<UILabel>(cell(row), [](UILabel& l) {
            return l.text().rfind("订单号:", 0) == 0 || l.text().rfind("保单号:", 0) == 0;
        });
        return lines.empty() ? nullptr : lines.front();
    }
    std::string policyNo(long tab, long row) const
    {
        return list->ordersOfTab(tab)->at(static_cast<size_t>(row)).policyNo.value_or("");
    }
    template <class T> std::shared_ptr<T> pushedScreen()
    {
        waitFor([&] { return std::dynamic_pointer_cast<T>(navigation->topViewController()) != nullptr; });
        return std::dynamic_pointer_cast<T>(navigation->topViewController());
    }
    void tapAlertButton(long index)
    {
        auto alert = find<UIAlertView>();
        ASSERT_NE(alert, nullptr);
        tap(alert->buttonAtIndex(index));
        advance(1);
    }
    // What the first `count` unpaid orders of user 1 cost together, as the sandbox holds them ("yuan").
    std::string unpaidTotal(size_t count) const
    {
        int64_t cents = 0;
        const auto unpaid = storedOrders("0");
        for (size_t i = 0; i < std::min(count, unpaid.size()); ++i)
            cents += sandboxCents(sandboxText(unpaid[i], "price")).value_or(0);
        return sandboxYuan(cents);
    }

    // The policy number of the first order that the tab lists.
    std::string firstOfTab(long tab)
    {
        static const std::vector<std::vector<std::string>> states = {{"0"}, {"1", "2", "3", "5", "6"}, {"4", "7"}};
        return sandbox->withState([&](SandboxState& state) {
            for (const auto& order : state.store<OrderStore>().all()) {
                const auto& wanted = states[static_cast<size_t>(tab)];
                if (order.value("userId", "") == "1" &&
                    std::find(wanted.begin(), wanted.end(), order.value("state", "")) != wanted.end())
                    return order.value("policyNo", "");
            }
            return std::string();
        });
    }

    std::shared_ptr<MyOrderViewController> list;
};

TEST_F(MyOrderScreenTest, EachTabLoadsItsFirstPageThenTheNextOnesWithItsOwnCounter)
{
    struct Case {
        long tab;
        size_t all;
    } cases[] = {{0, 26}, {1, 26}, {2, 24}};
    open();
    EXPECT_EQ(navigation->topViewController()->title(), "保险订单");
    EXPECT_FALSE(showsText("您还没有相关的订单"));
    snapshotIfAsked("orders_unpaid");
    for (const auto& c : cases) {
        SCOPED_TRACE(kTabTitles[c.tab]);
        if (c.tab != 0)
            showTab(c.tab);
        snapshotIfAsked(std::string("orders_tab") + std::to_string(c.tab));
        loadMore();
        ASSERT_TRUE(waitForRows(c.tab, 20));
        EXPECT_EQ(list->pageIndexOfTab(c.tab), 2);
        EXPECT_EQ(requestsTo("/policy/myPolicy").back(),
                  (nlohmann::json{{"userId", "1"}, {"type", std::to_string(c.tab)}, {"pageIndex", "2"}}));
        loadMore();
        ASSERT_TRUE(waitForRows(c.tab, c.all));
        // Past the last page the rows stay and the counter stays on the last page.
        loadMore();
        ASSERT_TRUE(waitFor([&] { return requestsTo("/policy/myPolicy").back()["pageIndex"] == "4"; }));
        letRepliesArrive();
        EXPECT_EQ(rows(c.tab), c.all);
        EXPECT_EQ(list->pageIndexOfTab(c.tab), 3);
        EXPECT_FALSE(showsText("您还没有相关的订单"));
    }
    // Another tab's counter was not moved by these: the unpaid tab starts again from its first page.
    showTab(0);
    EXPECT_EQ(list->pageIndexOfTab(0), 1);
}

TEST_F(MyOrderScreenTest, TheFirstUnpaidCardStartsThreeDaysAfterTheTestDay)
{
    // The sandbox dates its unpaid samples from its "today", the test day: the first starts on the third
    // day after it, whatever day the test runs.
    open();
    ASSERT_NE(cell(0), nullptr);
    const auto duration =
        findAllIn<UILabel>(cell(0), [](UILabel& l) { return l.text().rfind("保险起止时间：", 0) == 0; });
    ASSERT_EQ(duration.size(), 1u);
    EXPECT_EQ(duration.front()->text().rfind("保险起止时间：2026/12/17-", 0), 0u) << duration.front()->text();
}

TEST_F(MyOrderScreenTest, ListShowsAtTheSmallScreenToo)
{
    useScreenSize(CGSizeMake(320, 568));
    open();
    auto first = cell(0);
    ASSERT_NE(first, nullptr);
    // The card and, right under it, its bar with the pay button, all in the row.
    auto bar = first->operationView();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(ViewRelations::isInside(*first->productView(), *first));
    EXPECT_TRUE(ViewRelations::isInside(*bar, *first));
    EXPECT_TRUE(ViewRelations::isJustBelow(*bar, *first->productView()));
    auto pay = buttonIn(first, "立即支付");
    ASSERT_NE(pay, nullptr);
    EXPECT_TRUE(ViewRelations::isInside(*pay, *bar));
    snapshotIfAsked("orders_unpaid");
    tap("管理");
    tap(selectBox(0));
    snapshotIfAsked("orders_edit");
}

TEST_F(MyOrderScreenTest, StaleRepliesAreDropped)
{
    open();
    // A next page asked for, then the list pulled back to its first page before the main loop turns
    // again, so the next page's answer can only come after the pull: only the first page shows.
    loadMore();
    pullToRefresh();
    ASSERT_TRUE(waitFor([&] { return requestsTo("/policy/myPolicy").size() >= 3; }));
    letRepliesArrive();
    EXPECT_EQ(rows(0), 10u);
    EXPECT_EQ(list->pageIndexOfTab(0), 1);

    // The paid tab's answer arrives after the user moved on to the surrendered tab: the two tabs are
    // tapped before the main loop turns again, so however fast the server is, the paid tab's answer
    // is handled only after the move. It is not taken.
    EXPECT_TRUE(UITouchSimulator::tap(button(kTabTitles[1])));
    tap(kTabTitles[2]);
    ASSERT_TRUE(waitForRows(2, 10));
    letRepliesArrive();
    EXPECT_EQ(list->ordersOfTab(1), nullptr);
    EXPECT_EQ(list->shownTab(), 2);
}

TEST_F(MyOrderScreenTest, AFailedPageIsAskedAgainAndTheLastPageMarksTheFooter)
{
    open();
    auto footer = ScrollViewRefresh::footer(shownTable());
    // Nothing listens on port 1: the next page fails, the rows stay, the footer may ask again.
    NXServerConfig::setOverride("127.0.0.1", "1");
    loadMore();
    ASSERT_TRUE(waitFor([&] { return footer->state() != RefreshState::Refreshing; }));
    settle();
    EXPECT_EQ(rows(0), 10u);
    EXPECT_EQ(list->pageIndexOfTab(0), 1);
    EXPECT_EQ(footer->state(), RefreshState::Idle);

    NXServerConfig::setOverride(sandbox->host(), std::to_string(sandbox->port()));
    advance(2.5);
    loadMore();
    ASSERT_TRUE(waitForRows(0, 20));
    EXPECT_EQ(requestsTo("/policy/myPolicy").back()["pageIndex"], "2") << "the failed page, not the next";
    loadMore();
    ASSERT_TRUE(waitForRows(0, 26));
    EXPECT_EQ(footer->state(), RefreshState::Idle);
    loadMore();
    ASSERT_TRUE(waitFor([&] { return footer->state() == RefreshState::NoMoreData; }));
    // A pull to refresh starts over and lets the footer load again.
    pullToRefresh();
    ASSERT_TRUE(waitForRows(0, 10));
    EXPECT_EQ(footer->state(), RefreshState::Idle);
}

TEST_F(MyOrderScreenTest, EmptyTabShowsThePlaceholder)
{
    sandbox->withState([&](SandboxState& state) {
        auto& orders = state.store<OrderStore>();
        std::vector<std::string> unpaid;
        for (const auto& order : orders.all())
            if (order.value("state", "") == "0")
                unpaid.push_back(order.value("policyNo", ""));
        for (const auto& number : unpaid)
            orders.remove(number);
    });
    list = MyOrderViewController::create();
    showInNavigation(list);
    ASSERT_TRUE(waitFor([&] { return list->ordersOfTab(0) != nullptr; }));
    advance(0);
    EXPECT_TRUE(showsText("您还没有相关的订单"));
    EXPECT_TRUE(showsText("您还没有相关的订单"));
    EXPECT_TRUE(showsText("暂无数据"));
    snapshotIfAsked("orders_empty");
    showTab(1);
    EXPECT_FALSE(showsText("您还没有相关的订单"));
}

TEST_F(MyOrderScreenTest, EditModeSelectsPaysAndDeletesTheSelectedOrders)
{
    open();
    tap("管理");
    ASSERT_TRUE(list->isEdit());
    ASSERT_NE(button("删除"), nullptr);
    EXPECT_EQ(buttonIn(cell(0), "立即支付"), nullptr);
    EXPECT_NE(selectBox(0), nullptr);

    // Nothing selected: each action says so and sends nothing.
    tap("删除");
    EXPECT_TRUE(showsText("请选择要删除的订单"));
    advance(2.5);
    tap("立即支付");
    EXPECT_TRUE(showsText("请选择要支付的订单"));
    advance(2.5);
    EXPECT_TRUE(requestsTo("/policy/deletePolicy").empty());

    // Select-all and back.
    tap("全选");
    const std::string firstPageTotal = unpaidTotal(10);
    const std::string firstTwoTotal = unpaidTotal(2);
    EXPECT_TRUE(showsText(std::string("￥") + firstPageTotal));
    tap("全选");
    EXPECT_TRUE(showsText("￥0.00"));
    for (const auto& order : *list->ordersOfTab(0))
        EXPECT_FALSE(order.userSelectFlag);

    // Two cards selected by hand are paid together.
    tap(selectBox(0));
    tap(selectBox(1));
    EXPECT_TRUE(showsText(std::string("￥") + firstTwoTotal));
    tap("立即支付");
    auto pay = pushedScreen<PayForInsuranceOrderViewController>();
    ASSERT_NE(pay, nullptr);
    ASSERT_EQ(pay->input().orderArr.size(), 2u);
    EXPECT_EQ(pay->input().orderArr[0].policyNo, policyNo(0, 0));
    EXPECT_EQ(pay->input().totalAmount.text(), firstTwoTotal);
    EXPECT_TRUE(showsText(std::string(firstTwoTotal) + "元"));
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(list->isEdit());

    // Deleting them leaves edit mode at once and reloads the first page without them.
    const std::vector<std::string> numbers = {policyNo(0, 0), policyNo(0, 1)};
    tap("删除");
    EXPECT_FALSE(list->isEdit());
    EXPECT_EQ(button("删除"), nullptr);
    ASSERT_TRUE(waitFor([&] { return showsText("删除保单成功"); }));
    ASSERT_EQ(requestsTo("/policy/deletePolicy").size(), 1u);
    EXPECT_EQ(requestsTo("/policy/deletePolicy")[0]["policyNosJson"], nlohmann::json(numbers).dump());
    ASSERT_TRUE(waitFor([&] { return rows(0) == 10 && policyNo(0, 0) != numbers[0]; }));
    EXPECT_EQ(list->pageIndexOfTab(0), 1);
}

TEST_F(MyOrderScreenTest, SurrenderAsksFirstThenShowsTheSurrenderedTab)
{
    // A group order issued, its cover not yet started: the one state that may be surrendered.
    const auto paid = storedOrders("1");
    ASSERT_FALSE(paid.empty());
    const std::string number = paid[0].value("policyNo", "");
    changeOrder(number, [](nlohmann::json& order) {
        order["state"] = "2";
        order["producttypename"] = "团险";
        order["producttypeid"] = "1";
        for (auto& person : order["users"])
            person["policystatus"] = "2";
    });
    open();
    showTab(1);
    auto card = cell(0);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(showsTextIn(card, "出单成功"));
    tap(buttonIn(card, "退保"));
    EXPECT_TRUE(showsText("退保后保障即时终止，保费将在3个工作日内原路退回。"));
    tapAlertButton(0);
    EXPECT_TRUE(requestsTo("/policy/surrender").empty());

    tap(buttonIn(cell(0), "退保"));
    tapAlertButton(1);
    ASSERT_TRUE(waitFor([&] { return showsText("成功退保"); }));
    ASSERT_EQ(requestsTo("/policy/surrender").size(), 1u);
    EXPECT_EQ(requestsTo("/policy/surrender")[0], (nlohmann::json{{"policyNo", number}, {"type", "0"}}));
    EXPECT_EQ(list->shownTab(), 2);
    ASSERT_TRUE(waitFor([&] { return rows(2) == 10; }));
    bool listed = false;
    for (const auto& order : *list->ordersOfTab(2))
        listed = listed || order.policyNo == number;
    EXPECT_TRUE(listed);
}

TEST_F(MyOrderScreenTest, PayingOneOrderFromItsCard)
{
    open();
    const std::string number = policyNo(0, 0);
    tap(buttonIn(cell(0), "立即支付"));
    auto pay = pushedScreen<PayForInsuranceOrderViewController>();
    ASSERT_NE(pay, nullptr);
    ASSERT_TRUE(pay->input().payment);
    const auto stored = storedOrders("0");
    const auto& record = stored[0];
    ASSERT_EQ(record.value("policyNo", ""), number);
    const auto& payment = *pay->input().payment;
    EXPECT_EQ(payment.policyNumber, number);
    EXPECT_EQ(payment.card.name, record.value("productName", ""));
    EXPECT_EQ(payment.card.typeName, record.value("producttypename", ""));
    EXPECT_EQ(payment.card.persons, std::to_string(record["users"].size()));
    EXPECT_EQ(payment.amount, Money::fromCents(*sandboxCents(sandboxText(record, "price"))));
    EXPECT_EQ(payment.card.copies, "1");
    EXPECT_FALSE(payment.afterNewOrder);
    EXPECT_TRUE(pay->input().orderArr.empty());
}

TEST_F(MyOrderScreenTest, EachDetailTypeOpensItsScreen)
{
    enum class Action { Row, Modify, BuyAgain };
    struct Case {
        const char* name;
        long tab;
        const char* state;
        const char* typeId;
        Action action;
        std::optional<GuaranteeOrderType> orderType; // none: the per-insured detail
        bool orderCenter;
        bool delegate;
    } cases[] = {
        {"unpaid detail", 0, "0", "1", Action::Row, GuaranteeOrderType::UnpaidDetail, true, false},
        {"modify", 0, "0", "2", Action::Modify, GuaranteeOrderType::Modify, true, true},
        {"paid group detail", 1, "2", "1", Action::Row, GuaranteeOrderType::PaidDetail, true, false},
        {"paid individual detail", 1, "2", "2", Action::Row, std::nullopt, false, false},
        {"surrendered detail", 2, "4", "1", Action::Row, GuaranteeOrderType::SurrenderedDetail, true, false},
        {"buy again", 2, "4", "2", Action::BuyAgain, GuaranteeOrderType::BuyAgain, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string number = firstOfTab(c.tab);
        changeOrder(number, [&](nlohmann::json& order) {
            order["state"] = c.state;
            order["producttypeid"] = c.typeId;
            order["producttypename"] = std::string(c.typeId) == "2" ? "个险" : "团险";
        });
        open();
        if (c.tab != 0)
            showTab(c.tab);
        ASSERT_EQ(policyNo(c.tab, 0), number);
        auto card = cell(0);
        ASSERT_NE(card, nullptr);
        if (c.action == Action::Row)
            tap(numberLine(0));
        else if (c.action == Action::Modify)
            tap(buttonIn(card, "投保单修改"));
        else
            tap(buttonIn(card, "再次购买"));
        if (!c.orderType) {
            auto detail = pushedScreen<OrderInsuredViewController>();
            ASSERT_NE(detail, nullptr);
            EXPECT_EQ(detail->tab(), InsuranceOrderTab::Paid);
            EXPECT_FALSE(detail->insuredArray().empty());
            continue;
        }
        auto form = pushedScreen<GuaranteeOrderViewController>();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->orderType(), *c.orderType);
        EXPECT_EQ(form->isOrderCenter(), c.orderCenter);
        EXPECT_EQ(form->docNo(), number);
        EXPECT_EQ(form->delegate() != nullptr, c.delegate);
        if (c.delegate) {
            EXPECT_EQ(form->delegate().get(), static_cast<GuaranteeOrderViewControllerDelegate*>(list.get()));
            // A saved change reloads the unpaid tab from its first page.
            const size_t asked = requestsTo("/policy/myPolicy").size();
            form->delegate()->refreshGuaranteeOrderList();
            advance(0);
            EXPECT_TRUE(showsText("订单修改成功"));
            ASSERT_TRUE(waitFor([&] { return requestsTo("/policy/myPolicy").size() == asked + 1; }));
            EXPECT_EQ(requestsTo("/policy/myPolicy").back()["type"], "0");
            EXPECT_EQ(requestsTo("/policy/myPolicy").back()["pageIndex"], "1");
        }
    }
}

// After "订单修改成功" the unpaid tab shows its orders again, the changed one among them, without a drag.
TEST_F(MyOrderScreenTest, TheUnpaidTabShowsTheChangedOrderAfterAChange)
{
    const std::string number = firstOfTab(0);
    changeOrder(number, [](nlohmann::json& order) {
        order["producttypeid"] = "2";
        order["producttypename"] = "个险";
    });
    open();
    ASSERT_EQ(policyNo(0, 0), number);
    tap(buttonIn(cell(0), "投保单修改"));
    auto form = pushedScreen<GuaranteeOrderViewController>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(waitFor([&] { return button("确定修改") != nullptr; }));
    advance(2.5); // a toast takes the touches while it shows
    ASSERT_TRUE(tap("确定修改"));
    ASSERT_TRUE(waitFor([&] {
        settle();
        return navigation->topViewController() == list && cell(0) != nullptr;
    }));
    EXPECT_TRUE(list->noOrderView()->isHidden());
    bool listed = false;
    for (long row = 0; row < static_cast<long>(rows(0)); ++row)
        listed = listed || policyNo(0, row) == number;
    EXPECT_TRUE(listed);
}

TEST_F(MyOrderScreenTest, OrderBeingIssuedAsksToWait)
{
    open();
    showTab(1);
    ASSERT_EQ(list->ordersOfTab(1)->at(0).status, "1");
    // No bar: the row ends where its card ends.
    const CGRect row = ViewRelations::onScreen(*cell(0));
    EXPECT_NEAR(CGRectGetMaxY(ViewRelations::onScreen(*cell(0)->productView())), CGRectGetMaxY(row),
                ViewRelations::kSlack);
    EXPECT_TRUE(showsTextIn(cell(0), "出单中"));
    tap(numberLine(0));
    EXPECT_TRUE(showsText("请稍后"));
    EXPECT_TRUE(requestsTo("/policy/policyDetial").empty());
}

} // namespace

TEST_F(MyOrderScreenTest, AnAmountMoneyCannotBeIsABadReplyNotAPrice)
{
    const auto unpaid = storedOrders("0");
    ASSERT_FALSE(unpaid.empty());
    changeOrder(unpaid[0].value("policyNo", ""), [](nlohmann::json& order) { order["price"] = "-9.00"; });
    list = MyOrderViewController::create();
    showInNavigation(list);
    EXPECT_TRUE(waitFor([&] { return showsText("服务器异常"); }));
    EXPECT_FALSE(showsText("-9.00"));
    EXPECT_EQ(rows(0), 0);
}

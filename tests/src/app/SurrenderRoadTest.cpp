// Surrendering every insured person of a paid order, one at a time, by taps in the composed
// application, checked against what the sandbox then holds.
#include "ComposedAppTest.h"

#include "OrderStore.h"
#include "RecordStore.h"
#include "UIAlertView.h"
#include "UILabel.h"
#include "UITableView.h"
#include "orders/FailureOrdersCell.h"
#include "orders/InsuranceOrderCore.h"
#include "orders/InsuranceOrderTableViewCell.h"
#include "orders/OrderInsuranCell.h"
#include "orders/OrderInsuredViewController.h"

#include <optional>
#include <string>
#include <vector>

namespace {

class SurrenderRoadTest : public ComposedAppTest {
protected:
    // The sandbox's record of an order.
    nlohmann::json held(const std::string& policyNo)
    {
        return sandbox->withState([&](SandboxState& state) {
            const auto* order = state.store<OrderStore>().find(policyNo);
            return order ? *order : nlohmann::json();
        });
    }
    // A paid individual order of the traveller with two or more insured persons, each issued.
    std::string orderOfIssuedPersons()
    {
        return sandbox->withState([&](SandboxState& state) {
            for (const auto& order : state.store<OrderStore>().all()) {
                if (order.value("userId", "") != "1" || order.value("state", "") != "2" ||
                    order.value("producttypeid", "") != "2" || order["users"].size() < 2)
                    continue;
                bool issued = true;
                for (const auto& person : order["users"])
                    issued = issued && person.value("policystatus", "") == "2";
                if (issued)
                    return order.value("policyNo", "");
            }
            return std::string();
        });
    }
    size_t refundRows()
    {
        return sandbox->withState([&](SandboxState& state) {
            size_t rows = 0;
            for (const auto& month : state.store<RecordStore>().walletMonths("1", WalletKind::Refund))
                rows += month["records"].size();
            return rows;
        });
    }
    // Shows a tab of the order list, as the server lists it now: choosing a tab asks for its first page.
    void showTab(const char* title, long tab)
    {
        advance(2.5); // a toast takes the touches while it shows
        const size_t asked = requestsTo("/policy/myPolicy").size();
        ASSERT_TRUE(tap(title));
        ASSERT_TRUE(waitForRequests("/policy/myPolicy", asked + 1));
        ASSERT_TRUE(waitFor([&] {
            settle();
            return orders()->shownTab() == tab && orders()->ordersOfTab(tab) != nullptr &&
                   !orders()->isLoadingAnimating();
        }));
        advance(1);
    }
    // The number line of the order's card in the shown tab: its policy number, or else its order number.
    std::string numberLine(long tab, const std::string& policyNo) const
    {
        for (const auto& order : *orders()->ordersOfTab(tab))
            if (order.policyNo == policyNo)
                return order.epolicyno && !order.epolicyno->empty() ? "保单号:" + *order.epolicyno
                                                                    : "订单号:" + policyNo;
        return "<not listed>";
    }
    // Opens the order's detail from the number line of its card in the shown tab, the card dragged
    // into view first.
    void openCard(long tab, const std::string& policyNo)
    {
        const std::string text = numberLine(tab, policyNo);
        std::shared_ptr<UILabel> line;
        for (int i = 0; i < 40 && !line; ++i) {
            for (const auto& card : onScreen<InsuranceOrderTableViewCell>()) {
                auto found = findIn<UILabel>(card, [&](UILabel& l) { return l.text() == text; });
                if (!found)
                    continue;
                const CGRect frame = found->convertRect(found->bounds(), nullptr);
                if (frame.origin.y >= Metrics::kTopBarsHeight + 44 &&
                    CGRectGetMaxY(frame) < window->bounds().size.height - 60)
                    line = found;
            }
            if (!line) {
                drag({187, 520}, {187, 320}, 0.5);
                advance(1);
            }
        }
        ASSERT_TRUE(line) << text;
        ASSERT_TRUE(tapOver(line));
        ASSERT_TRUE(waitFor([&] {
            settle();
            return isA<OrderInsuredViewController>(top());
        }));
        advance(1);
    }
    std::shared_ptr<OrderInsuranCell> personRow(const std::string& name)
    {
        return containerShowing<OrderInsuranCell>("被保险人姓名：" + name);
    }
};

TEST_F(SurrenderRoadTest, EveryPersonSurrenderedOneByOneSurrendersTheOrderOnce)
{
    const std::string number = orderOfIssuedPersons();
    ASSERT_FALSE(number.empty()) << "the samples hold a paid order of issued persons";
    std::vector<std::string> names;
    const auto paid = held(number);
    for (const auto& person : paid["users"])
        names.push_back(person.value("name", ""));
    const size_t refundsBefore = refundRows();

    signInByTaps("个人用户", "请输入手机号码", "13800138001");
    ASSERT_TRUE(tapOrderKind("保险订单"));
    advance(1);
    ASSERT_TRUE(isA<MyOrderViewController>(top()));

    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        SCOPED_TRACE(name);
        if (i == 0)
            showTab("已支付", 1);
        advance(2.5); // the last toast, which takes the touches while it shows, has gone
        ASSERT_TRUE(listed(1, number));
        openCard(1, number);
        auto row = personRow(name);
        ASSERT_NE(row, nullptr);
        auto button = findIn<UIButton>(row, [](UIButton& b) { return b.currentTitle() == "退保"; });
        ASSERT_NE(button, nullptr);
        // The row's buttons reach past its bottom edge: a finger lands on the strip that shows.
        const CGRect shown = button->convertRectToView(button->bounds(), window.get());
        ASSERT_TRUE(tapAt(CGPointMake(CGRectGetMidX(shown), shown.origin.y + 5)));
        advance(0.5);
        auto alert = find<UIAlertView>();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), "确认要退保吗？");
        ASSERT_TRUE(tap(alert->buttonAtIndex(1)));
        ASSERT_TRUE(waitForText("成功退保"));
        ASSERT_TRUE(waitFor([&] {
            settle();
            return isA<MyOrderViewController>(top());
        }));
        // The detail has closed; the person reads the toast on the list they landed on.
        advance(1);
        EXPECT_TRUE(showsText("成功退保"));
    }

    // The order left 已支付 and shows under 已退保, where each person reads 已退保 only.
    showTab("已退保", 2);
    EXPECT_TRUE(waitFor([&] { return listed(2, number); }));
    showTab("已支付", 1);
    EXPECT_TRUE(waitFor([&] { return !listed(1, number); }));
    showTab("已退保", 2);
    ASSERT_TRUE(waitFor([&] { return listed(2, number); }));
    settle();
    openCard(2, number);
    const auto rows = onScreen<FailureOrdersCell>();
    EXPECT_EQ(rows.size(), names.size());
    for (const auto& row : rows)
        EXPECT_EQ(row->failureLab()->text(), "已退保");
    EXPECT_TRUE(showsText("已退保"));
    EXPECT_FALSE(showsText("出单失败"));

    const auto order = held(number);
    EXPECT_EQ(order["state"], "4");
    for (const auto& person : order["users"]) {
        EXPECT_EQ(person["policystatus"], "4");
        EXPECT_EQ(person["surrenderby"], "0");
    }
    EXPECT_EQ(refundRows(), refundsBefore + names.size()) << "one refund for each person";

    // The order surrendered once more, through the application's own call: refused, nothing booked.
    std::optional<bool> accepted;
    InsuranceOrderCore::returnOrder(number, SurrenderKind::IndividualOrder,
                                    [&](Expected<Done> done) { accepted = done.has_value(); });
    ASSERT_TRUE(waitFor([&] { return accepted.has_value(); }));
    EXPECT_FALSE(*accepted);
    EXPECT_EQ(refundRows(), refundsBefore + names.size());
    EXPECT_EQ(held(number)["state"], "4");
}

} // namespace

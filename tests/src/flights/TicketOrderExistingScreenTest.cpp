// The ticket order form on an existing trip order: what each mode shows, the add-on bought, paying
// an unpaid order, and the refund request with its reasons, from the list and back to it.
#include "TripScreenSupport.h"
#include "ViewRelations.h"

#include "UIAlertController.h"
#include "UILabel.h"
#include "UISwitch.h"
#include "flights/AirTicketGuaranteeCell.h"
#include "flights/AirTicketOrderHeaderView.h"
#include "flights/AirTicketOrderViewController.h"
#include "flights/ReviewContactCell.h"
#include "flights/SelectReceiptCell.h"
#include "flights/TicketOrderRules.h"
#include "flights/TripOrderPayViewController.h"
#include "flights/TripOrderRefundResonCell.h"
#include "flights/TripOrderTableViewCell.h"
#include "flights/TripOrderTopTitleView.h"
#include "flights/TripOrderViewController.h"
#include "ui/PersonInfoShadeView.h"
#include "ui/PickPassengersInfoView.h"

#include <gtest/gtest.h>

namespace {

// Opens the order form on existing orders in its different modes, acts on it by taps, and compares
// the screen with the order model, the requests sent and the order stored in the sandbox. A test
// prepares the model before the form opens, then picks a reason and confirms, or pays. The model
// held by the form and the stored order are separate, so a test can change the stored one behind
// an open form. Tests that loop over cases take the form off the window after each, so that the
// next starts from an empty one.
class TicketOrderExistingScreenTest : public TripScreenTest {
protected:
    std::shared_ptr<AirTicketOrderViewController> openOrder(TicketOrderType orderType,
                                                            std::shared_ptr<TripOrderModel> order)
    {
        // The order pointer is taken by value, so a test that passes its own keeps a share and can
        // still compare the screen with the model.
        form = AirTicketOrderViewController::createForOrder(orderType, std::move(order));
        showInNavigation(form);
        // The two add-ons arrive after the form is shown; waiting for them here lets the tests
        // read the add-on row straight away.
        until([&] { return form->guaranteeArr()->size() == 2; });
        return form;
    }
};

TEST_F(TicketOrderExistingScreenTest, EachModeShowsItsHeaderRowsAndBar)
{
    // One mode of the form with what it must show; `button` is empty where `bar` is false.
    struct Case {
        TicketOrderType orderType;
        long status; // of the order shown
        const char* state;
        bool bar;
        const char* button;
        long sections;
    };
    // Mode and status are separate inputs: Paid and RefundRequest both show an order of status 1
    // under 已付款, and differ only in the bar and in the fourth section, which holds the refund
    // reason.
    const Case cases[] = {{TicketOrderType::Unpaid, 0, "待付款", true, "立即支付", 3},
                          {TicketOrderType::Paid, 1, "已付款", false, "", 3},
                          {TicketOrderType::Refunded, 2, "退票中", false, "", 3},
                          {TicketOrderType::RefundRequest, 1, "已付款", true, "确认退票", 4}};
    for (CGSize size : {CGSizeMake(375, 667), CGSizeMake(320, 568)}) {
        useScreenSize(size);
        for (const auto& c : cases) {
            // Adds the mode's number to failure messages, as the same checks run for eight
            // combinations of size and mode.
            SCOPED_TRACE(static_cast<int>(c.orderType));
            auto order = orderModel(c.status);
            openOrder(c.orderType, order);
            EXPECT_TRUE(showsText(order->orgcity + "-" + order->dstcity));
            EXPECT_TRUE(showsTextIn(find<TripOrderTopTitleView>(), c.state));
            auto table = formTable();
            ASSERT_NE(table, nullptr);
            EXPECT_TRUE(ViewRelations::isBelow(*table, *find<TripOrderTopTitleView>()));
            const double bottom = CGRectGetMaxY(table->frame());
            if (c.bar) {
                auto footButton = button(c.button);
                ASSERT_NE(footButton, nullptr);
                // The button's superview is the bar: the table must end exactly where the bar
                // begins, with neither a gap nor an overlap.
                EXPECT_DOUBLE_EQ(bottom, footButton->superview()->frame().origin.y);
            } else {
                EXPECT_EQ(button("立即支付"), nullptr);
                EXPECT_EQ(button("确认退票"), nullptr);
                // Without a bar the table takes the freed space down to the view's bottom edge.
                EXPECT_DOUBLE_EQ(bottom, form->view()->bounds().size.height);
            }
            EXPECT_EQ(table->numberOfSections(), c.sections);
            expectHeaderLines(false);
            ASSERT_NE(containerShowing<ReviewContactCell>(order->contactphone), nullptr) << "the contact phone";
            EXPECT_TRUE(showsText(order->flightuser[0].name));
            ASSERT_NE(receiptCell(), nullptr);
            // On an existing order the receipt choice can only be read, so the row has text in
            // place of a switch.
            EXPECT_EQ(receiptSwitch(), nullptr);
            EXPECT_TRUE(showsTextIn(receiptCell(), order->isreimbursement ? "需要" : "不需要"));
            if (c.orderType == TicketOrderType::Unpaid) {
                EXPECT_TRUE(showsText("¥" + order->totalprice.shortText()));
                snapshotIfAsked("ticket_form_paid");
            }
            if (c.orderType == TicketOrderType::RefundRequest) {
                EXPECT_FALSE(showsText("¥" + order->totalprice.shortText()));
                EXPECT_TRUE(ViewRelations::spansWidth(*button("确认退票"), *window));
                snapshotIfAsked("ticket_form_refund");
                // Section 3 is the fourth one, present only in this mode. It is scrolled into view
                // because rows outside the visible area have no cell whose text could be found.
                table->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 3), UITableViewScrollPosition::Bottom,
                                              false);
                EXPECT_TRUE(showsText("请选择退票原因"));
            }
            window->setRootViewController(nullptr);
        }
    }
}

TEST_F(TicketOrderExistingScreenTest, TheAddOnBoughtReadsBoughtAndTheRowTakesNoTaps)
{
    // `isbuyinsurance` says whether anything was bought, `productplanid` lists the bought ids
    // separated by semicolons, and `titles` holds the expected text of the two add-ons in row
    // order.
    struct Case {
        const char* isbuyinsurance;
        const char* productplanid;
        std::vector<std::string> titles;
    };
    // The first add-on has the id 9001 and the second 9002. Ids must match whole: in "9002;900"
    // the part 900 must not mark 9001 as bought. A flag of "0" overrules a matching id, and the
    // unknown id 7777 marks neither.
    const Case cases[] = {
        {"1", "9002", {"未购买保险", "已购买保险"}},      {"1", "9001", {"已购买保险", "未购买保险"}},
        {"1", "9001;9002", {"已购买保险", "已购买保险"}}, {"1", "9002;900", {"未购买保险", "已购买保险"}},
        {"0", "9002", {"未购买保险", "未购买保险"}},      {"1", "7777", {"未购买保险", "未购买保险"}}};
    for (const auto& c : cases) {
        auto order = orderModel(1);
        order->isbuyinsurance = c.isbuyinsurance;
        order->productplanid = c.productplanid;
        openOrder(TicketOrderType::Paid, order);
        ASSERT_NE(guaranteeCell(), nullptr);
        for (long i = 0; i < 2; ++i) {
            ASSERT_NE(guaranteeChoice(i), nullptr) << i;
            EXPECT_EQ(guaranteeChoice(i)->currentTitle(), c.titles[static_cast<size_t>(i)]) << c.productplanid;
        }
        tap(guaranteeChoice(0));
        // In a new booking this tap would switch the choice; here the title must stay as it was.
        EXPECT_EQ(guaranteeChoice(0)->currentTitle(), c.titles[0]);
        window->setRootViewController(nullptr);
    }
}

TEST_F(TicketOrderExistingScreenTest, AnUnpaidOrderIsPaidFromTheBar)
{
    auto order = orderModel(0);
    openOrder(TicketOrderType::Unpaid, order);
    tap("立即支付");
    auto pay = pushed<TripOrderPayViewController>();
    ASSERT_NE(pay, nullptr);
    // Compares pointers: the payment screen must work on the same model object, not on an equal
    // copy.
    EXPECT_EQ(pay->orderModel(), order);
    EXPECT_EQ(pay->payAmount(), order->totalprice.shortText());
}

TEST_F(TicketOrderExistingScreenTest, ReasonsSendTheirCodes)
{
    // Pairs a position in refundReasons() with the code sent for it. Codes are not positions: 0
    // and 2 both send "3", while 3 sends "5" and 4 sends "9".
    const std::pair<long, const char*> reasons[] = {{0, "3"}, {2, "3"}, {3, "5"}, {4, "9"}};
    for (const auto& [position, code] : reasons) {
        auto order = orderModel(1, 1); // three passengers
        openOrder(TicketOrderType::RefundRequest, order);
        // Zero stands for no reason chosen yet.
        EXPECT_EQ(form->refundType(), 0);
        chooseReason(position);
        EXPECT_EQ(form->reason(), TicketOrderRules::refundReasons()[static_cast<size_t>(position)]);
        EXPECT_TRUE(showsText(form->reason()));
        confirmRefund();
        awaitRequests("/tripOrder/deletepicket", 1);
        const auto sent = lastParameters("/tripOrder/deletepicket");
        // value() falls back to an empty string for an absent key, so a parameter left out shows
        // up as a failed comparison rather than an exception.
        EXPECT_EQ(sent.value("actionType", ""), code);
        EXPECT_EQ(sent.value("outOrderNo", ""), *order->ID);
        EXPECT_EQ(sent.value("liantuoOrderNo", ""), order->orderno);
        EXPECT_EQ(sent.value("segment", ""), order->orgairport + "-" + order->dstairport);
        // Names and ticket numbers are joined by commas in the same passenger order, so the second
        // number belongs to the second name.
        EXPECT_EQ(sent.value("passengerName", ""),
                  order->flightuser[0].name + "," + order->flightuser[1].name + "," + order->flightuser[2].name);
        EXPECT_EQ(sent.value("ticketNo", ""), order->flightuser[0].ticketno + "," + order->flightuser[1].ticketno +
                                                  "," + order->flightuser[2].ticketno);
        // Asked for once: the next case refunds a fresh paid order.
        changeOrder(*order->ID, {{"orderstatus", 1}, {"refundticket", ""}});
        // Emptying the log lets the next case wait for a count of one again and read its own
        // request as the last.
        sandbox->clearReceivedRequests();
        window->setRootViewController(nullptr);
    }
}

TEST_F(TicketOrderExistingScreenTest, ARefundFromTheListEndsOnTheRefundedTab)
{
    auto list = TripOrderViewController::create();
    showInNavigation(list);
    until([&] { return list->tableOfTab(0)->dataAray().size() == 2; });
    tap("已付款");
    until([&] { return list->tableOfTab(1)->dataAray().size() == 2; });
    const auto rows = onScreen<TripOrderTableViewCell>();
    ASSERT_FALSE(rows.empty());
    const auto refunded = list->tableOfTab(1)->dataAray()[0]->ID;
    // Makes sure that the first visible row belongs to the first order in the data before its
    // button is tapped, since the later checks follow that order by its id.
    ASSERT_TRUE(showsTextIn(rows[0], "订单号: " + storedOrder(*refunded).value("orderno", "")));
    tap(buttonIn(rows[0], "退票"));
    form = pushed<AirTicketOrderViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->orderType(), TicketOrderType::RefundRequest);

    // No reason yet: told so, and no alert.
    tap("确认退票");
    EXPECT_TRUE(waitFor([&] { return showsText("请选择退票原因"); }));
    EXPECT_EQ(form->presentedViewController(), nullptr);
    chooseReason(3);
    // "取消" only closes the alert.
    letToastGo();
    tap("确认退票");
    // Gives the alert time to appear, so that its buttons can be found and tapped.
    advance(0.5);
    tap("取消");
    advance(0.5);
    // Nothing may be sent after 取消, so the single request counted further down comes from the
    // second confirmation.
    EXPECT_TRUE(requestsTo("/tripOrder/deletepicket").empty());
    tap("确认退票");
    advance(0.5);
    tap("确定");
    ASSERT_TRUE(waitFor([&] { return showsText("申请退票成功"); }));
    finishTransitions();
    EXPECT_EQ(requestsTo("/tripOrder/deletepicket").size(), 1u);
    EXPECT_EQ(top<TripOrderViewController>(), list);
    // Back from the form, the list still stands on the paid tab; it moves to the refunded tab,
    // index 2, within the next two seconds.
    EXPECT_EQ(list->selectedIndex(), 1);
    advance(2.0);
    EXPECT_EQ(list->selectedIndex(), 2);
    // The refunded tab may still be loading after the switch, so its rows are searched again on
    // each turn until the order appears.
    until([&] {
        for (const auto& order : list->tableOfTab(2)->dataAray())
            if (order->ID == refunded)
                return true;
        return false;
    });
    EXPECT_EQ(storedOrder(*refunded).value("refundticket", ""), "0");
}

TEST_F(TicketOrderExistingScreenTest, ARefusedRefundKeepsTheFormAndItsReason)
{
    auto order = orderModel(1);
    openOrder(TicketOrderType::RefundRequest, order);
    chooseReason(4);
    // Changed only after the form has opened: the form's model still says paid and offers the
    // refund, while the server sees an unpaid order and refuses.
    changeOrder(*order->ID, {{"orderstatus", 0}});
    confirmRefund();
    ASSERT_TRUE(waitFor([&] { return showsText("该订单不能退票"); }));
    EXPECT_EQ(top<AirTicketOrderViewController>(), form);
    EXPECT_EQ(form->reason(), "其他");
    // Position 4 is 其他 with code 9; both must outlive the refusal.
    EXPECT_EQ(form->refundType(), 9);
    // The person may confirm again.
    changeOrder(*order->ID, {{"orderstatus", 1}});
    // Confirms without choosing a reason again, which works only because the form kept it.
    confirmRefund();
    ASSERT_TRUE(waitFor([&] { return showsText("申请退票成功"); }));
    // One request was refused and one accepted, so the refusal did not block the second.
    EXPECT_EQ(requestsTo("/tripOrder/deletepicket").size(), 2u);
}

} // namespace

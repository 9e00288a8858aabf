// The ticket order form for a new booking, driven by taps against the sandbox: rows, the running
// total, the checks' toasts, what a creation sends, submitting again and double taps.
#include "TripScreenSupport.h"
#include "ViewRelations.h"

#include "UISwitch.h"
#include "UITextField.h"
#include "UITextView.h"
#include "flights/AirTicketGuaranteeCell.h"
#include "flights/AirTicketOrderHeaderView.h"
#include "flights/AirTicketOrderViewController.h"
#include "flights/ContactOrderCell.h"
#include "flights/SelectReceiptCell.h"
#include "flights/TripOrderPayViewController.h"
#include "ui/ChangeBackSignView.h"
#include "usercenter/SelectAddressController.h"
#include "usercenter/SelectPassengersController.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

class TicketOrderFormScreenTest : public TripScreenTest {
protected:
    // The form for the flight's seat at `seatIndex`.
    void open(const json& seats = json::array({testSeat("Y", 1000), testSeat("B", 600, "0.6")}), size_t seatIndex = 0)
    {
        openFlight(tripTestFlight(seats), seatIndex);
    }
    // The form for the seat at `seatIndex` of the sandbox's own flight, for an order the server makes.
    void openScheduled() { openFlight(scheduledTripFlight(), 0); }
    void openFlight(std::shared_ptr<BookFlightModel> chosen, size_t seatIndex)
    {
        flight = std::move(chosen);
        ASSERT_TRUE(flight);
        form = AirTicketOrderViewController::create(
            TicketBooking{"北京", "上海", "2027-01-20 周三", false, flight, flight->seatWithPriceItem.at(seatIndex)});
        showInNavigation(form);
        until([&] { return form->guaranteeArr()->size() == 2; });
    }
    // The toast that 提交订单 brings up, once what the tap started has run and any request it sent
    // has had its reply: the earlier toast gone first, so the text is this tap's.
    std::string toastAfterSubmit()
    {
        letToastGo();
        EXPECT_EQ(toastText(), "");
        tap("提交订单");
        letRepliesArrive();
        return toastText();
    }

    // The first row: the passengers and the button that adds one.
    std::shared_ptr<UITableViewCell> passengersRow() const
    {
        return formTable()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    }
    std::shared_ptr<BookFlightModel> flight;
};

TEST_F(TicketOrderFormScreenTest, NewBookingShowsItsRowsAndKeepsTheTotal)
{
    for (CGSize size : {CGSizeMake(375, 667), CGSizeMake(320, 568)}) {
        useScreenSize(size);
        open();
        EXPECT_TRUE(showsText("北京-上海"));
        EXPECT_TRUE(form->isChildren());
        expectHeaderLines(true);
        EXPECT_TRUE(showsTextIn(find<AirTicketOrderHeaderView>(), "￥1000"));
        EXPECT_TRUE(showsTextIn(find<AirTicketOrderHeaderView>(), "￥500"));
        EXPECT_TRUE(showsText(" 添加乘机人(成人,儿童)"));
        auto add = button(" 添加乘机人(成人,儿童)");
        ASSERT_TRUE(add && passengersRow());
        EXPECT_TRUE(ViewRelations::isInside(*add, *passengersRow()));
        EXPECT_NE(button("提交订单"), nullptr);
        EXPECT_TRUE(showsText("¥0"));
        auto notice = button("Travonix机票网上预定须知");
        ASSERT_NE(notice, nullptr);
        notice->layoutIfNeeded();
        EXPECT_GE(notice->titleLabel()->frame().size.width, notice->titleLabel()->sizeThatFits(CGSizeZero).width)
            << "the notice's name is shown whole";
        EXPECT_LE(CGRectGetMaxX(notice->frame()), size.width);
        snapshotIfAsked("ticket_form_new");
        window->setRootViewController(nullptr);
    }
    open();
    // The change and refund conditions cover the form, not its bar; a tap removes them.
    tap("退改签说明");
    auto conditions = find<ChangeBackSignView>();
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(conditions->superview(), form->view().get());
    auto conditionsText = findAllIn<UITextView>(conditions);
    ASSERT_EQ(conditionsText.size(), 1u);
    tap(conditionsText[0]);
    EXPECT_EQ(find<ChangeBackSignView>(), nullptr);
    chooseBothTravellers();
    // Two adults at 1,000 and 50 in taxes, and both add-ons (30 and 20) for each.
    EXPECT_TRUE(showsText("¥2200"));
    EXPECT_EQ(flight->totalPrice, Money::fromCents(220000));
    snapshotIfAsked("ticket_form_passengers");
    // The row grows by a line per passenger, each whole and under the one before.
    const auto removers = onScreen<UIButton>(
        [](UIButton& b) { return b.currentImage() && b.currentImage()->name().rfind("air_sub_contact", 0) == 0; });
    ASSERT_EQ(removers.size(), 2u);
    ASSERT_NE(passengersRow(), nullptr);
    for (const auto& remover : removers)
        EXPECT_TRUE(ViewRelations::isInside(*remover, *passengersRow()));
    EXPECT_TRUE(ViewRelations::isBelow(*removers[1], *removers[0]));

    // The second add-on declined, then chosen again.
    auto row = guaranteeCell();
    ASSERT_NE(row, nullptr);
    // Each add-on shows whole in the row with its choice, the second under the first.
    ASSERT_TRUE(guaranteeChoice(0) && guaranteeChoice(1));
    EXPECT_TRUE(ViewRelations::isInside(*guaranteeChoice(0), *row));
    EXPECT_TRUE(ViewRelations::isInside(*guaranteeChoice(1), *row));
    EXPECT_TRUE(ViewRelations::isBelow(*guaranteeChoice(1), *guaranteeChoice(0)));
    tap(guaranteeChoice(1));
    EXPECT_FALSE((*form->guaranteeArr())[1].isSelect);
    EXPECT_TRUE(showsText("¥2160"));
    tap(guaranteeChoice(1));
    EXPECT_TRUE(showsText("¥2200"));

    // A passenger removed: the row and the total at once.
    scrollToTop();
    tap(removePassengerButton());
    EXPECT_EQ(form->contactArr()->size(), 1u);
    EXPECT_TRUE(showsText("¥1100"));
}

TEST_F(TicketOrderFormScreenTest, ChecksAnswerInOrderAndATypedNumberIsHandedOver)
{
    open();
    EXPECT_EQ(toastAfterSubmit(), "请输入联系手机");
    // Typed and submitted while the field is still being edited: the typed number is checked.
    typePhone("12800138000");
    EXPECT_TRUE(textFieldWithPlaceholder("用于接收通知")->isFirstResponder());
    EXPECT_EQ(toastAfterSubmit(), "请输入正确的联系手机");
    typePhone("13800138000");
    EXPECT_EQ(toastAfterSubmit(), "请添加乘机人");
    chooseBothTravellers();
    tap(receiptSwitch());
    EXPECT_TRUE(showsTextIn(receiptCell(), "选择邮寄地址"));
    // The row grows to hold the whole mailing part, note included.
    auto address = findIn<UILabel>(receiptCell(), [](UILabel& l) { return l.text() == "选择邮寄地址"; });
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(ViewRelations::isInside(*address->superview(), *receiptCell()));
    EXPECT_EQ(toastAfterSubmit(), "请输入邮寄地址");
    EXPECT_TRUE(requestsTo("/flightMessage/addorder").empty());
}

TEST_F(TicketOrderFormScreenTest, CreationSendsTheFormAndOpensThePayment)
{
    openScheduled();
    ASSERT_EQ(flight->seatWithPriceItem.at(0).seatCode, "Y");
    const long fare = fareOf(*flight, "Y");
    // Two adults at the fare and taxes, and the kept add-on for each.
    const std::string total = std::to_string(2 * (fare + 50) + 2 * 20);
    typePhone("13800138000");
    chooseBothTravellers();
    tap(receiptSwitch());
    tap(label("选择邮寄地址"));
    auto picker = pushed<SelectAddressController>();
    ASSERT_NE(picker, nullptr);
    until([&] { return !picker->dataArr().empty(); });
    const std::string address = picker->dataArr()[0].joinedAddress();
    tap(cellAt(*find<UITableView>(), 0));
    finishTransitions();
    ASSERT_EQ(top<AirTicketOrderViewController>(), form);
    EXPECT_TRUE(showsTextIn(receiptCell(), address));
    tap(guaranteeChoice(0));

    tap("提交订单");
    tap("提交订单"); // a second tap while the creation runs sends nothing more
    auto pay = pushed<TripOrderPayViewController>();
    ASSERT_NE(pay, nullptr);
    ASSERT_EQ(requestsTo("/flightMessage/addorder").size(), 1u);
    const json sent = lastParameters("/flightMessage/addorder");
    EXPECT_EQ(sent.value("userId", ""), "1");
    EXPECT_EQ(sent.value("flightuserId", ""), "101;102");
    EXPECT_EQ(sent.value("linkPhone", ""), "13800138000");
    EXPECT_EQ(sent.value("mailingaddress", ""), address);
    EXPECT_EQ(sent.value("isreimbursement", ""), "1");
    EXPECT_EQ(sent.value("isbuyinsurance", ""), "1");
    EXPECT_EQ(sent.value("insuranceId", ""), "9002");
    EXPECT_EQ(sent.value("policyprice", ""), "20");
    EXPECT_EQ(sent.value("totalprice", ""), total);
    EXPECT_EQ(sent.value("childprice", ""), std::to_string(fare / 2));
    EXPECT_EQ(sent.value("policyId", ""), flight->seatWithPriceItem.at(0).policyData.at(0).policyId);
    EXPECT_EQ(sent.value("orgcity", ""), "北京");
    EXPECT_EQ(sent.value("seatcode", ""), "Y");
    EXPECT_FALSE(form->orderId().empty());
    EXPECT_EQ(pay->payOrderId(), form->orderId());
    EXPECT_EQ(pay->payAmount(), total);
    const json stored = storedOrder(form->orderId());
    ASSERT_EQ(stored["flightuser"].size(), 2u);
    EXPECT_EQ(stored["flightuser"][0].value("name", ""), "王小明");
}

TEST_F(TicketOrderFormScreenTest, SubmittingAgainReplacesTheEarlierOrderOnlyOnceTheNewOneExists)
{
    openScheduled();
    typePhone("13800138000");
    chooseBothTravellers();
    tap("提交订单");
    ASSERT_NE(pushed<TripOrderPayViewController>(), nullptr);
    const std::string first = form->orderId();
    navigation->popViewControllerAnimated(false);
    finishTransitions();

    // A refused check deletes nothing.
    scrollToTop();
    tap(removePassengerButton());
    tap(removePassengerButton());
    EXPECT_EQ(toastAfterSubmit(), "请添加乘机人");
    EXPECT_TRUE(requestsTo("/tripOrder/deleteTripOrder").empty());
    EXPECT_FALSE(storedOrder(first).is_null());

    chooseBothTravellers();
    letToastGo();
    tap("提交订单");
    ASSERT_NE(pushed<TripOrderPayViewController>(), nullptr);
    awaitRequests("/tripOrder/deleteTripOrder", 1);
    EXPECT_EQ(requestsTo("/flightMessage/addorder").size(), 2u);
    EXPECT_NE(form->orderId(), first);
    EXPECT_EQ(lastParameters("/tripOrder/deleteTripOrder").value("id", ""), first);
    EXPECT_TRUE(storedOrder(first).is_null());
    EXPECT_FALSE(storedOrder(form->orderId()).is_null());
}

// Back from the payment with as many unpaid orders as a user may hold, the same booking submitted
// again replaces the earlier order: it is no new order.
TEST_F(TicketOrderFormScreenTest, SubmittingAgainAtTheMostUnpaidOrdersReplacesTheEarlierOrder)
{
    openScheduled();
    typePhone("13800138000");
    chooseBothTravellers();
    tap("提交订单");
    auto pay = pushed<TripOrderPayViewController>();
    ASSERT_NE(pay, nullptr);
    const std::string first = form->orderId();
    // Unpaid orders of other days beside it, up to the five a user may hold unpaid at once.
    constexpr size_t kMostUnpaid = 5;
    const size_t unpaid = sandbox->withState([&](SandboxState& state) {
        auto& orders = state.store<FlightOrderStore>();
        const json made = *orders.find(first);
        for (int day = 21; orders.unpaidOf("1") < kMostUnpaid; ++day) {
            json other = made;
            other.erase("id");
            other.erase("orderno");
            other["date"] = "2027-01-" + std::to_string(day);
            orders.add(std::move(other));
        }
        return orders.unpaidOf("1");
    });
    ASSERT_EQ(unpaid, kMostUnpaid);

    tap(imageButton("air_back_book"));
    finishTransitions();
    ASSERT_EQ(top<AirTicketOrderViewController>(), form);
    letToastGo();
    tap("提交订单");
    ASSERT_NE(pushed<TripOrderPayViewController>(), nullptr) << "toast: " << toastText();
    EXPECT_NE(form->orderId(), first);
    awaitRequests("/tripOrder/deleteTripOrder", 1);
    EXPECT_TRUE(storedOrder(first).is_null());
    EXPECT_FALSE(storedOrder(form->orderId()).is_null());
    EXPECT_EQ(sandbox->withState([](SandboxState& state) { return state.store<FlightOrderStore>().unpaidOf("1"); }),
              kMostUnpaid);
}

TEST_F(TicketOrderFormScreenTest, ADiscountSeatHasNoChildLineAndARefusedCreationKeepsTheForm)
{
    open(json::array({testSeat("Y", 1000), testSeat("B", 600, "0.6")}), 1);
    EXPECT_FALSE(form->isChildren());
    expectHeaderLines(false);
    typePhone("13800138000");
    chooseBothTravellers();
    EXPECT_TRUE(showsText("¥1400"));
    // The server refuses: its explanation shows and every entry stays.
    // The day after the flight's (a jump of weeks would also end the session the form books with).
    sandbox->withState([](SandboxState& state) { state.clock().setToday("2027-01-21"); });
    letToastGo();
    tap("提交订单");
    ASSERT_TRUE(waitFor([&] { return showsText("该航班已不可预订"); }));
    EXPECT_EQ(form->contactArr()->size(), 2u);
    EXPECT_TRUE(form->orderId().empty());
    EXPECT_EQ(top<AirTicketOrderViewController>(), form);
}

} // namespace

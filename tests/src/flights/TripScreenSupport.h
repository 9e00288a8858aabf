#pragma once

#include "FlightScreenSupport.h"
#include "ViewRelations.h"

#include "FlightOrderStore.h"
#include "FlightSchedule.h"
#include "OrderStates.h"
#include "UISwitch.h"
#include "UITextField.h"
#include "flights/AirTicketGuaranteeCell.h"
#include "flights/AirTicketOrderHeaderView.h"
#include "flights/AirTicketOrderViewController.h"
#include "flights/ContactOrderCell.h"
#include "flights/SelectReceiptCell.h"
#include "flights/TripOrderModel.h"
#include "flights/TripOrderRefundResonCell.h"
#include "ui/PersonInfoShadeView.h"
#include "usercenter/SelectPassengersController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

// A bookable flight from Beijing to Shanghai on 2027-01-20 with these seat records.
inline std::shared_ptr<BookFlightModel> tripTestFlight(const nlohmann::json& seats)
{
    nlohmann::json record = testFlight("CA1831", seats, "2027-01-20");
    record.update({{"airportTax", 50}, {"fuelTax", 0}, {"param2", 0}, {"param3", 0}, {"planeType", "321"}});
    return BookFlightModel::initModelWithDictionary(record, nlohmann::json{{"CA", "中国国航"}},
                                                    nlohmann::json{{"PEK", "北京首都"}, {"SHA", "上海虹桥"}});
}

// Screen tests of the trip orders: the flight screens' world with user 1 (a traveller) signed in.
class TripScreenTest : public FlightScreenTest {
protected:
    void SetUp() override
    {
        FlightScreenTest::SetUp();
        signIn("1", "1");
    }

    // The screen on top once it is of type T (after a push has run its course).
    template <class T> std::shared_ptr<T> pushed()
    {
        waitFor([&] {
            clock->advance(0.1);
            return top<T>() != nullptr;
        });
        finishTransitions();
        return top<T>();
    }
    // Lets a toast go, so that the next tap reaches the screen.
    void letToastGo() { advance(2.5); }

    // The sandbox's own first flight from Beijing to Shanghai on 2027-01-20, as the flight list gets
    // it: the server prices an order only for a flight it flies.
    std::shared_ptr<BookFlightModel> scheduledTripFlight()
    {
        const nlohmann::json record =
            FlightSchedule::flightsBetween(sandbox->sampleData(), sandbox->clock(), "北京", "上海", "2027-01-20").at(0);
        return BookFlightModel::initModelWithDictionary(record, nlohmann::json{{"CA", "中国国航"}},
                                                        nlohmann::json{{"PEK", "北京首都"}, {"SHA", "上海虹桥"}});
    }
    // The whole-yuan fare of a seat class of a flight.
    static long fareOf(const BookFlightModel& flight, const std::string& code)
    {
        for (const auto& seat : flight.seatWithPriceItem)
            if (seat.seatCode == code)
                return static_cast<long>(seat.parPrice.cents() / 100);
        return -1;
    }

    // The sandbox's trip orders of a user in a state (the server's number: 0 unpaid, 1 paid, 2 refunded).
    std::vector<nlohmann::json> storedOrders(const std::string& userId, long status)
    {
        const auto wanted = OrderStates::tripOrderState(status);
        if (!wanted)
            return {};
        return sandbox->withState(
            [&](SandboxState& state) { return state.store<FlightOrderStore>().ordersOf(userId, *wanted); });
    }
    nlohmann::json storedOrder(const std::string& id)
    {
        return sandbox->withState([&](SandboxState& state) {
            const auto* order = state.store<FlightOrderStore>().find(id);
            return order ? *order : nlohmann::json();
        });
    }
    void changeOrder(const std::string& id, const nlohmann::json& fields)
    {
        sandbox->withState([&](SandboxState& state) {
            if (auto* order = state.store<FlightOrderStore>().find(id))
                order->update(fields);
        });
    }
    // The first stored order of user 1 in a state, as the application reads it.
    std::shared_ptr<TripOrderModel> orderModel(long status, size_t skip = 0)
    {
        const auto orders = storedOrders("1", status);
        if (orders.size() <= skip)
            return nullptr;
        auto model = TripOrderModel::fieldTable().map(orders[skip]);
        return model ? std::make_shared<TripOrderModel>(*model) : nullptr;
    }

    // --- The ticket order form shown as `form`.
    // The form's list of rows.
    std::shared_ptr<UITableView> formTable() const { return find<UITableView>(); }
    // Whether the order form's header shows the fare line with this caption whole (the header cuts
    // off what does not fit).
    bool headerShowsFareLine(const std::string& caption) const
    {
        auto header = find<AirTicketOrderHeaderView>();
        auto line = findIn<UILabel>(header, [&](UILabel& l) { return l.text() == caption; });
        return header && line && ViewRelations::isInside(*line, *header);
    }
    // The header shows the adult fares whole, and the child fares only when asked.
    void expectHeaderLines(bool childLine) const
    {
        ASSERT_NE(find<AirTicketOrderHeaderView>(), nullptr);
        EXPECT_TRUE(headerShowsFareLine("成人票价:"));
        EXPECT_EQ(headerShowsFareLine("儿童票价:"), childLine);
    }
    // The receipt row, by its caption.
    std::shared_ptr<SelectReceiptCell> receiptCell() const { return containerShowing<SelectReceiptCell>("报销发票"); }
    std::shared_ptr<UISwitch> receiptSwitch() const
    {
        auto switches = findAllIn<UISwitch>(receiptCell());
        return switches.size() == 1 ? switches.front() : nullptr;
    }
    // The add-ons row, scrolled into view, by its caption.
    std::shared_ptr<AirTicketGuaranteeCell> guaranteeCell()
    {
        formTable()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 2), UITableViewScrollPosition::Bottom,
                                            false);
        settle();
        return containerShowing<AirTicketGuaranteeCell>("出行保障");
    }
    // The choice under the add-on at `index` ("不购买保险", or what was bought on a placed order).
    std::shared_ptr<UIButton> guaranteeChoice(long index)
    {
        auto cell = guaranteeCell();
        const auto choices = onScreen<UIButton>([&](UIButton& b) {
            const std::string& title = b.currentTitle();
            return cell && b.isDescendantOfView(cell.get()) &&
                   (title == "不购买保险" || title == "未购买保险" || title == "已购买保险");
        });
        return index < static_cast<long>(choices.size()) ? choices[static_cast<size_t>(index)] : nullptr;
    }
    // The remove button of the first passenger listed.
    std::shared_ptr<UIButton> removePassengerButton() const
    {
        const auto buttons = onScreen<UIButton>(
            [](UIButton& b) { return b.currentImage() && b.currentImage()->name().rfind("air_sub_contact", 0) == 0; });
        return buttons.empty() ? nullptr : buttons.front();
    }
    void scrollToTop()
    {
        formTable()->setContentOffset(CGPointMake(0, 0));
        settle();
    }
    // Both of user 1's travellers, through the picker.
    void chooseBothTravellers()
    {
        letToastGo();
        scrollToTop();
        tap(button("继续添加") ? button("继续添加") : button(" 添加乘机人(成人,儿童)"));
        auto picker = pushed<SelectPassengersController>();
        ASSERT_NE(picker, nullptr);
        until([&] { return picker->dataArr().size() == 2; });
        tap("全选");
        tap("确定");
        finishTransitions();
        ASSERT_EQ(top<AirTicketOrderViewController>(), form);
    }
    void typePhone(const std::string& phone)
    {
        scrollToTop();
        auto field = textFieldWithPlaceholder("用于接收通知");
        ASSERT_NE(field, nullptr);
        field->setText("");
        tapAndType(field, phone);
    }
    // Chooses the refund reason at `position` through the reason row and its list.
    void chooseReason(long position)
    {
        letToastGo();
        formTable()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 3), UITableViewScrollPosition::Bottom,
                                            false);
        settle();
        ASSERT_NE(label("退票原因"), nullptr);
        tap(label("退票原因"));
        auto list = find<PersonInfoShadeView>();
        ASSERT_NE(list, nullptr);
        tap(cellAt(*list, position));
        advance(PersonInfoShadeView::kAnswerDelay + 0.1);
    }
    void confirmRefund()
    {
        letToastGo();
        ASSERT_TRUE(tap("确认退票"));
        advance(0.5);
        ASSERT_TRUE(waitFor([&] { return button("确定") != nullptr; })) << "no confirmation asked";
        ASSERT_TRUE(tap("确定"));
        advance(0.5);
    }

    std::shared_ptr<AirTicketOrderViewController> form;
};

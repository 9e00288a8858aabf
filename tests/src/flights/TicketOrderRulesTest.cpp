// The ticket order form's rules: child fares, the total, the checks in their order, the parameters
// of a creation and the refund request.
#include "FlightTestSupport.h"

#include "flights/AirTicketNetCore.h"
#include "flights/TicketOrderRules.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Works out fares, totals, form checks and request parameters from hand-made flights, seats and
// passengers, with no screen involved. The small builders make the models; faresOf turns a flight
// and a chosen seat into fares, and that result goes, together with the values typed into the
// form, to total, firstProblem and orderParameters. The fares must therefore come first. Most
// cases sit in tables whose amounts are in whole units and become cents only at the comparison.
BookSeatWithPriceItem ruleSeat(const std::string& code, long fare, const std::string& cabin)
{
    return *BookSeatWithPriceItem::fieldTable().map(testSeat(code, fare, "1", cabin));
}

// The taxes go in as text. Child tax is 0 unless a test says otherwise, so a child's share of a
// total is the bare half fare.
BookFlightModel ruleFlight(std::vector<BookSeatWithPriceItem> seats, long adultTax = 50, long childTax = 0)
{
    BookFlightModel flight;
    flight.seatWithPriceItem = std::move(seats);
    flight.airportTaxstr = std::to_string(adultTax);
    flight.chdAirportTaxstr = std::to_string(childTax);
    return flight;
}

// A usertype of "1" counts as an adult and "0" as a child; the totals and the child check below
// rest on this.
CommonVisitorInfoModel rulePassenger(const std::string& id, const std::string& usertype)
{
    CommonVisitorInfoModel passenger;
    passenger.addId = id;
    passenger.usertype = usertype;
    passenger.name = "乘客" + id;
    return passenger;
}

// The price is given as text so that a fraction such as "20.9" can reach the rules.
AirGuaranteeModel ruleAddOn(const std::string& id, const std::string& price, bool chosen = true)
{
    AirGuaranteeModel addOn;
    addOn.ID = id;
    addOn.price = Money::parseRounded(price).value();
    addOn.isSelect = chosen;
    return addOn;
}

TEST(TicketOrderRulesTest, ChildFareIsHalfTheCabinsFullFareOrNone)
{
    // Two seats share the code Y at different fares. Choosing the one at 999 still gives 1255 / 2
    // = 627 and not 499, so the child fare comes from the flight's first Y seat and not from the
    // chosen seat's own price.
    const auto flight = ruleFlight({ruleSeat("Y", 1255, "经济舱"), ruleSeat("B", 640, "经济舱"),
                                    ruleSeat("F", 3001, "头等舱"), ruleSeat("Y", 999, "明珠经济舱")});
    struct Case {
        BookSeatWithPriceItem seat;
        // None means that no full fare was found to halve, which is not the same as a child fare
        // of zero.
        std::optional<long> child;
        bool childrenAllowed;
    };
    const std::vector<Case> cases = {
        {ruleSeat("Y", 1255, "经济舱"), 627, true},           // integer halving
        {ruleSeat("B", 640, "经济舱"), 627, false},           // a discount seat: the cabin's fare, but no children
        {ruleSeat("F", 3001, "头等舱"), 1500, true},          //
        {ruleSeat("C", 2000, "商务舱"), std::nullopt, false}, // no "C" fare on the flight
        {ruleSeat("Y", 999, "明珠经济舱"), 627, true},        // an unknown cabin name: the seat's own full-fare code
        {ruleSeat("H", 500, "明珠经济舱"), std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto fares = TicketOrderRules::faresOf(flight, c.seat);
        // Money is built from cents, so 627 becomes 62700. An absent fare stays absent, so a fare
        // returned where none is due also fails.
        const auto child = c.child ? std::optional<Money>(Money::fromCents(*c.child * 100)) : std::nullopt;
        EXPECT_EQ(fares.childFare, child) << c.seat.seatCode << c.seat.seatMsg;
        EXPECT_EQ(fares.childrenAllowed, c.childrenAllowed) << c.seat.seatCode << c.seat.seatMsg;
    }
}

TEST(TicketOrderRulesTest, TotalCountsFaresTaxesAndChosenAddOnsPerPassenger)
{
    const auto flight = ruleFlight({ruleSeat("Y", 1000, "经济舱"), ruleSeat("B", 600, "经济舱")}, 50, 0);
    const auto fullFare = TicketOrderRules::faresOf(flight, ruleSeat("Y", 1000, "经济舱"));
    const auto discount = TicketOrderRules::faresOf(flight, ruleSeat("B", 600, "经济舱"));
    const std::vector<CommonVisitorInfoModel> family = {rulePassenger("1", "1"), rulePassenger("2", "1"),
                                                        rulePassenger("3", "0")};
    struct Case {
        const char* name;
        // Filled by position: passengers, phone, mailing, address, add-ons. Phone and address stay
        // empty here, so a total does not depend on the form having passed its checks.
        TicketOrderValues values;
        TicketFares fares;
        long total;
    };
    // On the Y seat two adults pay 1000 + 50 each, the child 500 without tax, and the add-on costs
    // 20 for each of the three: 2100 + 500 + 60 = 2660. A price of 20.9 counts as 20 and is not
    // rounded up, giving 1100 for one adult with both add-ons.
    const std::vector<Case> cases = {
        {"two adults and a child, one add-on", {family, {}, false, {}, {ruleAddOn("7", "20")}}, fullFare, 2660},
        {"a child on a discount seat adds nothing", {family, {}, false, {}, {}}, discount, 2 * 650},
        {"declined add-ons add nothing", {family, {}, false, {}, {ruleAddOn("7", "20", false)}}, fullFare, 2600},
        {"add-ons for every passenger, fractions dropped",
         {{family[0]}, {}, false, {}, {ruleAddOn("7", "20.9"), ruleAddOn("9", "30")}},
         fullFare,
         1050 + 20 + 30},
        {"no passengers, no add-ons counted", {{}, {}, false, {}, {ruleAddOn("7", "20")}}, fullFare, 0},
        {"a passenger removed",
         {{family[0], family[2]}, {}, false, {}, {ruleAddOn("7", "20")}},
         fullFare,
         1050 + 500 + 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TicketOrderRules::total(c.values, c.fares), Money::fromCents(c.total * 100)) << c.name;
}

TEST(TicketOrderRulesTest, ChecksAnswerInOrder)
{
    const auto flight = ruleFlight({ruleSeat("Y", 1000, "经济舱")});
    const auto fullFare = TicketOrderRules::faresOf(flight, ruleSeat("Y", 1000, "经济舱"));
    const auto discount = TicketOrderRules::faresOf(flight, ruleSeat("B", 600, "经济舱"));
    const auto adult = rulePassenger("1", "1");
    const auto child = rulePassenger("2", "0");
    struct Case {
        TicketOrderValues values;
        TicketFares fares;
        // None means that the form may be submitted.
        std::optional<std::string> problem;
    };
    // Rows that break several rules fix the order of the checks. The first lacks phone, passengers
    // and address and hears about the phone; the fourth lacks the last two and hears about
    // passengers; the sixth lacks an address and has a child on a discount seat, and hears about
    // the address. A number never entered and an empty one get different texts.
    const std::vector<Case> cases = {
        {{{}, std::nullopt, true, "", {}}, fullFare, "请输入联系手机"},
        {{{adult}, "", false, "", {}}, fullFare, "请输入正确的联系手机"},
        {{{adult}, "12800138000", false, "", {}}, fullFare, "请输入正确的联系手机"},
        {{{}, "13800138000", true, "", {}}, fullFare, "请添加乘机人"},
        {{{adult}, "13800138000", true, "", {}}, fullFare, "请输入邮寄地址"},
        {{{adult, child}, "13800138000", true, "", {}}, discount, "请输入邮寄地址"},
        {{{adult, child}, "13800138000", false, "", {}}, discount, "本舱位不能添加儿童票"},
        {{{adult, child}, "13800138000", true, "北京市", {}}, fullFare, std::nullopt},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(TicketOrderRules::firstProblem(cases[i].values, cases[i].fares), cases[i].problem) << i;
}

TEST(TicketOrderRulesTest, OrderParametersJoinTheChosenAddOnsAndPassengers)
{
    auto flight = ruleFlight({ruleSeat("Y", 1000, "经济舱")});
    flight.flightNo = "CA1831";
    flight.meal = true;
    auto seat = ruleSeat("Y", 1000, "经济舱");
    // The address is filled in although mailing is off, and the middle add-on is declined, so the
    // parameters have something to leave out.
    const TicketOrderValues values{{rulePassenger("101", "1"), rulePassenger("102", "0")},
                                   "13800138000",
                                   false,
                                   "北京市",
                                   {ruleAddOn("7", "20"), ruleAddOn("8", "25", false), ruleAddOn("9", "30")}};
    TicketOrderRequest order{.userId = "1",
                             .fromCity = "北京",
                             .toCity = "上海",
                             .flight = flight,
                             .seat = seat,
                             .values = values,
                             .fares = TicketOrderRules::faresOf(flight, seat)};
    auto sent = AirTicketNetCore::orderParameters(order);
    // Ids and prices are parallel lists: 7 goes with 20 and 9 with 30. Add-on 8 has to vanish from
    // both, or the remaining prices would belong to the wrong ids.
    EXPECT_EQ(sent["insuranceId"], "7;9");
    EXPECT_EQ(sent["policyprice"], "20;30");
    EXPECT_EQ(sent["isbuyinsurance"], "1");
    EXPECT_EQ(sent["flightuserId"], "101;102");
    EXPECT_EQ(sent["mailingaddress"], "") << "no mailing, no address";
    EXPECT_EQ(sent["isreimbursement"], 0);
    EXPECT_EQ(sent["childprice"], "500");
    // The adult's 1050, the child's 500 and 20 + 30 for each of two passengers make 1650. The
    // total travels as text, while parPrice and isreimbursement are numbers; the JSON comparison
    // tells the two apart.
    EXPECT_EQ(sent["totalprice"], std::to_string(1050 + 500 + 2 * 50));
    EXPECT_EQ(sent["policyId"], "PY");
    EXPECT_EQ(sent["iseat"], "1");
    EXPECT_EQ(sent["parPrice"], 1000);

    // Nothing chosen; a seat without fare policies leaves "policyId" out.
    for (auto& addOn : order.values.guarantees)
        addOn.isSelect = false;
    order.seat.policyData.clear();
    sent = AirTicketNetCore::orderParameters(order);
    EXPECT_EQ(sent["isbuyinsurance"], "0");
    EXPECT_EQ(sent["insuranceId"], "");
    EXPECT_EQ(sent["policyprice"], "");
    // The key itself is missing here, unlike the add-on keys above, which stay in the request with
    // empty text.
    EXPECT_FALSE(sent.contains("policyId"));
}

TEST(TicketOrderRulesTest, RefundJoinsNamesAndTicketsInOrderAndReasonsHaveTheirCodes)
{
    TripOrderModel order;
    order.orgairport = "PEK";
    order.dstairport = "SHA";
    for (const auto& [name, ticket] : {std::pair{"张伟", "T1"}, std::pair{"李娜", "T2"}}) {
        FlightuserModel passenger;
        passenger.name = name;
        passenger.ticketno = ticket;
        order.flightuser.push_back(passenger);
    }
    auto request = TicketOrderRules::refundRequestOf(order);
    // Names and tickets are joined in the same passenger order, so a ticket is matched to its name
    // by position.
    EXPECT_EQ(request.passengerName, "张伟,李娜");
    EXPECT_EQ(request.ticketNo, "T1,T2");
    EXPECT_EQ(request.segment, "PEK-SHA");
    // With a single passenger the joined texts must carry no separator.
    order.flightuser.resize(1);
    request = TicketOrderRules::refundRequestOf(order);
    EXPECT_EQ(request.passengerName, "张伟");
    EXPECT_EQ(request.ticketNo, "T1");

    EXPECT_EQ(TicketOrderRules::refundReasons().size(), 5u);
    // The code sent is not the position in the list: the first three reasons share 3, the fourth
    // gives 5 and the fifth 9. Moving a reason without its code would send the wrong one.
    const long codes[] = {3, 3, 3, 5, 9};
    for (long position = 0; position < 5; ++position)
        EXPECT_EQ(TicketOrderRules::refundCode(position), codes[position]) << position;
}

} // namespace

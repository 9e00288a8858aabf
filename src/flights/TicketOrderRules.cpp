/*
 * Works out the order form's fares, checks and refund data from the models it is given, and keeps
 * no state between calls. `faresOf` turns a flight and seat into whole-yuan figures; `total` and
 * `firstProblem` then read those figures together with the entered values. Both depend on
 * `isAdult` and `childrenAllowed`, so the amount and the check agree on who counts as a child.
 */
#include "flights/TicketOrderRules.h"

#include "common/NXValidators.h"

#include <algorithm>
#include <cstdlib>

namespace TicketOrderRules {

namespace {

// The whole yuan a text starts with (fractions dropped); nothing for a text without one.
Money ticketWholeYuan(const std::string& text)
{
    // Parsing stops at the first character that is not part of a whole number: "50.9" gives 50
    // yuan (5000 cents), and an empty text gives 0.
    return Money::fromCents(static_cast<int64_t>(std::strtol(text.c_str(), nullptr, 10)) * 100);
}

// The whole yuan of an amount, fractions dropped.
Money wholeYuanOf(Money money)
{
    // Integer division drops the odd cents: 1999 / 100 * 100 = 1900.
    return Money::fromCents(money.cents() / 100 * 100);
}

bool isFullFareCode(const std::string& code)
{
    return code == "Y" || code == "C" || code == "F";
}

} // namespace

std::string joinTicketTexts(const std::vector<std::string>& parts, const char* separator)
{
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i)
        joined += (i ? separator : "") + parts[i];
    return joined;
}

std::vector<const AirGuaranteeModel*> chosenGuarantees(const TicketOrderValues& values)
{
    // The pointers lead into `values.guarantees`, so they hold only while that vector lives and is
    // not changed.
    std::vector<const AirGuaranteeModel*> chosen;
    for (const auto& addOn : values.guarantees)
        if (addOn.isSelect)
            chosen.push_back(&addOn);
    return chosen;
}

std::optional<Money> childFare(const BookFlightModel& flight, const BookSeatWithPriceItem& seat)
{
    // The cabin name decides first; the seat's own code counts only when the name is none of the
    // three.
    std::string code;
    if (seat.seatMsg == "经济舱")
        code = "Y";
    else if (seat.seatMsg == "商务舱")
        code = "C";
    else if (seat.seatMsg == "头等舱")
        code = "F";
    else if (isFullFareCode(seat.seatCode))
        code = seat.seatCode;
    if (code.empty())
        return std::nullopt;
    // Fractions are dropped before and after halving: 1255.50 becomes 1255, half is 627.50, and
    // the child pays 627.
    for (const auto& candidate : flight.seatWithPriceItem)
        if (candidate.seatCode == code)
            return wholeYuanOf(Money::fromCents(wholeYuanOf(candidate.parPrice).cents() / 2));
    return std::nullopt;
}

TicketFares faresOf(const BookFlightModel& flight, const BookSeatWithPriceItem& seat)
{
    TicketFares fares;
    fares.adultFare = wholeYuanOf(seat.parPrice);
    fares.adultTax = ticketWholeYuan(flight.airportTaxstr);
    fares.childFare = childFare(flight, seat);
    fares.childTax = ticketWholeYuan(flight.chdAirportTaxstr);
    // Stricter than having a child fare: a "经济舱" seat with a code other than Y can get one from
    // the flight's Y seat, yet still takes no children.
    fares.childrenAllowed = isFullFareCode(seat.seatCode) && fares.childFare.has_value();
    return fares;
}

bool isAdult(const CommonVisitorInfoModel& passenger)
{
    return passenger.usertype.value_or("") == "1";
}

Money total(const TicketOrderValues& values, const TicketFares& fares)
{
    Money sum;
    for (const auto& passenger : values.passengers) {
        if (isAdult(passenger))
            sum += fares.adultFare + fares.adultTax;
        else if (fares.childrenAllowed)
            sum += fares.childFare.value_or(Money()) + fares.childTax;
    }
    // Add-ons count every passenger, even a child whose fare was left out: one at 30.50 for two
    // passengers adds 30 * 2 = 60.
    const auto count = static_cast<int64_t>(values.passengers.size());
    for (const auto* addOn : chosenGuarantees(values))
        sum += wholeYuanOf(addOn->price) * count;
    return sum;
}

bool boughtAddOn(const TripOrderModel& order, const std::string& addOnId)
{
    // An empty id would match an empty piece of the list, so it is turned away first.
    if (order.isbuyinsurance != "1" || addOnId.empty())
        return false;
    const std::string& ids = order.productplanid;
    // Whole pieces are compared, so "900" is not found in "9001;9002". There the pieces end at 4
    // and 9; the next start, 10, exceeds the size and ends the loop.
    for (size_t start = 0; start <= ids.size();) {
        const size_t end = std::min(ids.find(';', start), ids.size());
        if (ids.compare(start, end - start, addOnId) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::optional<std::string> firstProblem(const TicketOrderValues& values, const TicketFares& fares)
{
    if (!values.phone)
        return "请输入联系手机";
    if (!NXValidators::checkTelephone(*values.phone))
        return "请输入正确的联系手机";
    if (values.passengers.empty())
        return "请添加乘机人";
    if (values.receipt && values.address.empty())
        return "请输入邮寄地址";
    if (!fares.childrenAllowed)
        for (const auto& passenger : values.passengers)
            if (!isAdult(passenger))
                return kNoChildText;
    return std::nullopt;
}

const std::vector<std::string>& refundReasons()
{
    static const std::vector<std::string> reasons = {"临时有事走不了", "证件号填写错了", "乘机人姓名填写错误",
                                                     "航班取消/延误", "其他"};
    return reasons;
}

long refundCode(long position)
{
    // Tied to the order of `refundReasons`: positions 0 to 2 send 3, position 3 sends 5 and
    // position 4 sends 9. Any other position also sends 3.
    return position == 4 ? 9 : (position == 3 ? 5 : 3);
}

RefundRequest refundRequestOf(const TripOrderModel& order)
{
    // Filled in one loop, so the nth ticket number belongs to the nth name; an empty one still
    // keeps its place between the commas.
    std::vector<std::string> tickets;
    std::vector<std::string> names;
    for (const auto& passenger : order.flightuser) {
        tickets.push_back(passenger.ticketno);
        names.push_back(passenger.name);
    }
    return {joinTicketTexts(tickets, ","), joinTicketTexts(names, ","), order.orgairport + "-" + order.dstairport};
}

} // namespace TicketOrderRules

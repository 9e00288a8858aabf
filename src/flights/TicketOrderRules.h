#pragma once

#include "flights/BookFlightModel.h"
#include "flights/BookSeatWithPriceItem.h"
#include "flights/TicketOrderValues.h"
#include "flights/TripOrderModel.h"

#include <optional>
#include <string>
#include <vector>

// The ticket order form's rules, apart from its views: fares, the total, the checks before a new
// order is sent, what is sent, and the refund request of an existing order.
namespace TicketOrderRules {

inline constexpr const char* kNoChildText = "本舱位不能添加儿童票";

// Half the whole-yuan full fare of the seat's cabin ("经济舱" Y, "商务舱" C, "头等舱" F, else the seat's
// own code when it is one of those), from the flight's first seat of that code; none without one.
std::optional<Money> childFare(const BookFlightModel& flight, const BookSeatWithPriceItem& seat);
TicketFares faresOf(const BookFlightModel& flight, const BookSeatWithPriceItem& seat);

// A passenger counts as an adult only when marked so ("1"); any other passenger is a child.
bool isAdult(const CommonVisitorInfoModel& passenger);
// The total, in whole yuan: each adult's fare and tax, each child's (when the seat takes children),
// and each chosen add-on's whole-yuan price for every passenger.
Money total(const TicketOrderValues& values, const TicketFares& fares);
// The first reason the order cannot be sent, as its toast text.
std::optional<std::string> firstProblem(const TicketOrderValues& values, const TicketFares& fares);

// Whether an existing order bought the add-on of this id: the order keeps the ids it bought joined by
// ";" ("9001;9002").
bool boughtAddOn(const TripOrderModel& order, const std::string& addOnId);

// The add-ons marked chosen, in list order.
std::vector<const AirGuaranteeModel*> chosenGuarantees(const TicketOrderValues& values);
// The texts joined by the separator ("9001;9002").
std::string joinTicketTexts(const std::vector<std::string>& parts, const char* separator);

// The refund reasons in the order offered, and the code each sends.
const std::vector<std::string>& refundReasons();
long refundCode(long position);

struct RefundRequest {
    std::string ticketNo;      // the passengers' ticket numbers joined by ","
    std::string passengerName; // their names joined by "," in the same order
    std::string segment;       // "PEK-SHA"
};
RefundRequest refundRequestOf(const TripOrderModel& order);

} // namespace TicketOrderRules

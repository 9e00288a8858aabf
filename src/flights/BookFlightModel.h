#pragma once

#include "flights/BookSeatWithPriceItem.h"

#include "common/Money.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A bookable flight of the flight query reply: the reply's values and the texts shown for it, made
// once when it is built. Screens share one instance; only the order form writes into it (`totalPrice`).
class BookFlightModel {
public:
    std::string flightNo; // airline code and digits
    std::string depTime;  // as sent: hours * 100 + minutes
    std::string arriTime;
    std::string depCode; // departure airport code
    std::string arrCode;
    std::string planeType;
    std::string airportTax;
    std::string fuelTax;
    std::string chdAirportTax;
    std::string chdFuelTax;
    std::string date;                     // "yyyy-MM-dd"
    std::string flightNoStr;              // airline name and flight number
    std::optional<std::string> flightLzm; // airline name; none when unknown
    std::string depTimeStr;               // "08:30"
    std::string arriTimeStr;
    std::string dateStr;  // "2027-03-05 周五"
    std::string duration; // "45分", "1小时35分"
    std::string orgCity;  // departure airport name and terminal
    std::string dstCity;
    std::string orgJetquay;
    std::string dstJetquay;
    std::string airportTaxstr; // adult airport and fuel tax in whole yuan
    std::string chdAirportTaxstr;
    std::string basePrice;    // the lowest fare in whole yuan
    std::string basePriceStr; // "￥650起"
    bool meal = false;
    std::vector<BookSeatWithPriceItem> seatWithPriceItem;
    std::string discount;            // the discount of the lowest fare
    std::optional<Money> totalPrice; // the order total, set by the order form

    // Minutes in the air (a landing before take-off is on the next day).
    long durationMinutes = 0;
    // The departure and arrival clock times as hours * 100 + minutes.
    long depTimeValue = 0;
    long arriTimeValue = 0;

    // Builds a flight from one flight record, with the airline names (code -> name) and airport
    // names (code -> name) the search form keeps in the cache; either may be absent.
    static std::shared_ptr<BookFlightModel> initModelWithDictionary(const nlohmann::json& record,
                                                                    const std::optional<nlohmann::json>& airlines,
                                                                    const std::optional<nlohmann::json>& airports);
    // The same with the names read from the application's cache.
    static std::shared_ptr<BookFlightModel> initModelWithDictionary(const nlohmann::json& record);

    // "08:30" of hours * 100 + minutes.
    static std::string clockText(long time);
    // "45分" or "1小时35分".
    static std::string durationText(long minutes);
};

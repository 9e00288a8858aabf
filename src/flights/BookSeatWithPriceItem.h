#pragma once

#include "common/ModelMapping.h"
#include "common/Money.h"

#include <string>
#include <vector>

// A fare policy of a seat class; the first one's id goes with a new ticket order.
struct WsPolicyData {
    std::string policyId;

    static const ModelMapping::FieldTable<WsPolicyData>& fieldTable();
};

// One seat class of a bookable flight with its fare. Every key is required: a record that lacks one
// is not built.
struct BookSeatWithPriceItem {
    std::string seatCode;   // cabin code; "Y", "C" and "F" are the full-fare cabins
    std::string seatStatus; // seats left when it starts with a digit, else a status text
    std::string discount;   // the fare as a fraction of the full fare, e.g. "0.8"
    Money parPrice;         // the fare
    std::string seatMsg;    // cabin name: "经济舱", "商务舱", "头等舱", "明珠经济舱"...
    std::string seatType;
    std::vector<WsPolicyData> policyData;

    static const ModelMapping::FieldTable<BookSeatWithPriceItem>& fieldTable();
    // The seat records of a flight, all or nothing; lists nested in the list are read as one list.
    static std::optional<std::vector<BookSeatWithPriceItem>> mapSeatItems(const nlohmann::json& items);
};

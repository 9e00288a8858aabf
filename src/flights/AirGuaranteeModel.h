#pragma once

#include "common/ModelMapping.h"
#include "common/Money.h"

#include <optional>
#include <string>

// A travel insurance product offered with a ticket order. While a new order is filled `isSelect`
// means chosen; on an existing order the form clears it on the add-on that the order bought.
struct AirGuaranteeModel {
    std::string ID;    // "id"
    std::string price; // per person, yuan, as the server sends it
    std::string productspecialty;
    std::string productname;
    bool isSelect = true;

    // The price per person; nothing when the text is not an amount.
    std::optional<Money> priceMoney() const { return Money::parseRounded(price); }

    static const ModelMapping::FieldTable<AirGuaranteeModel>& fieldTable();
};

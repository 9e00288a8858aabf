#pragma once

#include "common/ModelMapping.h"
#include "common/Money.h"

#include <optional>
#include <string>

// A travel insurance product offered with a ticket order. While a new order is filled `isSelect`
// means chosen; on an existing order the form clears it on the add-on that the order bought.
struct AirGuaranteeModel {
    std::string ID; // "id"
    Money price;    // per person
    std::string productspecialty;
    std::string productname;
    bool isSelect = true;

    static const ModelMapping::FieldTable<AirGuaranteeModel>& fieldTable();
};

#pragma once

#include "common/ModelMapping.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One piece of goods of the points shop. Every field is optional: a goods object with missing
// keys still maps, and a missing number reads 0.
struct IntegralModel {
    int64_t stock = 0;                  // pieces left in stock, shown only
    std::optional<std::string> goodsid; // reply key "id"; sent as the exchange's "goodsId"
    int64_t isshelves = 0;              // on-shelf flag, read by nothing
    std::optional<std::string> goodspicture;
    std::optional<std::string> goodsname;
    int64_t consumptionintegral = 0; // price of one piece in points

    static const ModelMapping::FieldTable<IntegralModel>& fieldTable();

    // The goods of a goods reply's "msg": an object is one goods, a list gives its goods in order
    // (nested lists flattened), anything else nothing.
    static std::vector<IntegralModel> goodsOfPayload(const nlohmann::json& msg);

    bool operator==(const IntegralModel&) const = default;
};

#pragma once

#include "common/ModelMapping.h"
#include "common/Price.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One wallet record (expenditure or refund). "paytime", "refoudtime" and "type" are required; a
// "price" or "payprice" that is sent but is no price keeps the record from being built.
struct rcords {
    std::optional<std::string> ID; // reply key "id"
    std::optional<std::string> buyuserid;
    std::optional<Price> price;
    double paytime = 0;    // milliseconds since 1970
    double refoudtime = 0; // milliseconds since 1970
    int64_t type = 0;
    std::optional<Price> payprice; // shown as sent

    static const ModelMapping::FieldTable<rcords>& fieldTable();
};

// One month of wallet records; "records" is required, a list whose records that cannot be built are
// left out (a month with records, none of them readable, is not built).
struct RecordsModel {
    std::optional<std::string> month;
    std::vector<rcords> records;

    static const ModelMapping::FieldTable<RecordsModel>& fieldTable();
};

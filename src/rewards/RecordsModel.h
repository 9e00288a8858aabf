#pragma once

#include "common/ModelMapping.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One wallet record (expenditure or refund). "paytime", "refoudtime" and "type" are required.
struct rcords {
    std::optional<std::string> ID; // reply key "id"
    std::optional<std::string> buyuserid;
    std::optional<std::string> price;
    double paytime = 0;    // milliseconds since 1970
    double refoudtime = 0; // milliseconds since 1970
    int64_t type = 0;
    std::optional<std::string> payprice; // shown as sent

    static const ModelMapping::FieldTable<rcords>& fieldTable();
};

// One month of wallet records; "records" is required and fails whole with any record in it.
struct RecordsModel {
    std::optional<std::string> month;
    std::vector<rcords> records;

    static const ModelMapping::FieldTable<RecordsModel>& fieldTable();
};

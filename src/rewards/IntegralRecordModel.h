#pragma once

#include "common/ModelMapping.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One points record. "idate", "integralcount" and "type" are required; type 2 adds points, any
// other type takes them.
struct IntegralRecord {
    std::optional<std::string> ID; // reply key "id"
    std::optional<std::string> userid;
    double idate = 0; // milliseconds since 1970
    int64_t integralcount = 0;
    int64_t type = 0;
    // The points a take-back could not take from a balance already spent, now owed ("oweintegral"),
    // or those of a credit that went to pay such owed points; 0 for none.
    int64_t oweintegral = 0;

    bool addsPoints() const { return type == 2; }

    static const ModelMapping::FieldTable<IntegralRecord>& fieldTable();
};

// One month of points records; "list" is required and fails whole with any record in it.
struct IntegralRecordModel {
    std::optional<std::string> month;
    std::vector<IntegralRecord> list;

    static const ModelMapping::FieldTable<IntegralRecordModel>& fieldTable();
};

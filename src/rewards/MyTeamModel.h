#pragma once

#include "common/ModelMapping.h"

#include <optional>
#include <string>

// One member of the signed-in user's referral team; every field optional.
struct MyTeamModel {
    std::optional<std::string> userid; // carried, never shown
    std::optional<std::string> name;
    std::optional<std::string> docNo; // tour-guide card number

    static const ModelMapping::FieldTable<MyTeamModel>& fieldTable();
};

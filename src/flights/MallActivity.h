#pragma once

#include "NSDateFormatter.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// One travel activity of the Mall tab as the server lists it; a missing text is empty.
struct MallActivity {
    std::string name{};        // "activityName"
    std::string picture{};     // "activityPicture", a path below the server's picture address
    std::string description{}; // "activityDesc"
    std::string url{};         // "url", the page its row opens
    // "createTime" and "endTime": the first run of 13 digits of the value (milliseconds since 1970).
    std::optional<NSTimeInterval> starts{};
    std::optional<NSTimeInterval> ends{};

    // The activities of an activity reply's "msg": the elements of a list (an element that is no
    // object as an empty activity), none for anything else; nothing when an activity starts or ends
    // outside any sane date.
    static std::optional<std::vector<MallActivity>> listOfPayload(const nlohmann::json& msg);
    // The date a "createTime" or "endTime" value stands for.
    static std::optional<NSTimeInterval> dateOf(const nlohmann::json& value);
};

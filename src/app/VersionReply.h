#pragma once

#include <optional>
#include <string>

// The version check's reply: whether an update is required ("1") or offered ("2"), its text, title
// and address. Nothing unless the body is a JSON object with "resultCode" "0" and an object "msg".
struct VersionReply {
    std::string status;
    std::string content; // "updateinfo"
    std::string title;   // "reserved1"
    std::string url;

    static std::optional<VersionReply> read(const std::string& body);
};

#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The reply envelope of a body: "resultCode", "resultMsg" and the payload "msg". The body is read
// with the nesting limit of JSONParsing, and the three values are moved out of it, never copied.
struct ReplyEnvelope {
    std::optional<nlohmann::json> resultCode; // each absent when the envelope has no such key
    std::optional<nlohmann::json> resultMsg;
    std::optional<nlohmann::json> msg;

    // Nothing when the body is not JSON, nests too deeply or is not an object.
    static std::optional<ReplyEnvelope> read(const std::string& body);

    // The result message's text (a number as its decimal text), or nothing.
    std::optional<std::string> messageText() const;
};

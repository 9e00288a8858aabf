#pragma once

#include "NSError.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>

// The reply envelope of a body: "resultCode", "resultMsg" and the payload "msg". The body is read
// with the nesting limit of JSONParsing, and the three values are moved out of it, never copied.
struct ReplyEnvelope {
    std::optional<nlohmann::json> resultCode; // each absent when the envelope has no such key
    std::optional<nlohmann::json> resultMsg;
    std::optional<nlohmann::json> msg;
    nlohmann::json rest; // the reply object's other keys (a saved record's id beside the envelope)
    // The user id and session id the reply header names, when it names both (newer core only).
    std::optional<std::pair<std::string, std::string>> session;

    // Nothing when the body is not JSON, nests too deeply or is not an object.
    static std::optional<ReplyEnvelope> read(const std::string& body);

    // Success is the text "0" only: a number 0, 0.0 or false is no success answer.
    static bool isSuccessCode(const nlohmann::json& code)
    {
        return code.is_string() && code.get_ref<const std::string&>() == "0";
    }
    bool succeeded() const { return resultCode && isSuccessCode(*resultCode); }

    // The result message's text (a number as its decimal text), or nothing.
    std::optional<std::string> messageText() const;

    // The failure an envelope that is no success stands for: a numeric, non-zero result code is the
    // server's refusal with that code and the message's text ("" without one), anything else a
    // damaged reply, whatever its text.
    NSError failure() const;
};

#pragma once

#include "net/AFNetworkCore.h"
#include "net/ServiceFailure.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

// The reply envelope of the account and registration calls, read once: whether "resultCode" is the
// text "0", the payload "msg" (null when absent) and the texts "resultCode" and "resultMsg" (empty
// when absent). A body that is not a JSON object reads as a failure without texts.
struct AccountReply {
    bool succeeded = false;
    nlohmann::json msg;
    std::optional<std::string> resultCode;
    std::string resultMsg;
    // The user id and session id the reply header gives, when it names a user and a session.
    std::optional<std::pair<std::string, std::string>> session;

    static AccountReply read(const std::string& body);

    // The failure a reply that was not accepted stands for, with "resultMsg" as its text: a numeric,
    // non-zero "resultCode" is the server's refusal with that code, anything else a bad reply.
    NSError failure() const;
};

// Sends one account call through the newer core and hands the read reply, or the transport's error,
// to exactly one of the two blocks on the main queue.
void sendAccountCall(const std::string& urlKey, const nlohmann::json& parameters, bool needSecHeader,
                     std::function<void(const AccountReply& reply)> replied, ServiceFailure transportFailed);

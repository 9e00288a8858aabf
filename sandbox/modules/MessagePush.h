#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The push service around the sandbox: an operator sends a message to a user by the device alias
// that the application registered (its user id). The server keeps the message in the user's list
// and answers the notification the service delivers to the device. Requests are signed with the
// service's key from the sandbox's message settings ("messages/messages" of its data folder).
// Calls block until the server answered.
class MessagePush {
public:
    // dataDir: the sandbox data folder holding the settings; empty: the sandbox's own.
    explicit MessagePush(std::string dataDir = {});

    // The notification payload for the device, or nothing when the server refused or cannot be reached.
    std::optional<nlohmann::json> send(const std::string& serverBaseURL, const std::string& alias,
                                       const std::string& text) const;

    // The path that takes the operator's messages, on the server's root.
    static constexpr const char* kSendPath = "/pushservice/send";
    // The signature of a send request: MD5 of "alias=<alias>&text=<text>&key=<key>" in lower case.
    static std::string signature(const std::string& alias, const std::string& text, const std::string& key);

private:
    std::string m_dataDir;
};

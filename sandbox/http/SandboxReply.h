#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <utility>

// What a handler answers: the reply envelope ("resultCode", "resultMsg", "msg") and the result code
// of the reply header "x-travonix-res".
struct SandboxReply {
    std::string resultCode = "0";
    std::string resultMsg = "成功";
    nlohmann::json msg;                 // the payload; null leaves "msg" out
    long headerCode = 0;                // non-zero fails the call in the newer core
    int status = 200;                   // HTTP status
    std::optional<std::string> rawBody; // sent as it is in place of the envelope
    // A sign-in's new session: the reply header names this user and session instead of the caller's.
    std::optional<std::pair<std::string, std::string>> session;
    // The payload already written as JSON text (by payloadText), sent in place of `msg`: a payload
    // that many replies share is written once.
    std::shared_ptr<const std::string> msgText;

    static SandboxReply ok(nlohmann::json msg = nullptr, std::string message = "成功");
    static SandboxReply ok(std::shared_ptr<const std::string> msgText);
    // A payload written as the envelope writes it.
    static std::shared_ptr<const std::string> payloadText(const nlohmann::json& msg);
    static SandboxReply failure(std::string code, std::string message, nlohmann::json msg = nullptr);
    // The answer to a call that needs a signed-in user and names none.
    static SandboxReply notSignedIn() { return failure("1", "请先登录"); }

    // The text of an envelope (or any JSON the server sends); a text that is not UTF-8 (from sample
    // data) is replaced, never thrown.
    static std::string envelopeText(const nlohmann::json& envelope);
    // The body of this reply: the raw body when it has one, else the envelope.
    std::string body() &&;
};

/*
 * Posts an operator's message as a signed form and hands back the JSON object the server answers.
 * Each send reads the key from the settings file again, signs the alias and text with it and then
 * posts all three. The server's handler calls the same signature function to compare, so a change
 * to it alters both sides at once.
 */
#include "MessagePush.h"

#include "Digest.h"
#include "JSONParsing.h"
#include "SandboxText.h"

#include <httplib.h>

#include <fstream>
#include <sstream>

namespace {

// Settings that are not a JSON object give an empty key; send still posts then.
std::string messagePushKey(const std::string& dataDir)
{
    std::ifstream file(dataDir + "/messages/messages.json");
    std::stringstream text;
    text << file.rdbuf();
    const nlohmann::json settings = JSONParsing::parse(text.str());
    return settings.is_object() ? sandboxText(settings.value("pushService", nlohmann::json::object()), "masterSecret")
                                : std::string();
}

} // namespace

MessagePush::MessagePush(std::string dataDir)
    : m_dataDir(dataDir.empty() ? std::string(TRAVONIX_SANDBOX_DATA) : std::move(dataDir))
{
}

std::string MessagePush::signature(const std::string& alias, const std::string& text, const std::string& key)
{
    return md5Hex("alias=" + alias + "&text=" + text + "&key=" + key);
}

std::optional<nlohmann::json> MessagePush::send(const std::string& serverBaseURL, const std::string& alias,
                                                const std::string& text) const
{
    httplib::Client client(serverBaseURL);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    const httplib::Params params = {
        {"alias", alias}, {"text", text}, {"sign", signature(alias, text, messagePushKey(m_dataDir))}};
    const auto reply = client.Post(kSendPath, params);
    if (!reply || reply->status != 200)
        return std::nullopt;
    // A 200 answer whose body is not an object counts as a failure too.
    nlohmann::json payload = JSONParsing::parse(reply->body);
    if (!payload.is_object())
        return std::nullopt;
    return payload;
}

#include "app/VersionReply.h"

#include "JSONParsing.h"
#include "common/ModelMapping.h"

namespace {

// Texts as they are, numbers as their decimal text; anything else (a boolean too) is no text.
std::string versionText(const nlohmann::json& value)
{
    return value.is_boolean() ? std::string() : ModelMapping::textOf(value).value_or("");
}

} // namespace

std::optional<VersionReply> VersionReply::read(const std::string& body)
{
    const nlohmann::json reply = JSONParsing::parse(body);
    if (!reply.is_object() || reply.value("resultCode", nlohmann::json()) != "0")
        return std::nullopt;
    const nlohmann::json msg = reply.value("msg", nlohmann::json::object());
    if (!msg.is_object())
        return std::nullopt;
    return VersionReply{
        versionText(msg.value("status", nlohmann::json())), versionText(msg.value("updateinfo", nlohmann::json())),
        versionText(msg.value("reserved1", nlohmann::json())), versionText(msg.value("url", nlohmann::json()))};
}

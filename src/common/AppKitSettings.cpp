/*
 * Looks up settings by name in a bundle dictionary that is read once and then kept in memory. The
 * named getters all go through valueForKey, which loads the dictionary when the cache is empty, so
 * no start-up call is needed before them.
 */
#include "common/AppKitSettings.h"

#include "NSBundle.h"
#include "NSLog.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace {

// Nothing here means not read yet; an empty object means read but without settings. Keeping the
// two apart stops a missing file from being looked up and logged on each call.
std::optional<nlohmann::json>& cachedSettings()
{
    static std::optional<nlohmann::json> settings;
    return settings;
}

} // namespace

std::string AppKitSettings::valueForKey(const std::string& key)
{
    auto& settings = cachedSettings();
    if (!settings) {
        settings = NSBundle::mainBundle().plistResource("kitSettings").value_or(nlohmann::json::object());
        if (!settings->is_object() || settings->empty())
            NSLog("kitSettings.plist is missing from the bundle; sharing, WeChat and push stay unconfigured");
    }
    if (!settings->is_object())
        return {};
    // A value of another type reads like a missing key: the number 123 gives "", not "123".
    auto it = settings->find(key);
    return it != settings->end() && it->is_string() ? it->get<std::string>() : std::string();
}

void AppKitSettings::reload()
{
    // Only drops the cache; the next valueForKey call asks the bundle again.
    cachedSettings().reset();
}

std::string AppKitSettings::socialShareAppKey()
{
    return valueForKey("SocialShareAppKey");
}
std::string AppKitSettings::shareLandingPage()
{
    return valueForKey("ShareLandingPage");
}
std::string AppKitSettings::weChatAppId()
{
    return valueForKey("WeChatAppId");
}
std::string AppKitSettings::weChatAppSecret()
{
    return valueForKey("WeChatAppSecret");
}
std::string AppKitSettings::qqAppId()
{
    return valueForKey("QQAppId");
}
std::string AppKitSettings::qqAppKey()
{
    return valueForKey("QQAppKey");
}
std::string AppKitSettings::weiboAppKey()
{
    return valueForKey("WeiboAppKey");
}
std::string AppKitSettings::weiboAppSecret()
{
    return valueForKey("WeiboAppSecret");
}
std::string AppKitSettings::weiboRedirectURL()
{
    return valueForKey("WeiboRedirectURL");
}
std::string AppKitSettings::pushAppKey()
{
    return valueForKey("PushAppKey");
}

std::string AppKitSettings::serviceTelephone()
{
    return valueForKey("ServiceTelephone");
}

/*
 * Keeps what the app hands to the push client in one shared object and passes registrations and
 * delivered payloads on to the shared application. The answer to a tag or alias change goes
 * through the main queue, not out of the call itself.
 */
#include "PushKit.h"

#include "Dispatch.h"
#include "UIApplication.h"

PushKit& PushKit::shared()
{
    static PushKit kit;
    return kit;
}

void PushKit::registerForRemoteNotificationTypes(unsigned types, const std::vector<std::string>& categories)
{
    (void)categories;
    m_types = types;
    auto& application = UIApplication::sharedApplication();
    application.registerUserNotificationSettings(types);
    application.registerForRemoteNotifications();
}

void PushKit::setupWithOption(const nlohmann::json& launchOptions, const std::string& appKey,
                              const std::string& channel, bool apsForProduction)
{
    m_setup = Setup{launchOptions, appKey, channel, apsForProduction};
}

void PushKit::deliverRemoteNotification(const nlohmann::json& payload)
{
    UIApplication::sharedApplication().receiveRemoteNotification(payload);
}

void PushKit::setTags(const std::set<std::string>& tags, const std::string& alias, TagsAliasCallback callback)
{
    m_tags = tags;
    m_alias = alias;
    // The lambda holds its own copies, so another change made before this turn doesn't alter what
    // is reported.
    dispatch_async(dispatch_get_main_queue(), [callback = std::move(callback), tags, alias] {
        if (callback)
            callback(0, tags, alias);
    });
}

void PushKit::setAlias(const std::string& alias, TagsAliasCallback callback)
{
    // Passing the stored tags back in leaves them unchanged while the alias is replaced.
    setTags(m_tags, alias, std::move(callback));
}

void PushKit::reset()
{
    *this = PushKit();
}

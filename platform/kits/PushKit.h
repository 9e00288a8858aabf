#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Stand-in for the push service's client kit: registration for remote notifications (through the
// shared application), start with the application key and channel, the device token, payloads
// handed over by the application, the badge, and the per-user alias and tags, answered on a later
// turn of the main loop with code 0. Everything is recorded for tests. Main thread only.
class PushKit {
public:
    struct Setup {
        nlohmann::json launchOptions;
        std::string appKey;
        std::string channel;
        bool apsForProduction = false;
    };
    using TagsAliasCallback =
        std::function<void(int resCode, const std::set<std::string>& tags, const std::string& alias)>;

    static PushKit& shared();

    // Registers the notification kinds (UIUserNotificationType bits) with the application.
    void registerForRemoteNotificationTypes(unsigned types, const std::vector<std::string>& categories = {});
    unsigned registeredTypes() const { return m_types; }

    void setupWithOption(const nlohmann::json& launchOptions, const std::string& appKey, const std::string& channel,
                         bool apsForProduction);
    const std::optional<Setup>& setup() const { return m_setup; }

    void registerDeviceToken(const std::string& token) { m_deviceToken = token; }
    const std::string& deviceToken() const { return m_deviceToken; }

    void handleRemoteNotification(const nlohmann::json& payload) { m_payloads.push_back(payload); }
    // The service delivering a notification to this device: the application receives the payload
    // through the shared application, as the platform hands remote notifications over.
    void deliverRemoteNotification(const nlohmann::json& payload);
    const std::vector<nlohmann::json>& handledPayloads() const { return m_payloads; }

    void setBadge(long badge) { m_badge = badge; }
    long badge() const { return m_badge; }

    void setTags(const std::set<std::string>& tags, const std::string& alias, TagsAliasCallback callback);
    void setAlias(const std::string& alias, TagsAliasCallback callback);
    const std::set<std::string>& tags() const { return m_tags; }
    const std::string& alias() const { return m_alias; }

    void reset();

private:
    PushKit() = default;

    unsigned m_types = 0;
    std::optional<Setup> m_setup;
    std::string m_deviceToken;
    std::vector<nlohmann::json> m_payloads;
    long m_badge = 0;
    std::set<std::string> m_tags;
    std::string m_alias;
};

/*
 * Looks up the values shared with the server in a cache that the first lookup fills from the
 * bundle. One mutex covers loading, lookup and reload, so a lookup never meets a half-filled
 * cache.
 */
#include "net/AppSecrets.h"

#include "NSBundle.h"
#include "NSLog.h"

#include <mutex>
#include <optional>

namespace {

struct SecretStore {
    std::mutex mutex;
    std::optional<nlohmann::json> values;
};

SecretStore& store()
{
    static SecretStore instance;
    return instance;
}

std::string secretForKey(const char* key)
{
    auto& secrets = store();
    std::lock_guard lock(secrets.mutex);
    if (!secrets.values) {
        // A missing file is cached as an empty object: it is logged once and not read again until
        // reload, and lookups give an empty string meanwhile.
        secrets.values = NSBundle::mainBundle().plistResource("secrets").value_or(nlohmann::json::object());
        if (!secrets.values->is_object() || secrets.values->empty())
            NSLog("secrets.plist is missing from the bundle; requests will not be accepted");
    }
    if (!secrets.values->is_object())
        return {};
    auto it = secrets.values->find(key);
    return it != secrets.values->end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

std::string AppSecrets::newerCoreAppSecret()
{
    return secretForKey("NewerCoreAppSecret");
}
std::string AppSecrets::olderCoreAppSecret()
{
    return secretForKey("OlderCoreAppSecret");
}
std::string AppSecrets::securityWord()
{
    return secretForKey("SecurityWord");
}

void AppSecrets::reload()
{
    auto& secrets = store();
    std::lock_guard lock(secrets.mutex);
    secrets.values.reset();
}

#include "net/NXAccountManager.h"

#include "NSUserDefaults.h"

namespace {
constexpr const char* kSidKey = "kSid";
constexpr const char* kDidKey = "kDid";
constexpr const char* kUidKey = "kUid";
} // namespace

void NXAccountManager::saveSID(const std::string& sid)
{
    NSUserDefaults::standardUserDefaults().setObject(sid, kSidKey);
}

std::optional<std::string> NXAccountManager::readSID()
{
    return NSUserDefaults::standardUserDefaults().stringForKey(kSidKey);
}

void NXAccountManager::saveDID(const std::string& did)
{
    NSUserDefaults::standardUserDefaults().setObject(did, kDidKey);
}

std::optional<std::string> NXAccountManager::readDID()
{
    return NSUserDefaults::standardUserDefaults().stringForKey(kDidKey);
}

std::string NXAccountManager::readUID()
{
    return NSUserDefaults::standardUserDefaults().stringForKey(kUidKey).value_or("");
}

void NXAccountManager::saveSession(const std::string& uid, const std::string& sid)
{
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setObject(uid, kUidKey);
    defaults.setObject(sid, kSidKey);
}

void NXAccountManager::clearSession()
{
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(kUidKey);
    defaults.removeObjectForKey(kSidKey);
}

/*
 * Passes reads of the session and user ids on to AccountManager and keeps the device id in user
 * defaults. It checks no sign-in itself; generateXOxbelReq does that before reading.
 */
#include "net/NXAccountManager.h"

#include "NSUserDefaults.h"
#include "common/AccountManager.h"

namespace {
constexpr const char* kDidKey = "kDid";
} // namespace

std::optional<std::string> NXAccountManager::readSID()
{
    return AccountManager::sessionId();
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
    return AccountManager::sessionUserId();
}

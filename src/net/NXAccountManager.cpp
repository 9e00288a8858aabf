#include "net/NXAccountManager.h"

#include "NSFileManager.h"
#include "NSUserDefaults.h"

namespace {
constexpr const char* kSidKey = "kSid";
constexpr const char* kDidKey = "kDid";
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
    return {};
}

void NXAccountManager::clearUserInfo()
{
    NSFileManager::defaultManager().removeItemAtPath(userInfoPath());
}

std::string NXAccountManager::userInfoPath()
{
    return NSFileManager::documentsDirectory() + "/user.dat";
}

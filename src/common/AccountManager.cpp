#include "common/AccountManager.h"

#include "Dispatch.h"
#include "NSFileManager.h"
#include "NSKeyedArchiver.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"
#include "NSUserDefaults.h"

namespace {
constexpr const char* kLoginStatusKey = "LoginStatus";
constexpr const char* kUidKey = "kUid";
constexpr const char* kSidKey = "kSid";

// The signed-in user in memory; `loaded` once the archive has been read.
struct SignedInUserState {
    bool loaded = false;
    std::optional<TouristModel> user;
};
SignedInUserState& signedInState()
{
    static SignedInUserState state;
    return state;
}
} // namespace

void AccountManager::saveLoginStatus(bool loggedIn)
{
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setBool(loggedIn, kLoginStatusKey);
    defaults.synchronize();
}

bool AccountManager::loginStatus()
{
    if (!NSUserDefaults::standardUserDefaults().boolForKey(kLoginStatusKey))
        return false;
    if (signedInUser())
        return true;
    signOutUnreadableProfile();
    return false;
}

void AccountManager::signOutUnreadableProfile()
{
    NSLog("AccountManager: the signed-in user's profile cannot be read; signing out");
    forgetSignedInUser();
    // Told on the next turn of the loop: this runs inside whatever asked for the login status.
    dispatch_async(dispatch_get_main_queue(),
                   [] { NSNotificationCenter::defaultCenter().postNotificationName(kLoginFailureNotification); });
}

bool AccountManager::forgetSignedInUser()
{
    auto& defaults = NSUserDefaults::standardUserDefaults();
    const bool signedIn = defaults.boolForKey(kLoginStatusKey) || defaults.stringForKey(kSidKey).has_value();
    defaults.removeObjectForKey(kUidKey);
    defaults.removeObjectForKey(kSidKey);
    saveLoginStatus(false);
    clearUserInfo();
    return signedIn;
}

bool AccountManager::logout(const std::optional<std::string>& reason)
{
    if (!forgetSignedInUser())
        return false;
    nlohmann::json userInfo = nlohmann::json::object();
    if (reason)
        userInfo[kLogoutReasonKey] = *reason;
    NSNotificationCenter::defaultCenter().postNotificationName(kLoginFailureNotification, nullptr, userInfo);
    return true;
}

std::optional<std::string> AccountManager::sessionId()
{
    return NSUserDefaults::standardUserDefaults().stringForKey(kSidKey);
}

std::string AccountManager::sessionUserId()
{
    return NSUserDefaults::standardUserDefaults().stringForKey(kUidKey).value_or("");
}

void AccountManager::loadSignedInUser()
{
    auto& state = signedInState();
    state.user = unarchiverUserModel();
    state.loaded = true;
}

std::optional<TouristModel> AccountManager::signedInUser()
{
    if (!signedInState().loaded)
        loadSignedInUser();
    return signedInState().user;
}

bool AccountManager::archiverUserModel(const TouristModel& model)
{
    const auto record = model.encodeWithCoder();
    // The profile the archive holds already is not written again: each write replaces the file
    // (milliseconds of the main thread on some disks), and the User centre's replies store the same
    // profile several times as it opens.
    const auto stored = NSKeyedUnarchiver::unarchiveObjectWithFile(userInfoPath());
    if (!(stored && *stored == record) && !NSKeyedArchiver::archiveRootObject(record, userInfoPath()))
        return false;
    // What the archive keeps, no more (no passwords): the same profile a later launch reads.
    signedInState().user = TouristModel::decodeWithCoder(record);
    signedInState().loaded = true;
    return true;
}

std::optional<TouristModel> AccountManager::unarchiverUserModel()
{
    auto record = NSKeyedUnarchiver::unarchiveObjectWithFile(userInfoPath());
    if (!record || !record->is_object())
        return std::nullopt;
    return TouristModel::decodeWithCoder(*record);
}

bool AccountManager::saveLoginUser(const TouristModel& model, const std::optional<Session>& session)
{
    if (!archiverUserModel(model))
        return false;
    // Later calls name the user by the session this sign-in opened.
    auto& defaults = NSUserDefaults::standardUserDefaults();
    if (session) {
        defaults.setObject(session->userId, kUidKey);
        defaults.setObject(session->sessionId, kSidKey);
    } else {
        defaults.removeObjectForKey(kUidKey);
        defaults.removeObjectForKey(kSidKey);
    }
    saveLoginStatus(true);
    return true;
}

std::optional<std::string> AccountManager::getLoginUserId()
{
    auto model = signedInUser();
    return model ? model->userId : std::nullopt;
}

std::optional<std::string> AccountManager::readUID()
{
    return getLoginUserId();
}

bool AccountManager::accountPass()
{
    auto model = signedInUser();
    return model && model->status == "1";
}

void AccountManager::saveAccountPass(bool pass)
{
    auto model = signedInUser();
    if (!model)
        return;
    model->status = pass ? "1" : "2";
    archiverUserModel(*model);
}

void AccountManager::clearUserInfo()
{
    NSFileManager::defaultManager().removeItemAtPath(userInfoPath());
    signedInState().user.reset();
    signedInState().loaded = true;
}

std::string AccountManager::userInfoPath()
{
    return NSFileManager::documentsDirectory() + "/user.dat";
}

#include "common/AccountManager.h"

#include "Dispatch.h"
#include "FileWriteQueue.h"
#include "NSFileManager.h"
#include "NSKeyedArchiver.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"
#include "NSUserDefaults.h"

namespace {
constexpr const char* kLoginStatusKey = "LoginStatus";
constexpr const char* kUidKey = "kUid";
constexpr const char* kSidKey = "kSid";

// The signed-in user in memory; `loaded` once the archive has been read. `archived` is the record
// the archive holds once its queued writes are done (nothing when unknown or absent).
struct SignedInUserState {
    bool loaded = false;
    std::optional<TouristModel> user;
    std::optional<nlohmann::json> archived;
};
SignedInUserState& signedInState()
{
    static SignedInUserState state;
    return state;
}
} // namespace

void AccountManager::saveLoginStatus(bool loggedIn)
{
    // Written through off the main thread (and before the process ends): a synchronize here would
    // make the sign-in's frame wait for the disk.
    NSUserDefaults::standardUserDefaults().setBool(loggedIn, kLoginStatusKey);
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
    auto record = NSKeyedUnarchiver::unarchiveObjectWithFile(userInfoPath());
    state.archived = record;
    state.user.reset();
    if (record && record->is_object())
        state.user = TouristModel::decodeWithCoder(*record);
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
    auto& state = signedInState();
    const auto record = model.encodeWithCoder();
    // The profile the archive holds already is not written again: the User centre's replies store
    // the same profile several times as it opens. Each write is queued off the main thread (a
    // file's write costs milliseconds on some disks); a write that fails is said, and the next
    // change writes the whole profile again.
    if (state.archived != record &&
        !NSKeyedArchiver::archiveRootObjectInBackground(record, userInfoPath(), [](bool written) {
            if (!written)
                dispatch_async(dispatch_get_main_queue(), [] {
                    NSLog("AccountManager: the signed-in user's profile could not be written");
                    signedInState().archived.reset();
                });
        }))
        return false;
    state.archived = record;
    // What the archive keeps, no more (no passwords): the same profile a later launch reads.
    state.user = TouristModel::decodeWithCoder(record);
    state.loaded = true;
    return true;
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
    FileWriteQueue::remove(userInfoPath());
    signedInState().user.reset();
    signedInState().archived.reset();
    signedInState().loaded = true;
}

std::string AccountManager::userInfoPath()
{
    return NSFileManager::documentsDirectory() + "/user.dat";
}

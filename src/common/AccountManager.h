#pragma once

#include "common/TouristModel.h"

#include <optional>
#include <string>

// The account store: the "LoginStatus" flag in user defaults and the signed-in user's profile archived
// in "user.dat" in the Documents folder. No memory of its own: every call reads or writes anew.
class AccountManager {
public:
    static void saveLoginStatus(bool loggedIn);
    // True only when the flag is set and the archived profile can be read. A flag without a readable
    // profile is a sign-out: the flag goes down, the profile file goes, and the logout is posted
    // ("kLoginFailureNotification") as the settings screen's logout does.
    static bool loginStatus();

    // Writes the whole profile (atomically, owner-readable only); whether it was written.
    static bool archiverUserModel(const TouristModel& model);
    static std::optional<TouristModel> unarchiverUserModel();

    // Signs a user in: archives the profile first and sets the flag only when that succeeded.
    static bool saveLoginUser(const TouristModel& model);

    static std::optional<std::string> getLoginUserId();
    static std::optional<std::string> readUID();
    static bool accountPass();
    static void saveAccountPass(bool pass);
    static void clearUserInfo();
    static std::string userInfoPath();

private:
    static void signOutUnreadableProfile();
};

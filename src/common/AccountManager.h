#pragma once

#include "common/TouristModel.h"

#include <optional>
#include <string>

// The account store and the one owner of the signed-in user: the "LoginStatus" flag in user defaults
// and the user's profile, kept in memory and archived in "user.dat" in the Documents folder. The
// archive is read once (at launch, or at the first question) and written on every change, so a
// change made by one screen is what every other screen reads next. Nothing else touches the archive.
class AccountManager {
public:
    static void saveLoginStatus(bool loggedIn);
    // True only when the flag is set and the archived profile can be read. A flag without a readable
    // profile is a sign-out: the flag goes down, the profile file goes, and the logout is posted
    // ("kLoginFailureNotification") as the settings screen's logout does.
    static bool loginStatus();

    // Reads the archived profile into memory, as at launch: the one read of the archive.
    static void loadSignedInUser();
    // The signed-in user's profile as it stands in memory; nothing when there is none.
    static std::optional<TouristModel> signedInUser();
    // Writes the whole profile (atomically, owner-readable only) and, when written, makes it the
    // signed-in user's profile; whether it was written.
    static bool archiverUserModel(const TouristModel& model);

    // Signs a user in: archives the profile first and sets the flag only when that succeeded.
    static bool saveLoginUser(const TouristModel& model);

    static std::optional<std::string> getLoginUserId();
    static std::optional<std::string> readUID();
    static bool accountPass();
    static void saveAccountPass(bool pass);
    static void clearUserInfo();
    static std::string userInfoPath();

private:
    static std::optional<TouristModel> unarchiverUserModel();
    static void signOutUnreadableProfile();
};

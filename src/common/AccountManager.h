#pragma once

#include "common/TouristModel.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Posted on the default centre after a sign-in has stored the signed-in user, and after a sign-out
// (with, when the server ended the session, its words under kLogoutReasonKey in the user info).
inline constexpr const char* kLoginSuccessNotification = "kLoginSuccessNotification";
inline constexpr const char* kLoginFailureNotification = "kLoginFailureNotification";
inline constexpr const char* kLogoutReasonKey = "resultMsg";

// The account store and the one owner of the signed-in user: the "LoginStatus" flag in user defaults,
// the user's profile, kept in memory and archived in "user.dat" in the Documents folder, and the
// request session (the user id "kUid" and session id "kSid" in user defaults). They are set by a
// sign-in and cleared by a sign-out together, here. The archive is read once (at launch, or at the
// first question) and written on every change, off the main thread (the file and the user defaults
// through FileWriteQueue, whose writes the process's exit waits for), while the profile in memory
// changes at once, so a change made by one screen is what every other screen reads next. Nothing
// else touches the archive or the session.
class AccountManager {
public:
    // The session a sign-in reply's header names: the user's id and the session the server opened.
    struct Session {
        std::string userId;
        std::string sessionId;
    };

    static void saveLoginStatus(bool loggedIn);
    // True only when the flag is set and the archived profile can be read. A flag without a readable
    // profile is a sign-out: the flag goes down, the profile file goes, and the logout is posted
    // ("kLoginFailureNotification") as the settings screen's logout does.
    static bool loginStatus();

    // Reads the archived profile into memory, as at launch: the one read of the archive.
    static void loadSignedInUser();
    // The signed-in user's profile as it stands in memory; nothing when there is none.
    static std::optional<TouristModel> signedInUser();
    // Queues writing the whole profile (atomically, owner-readable only) and, when it can be
    // written, makes it the signed-in user's profile; whether it could.
    static bool archiverUserModel(const TouristModel& model);

    // Signs a user in: archives the profile first and, only when that succeeded, keeps the session
    // (forgetting an earlier one when the reply named none) and sets the flag.
    static bool saveLoginUser(const TouristModel& model, const std::optional<Session>& session = std::nullopt);
    // Signs out whoever is signed in: flag, profile and session go together, and
    // "kLoginFailureNotification" is posted once, with `reason` (the server's words) when given.
    // Nobody signed in: nothing is posted. Whether someone was signed in.
    static bool logout(const std::optional<std::string>& reason = std::nullopt);

    // The stored session, or nothing; its user id ("" without one).
    static std::optional<std::string> sessionId();
    static std::string sessionUserId();

    static std::optional<std::string> getLoginUserId();
    static std::optional<std::string> readUID();
    static bool accountPass();
    static void saveAccountPass(bool pass);
    static void clearUserInfo();
    static std::string userInfoPath();

private:
    static void signOutUnreadableProfile();
    // Clears flag, profile and session; whether anything said someone was signed in.
    static bool forgetSignedInUser();
};

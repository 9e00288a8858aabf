#pragma once

#include <optional>
#include <string>

// The session store that the identity header reads: the user id ("kUid") and session id ("kSid")
// that the sign-in reply's header gave, and the device id ("kDid"), in user defaults.
class NXAccountManager {
public:
    static void saveSID(const std::string& sid);
    static std::optional<std::string> readSID();
    static void saveDID(const std::string& did);
    static std::optional<std::string> readDID();
    static std::string readUID();
    // Keeps the user and session of a sign-in reply's header.
    static void saveSession(const std::string& uid, const std::string& sid);
    static void clearSession();
};

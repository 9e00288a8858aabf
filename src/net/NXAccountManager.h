#pragma once

#include <optional>
#include <string>

// The session store that the identity header reads: session id ("kSid") and device id ("kDid") in
// user defaults. Its user id is always empty.
class NXAccountManager {
public:
    static void saveSID(const std::string& sid);
    static std::optional<std::string> readSID();
    static void saveDID(const std::string& did);
    static std::optional<std::string> readDID();
    static std::string readUID();
    static void clearUserInfo();
    static std::string userInfoPath();
};

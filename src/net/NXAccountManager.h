#pragma once

#include <optional>
#include <string>

// What the identity header reads: the user id and session id of the sign-in (kept, set and cleared
// by AccountManager with the signed-in user), and the device id ("kDid") in user defaults.
class NXAccountManager {
public:
    static std::optional<std::string> readSID();
    static void saveDID(const std::string& did);
    static std::optional<std::string> readDID();
    static std::string readUID();
};

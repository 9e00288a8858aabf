#pragma once

#include <string>

// The values shared with the server, read from the bundle file "secrets.plist" on first use:
// each request core's application secret and the security header's fixed word. They are never
// written to a log.
class AppSecrets {
public:
    static std::string newerCoreAppSecret(); // "NewerCoreAppSecret", 15 characters
    static std::string olderCoreAppSecret(); // "OlderCoreAppSecret", 10 characters
    static std::string securityWord();       // "SecurityWord", 4 characters

    // Reads the file again on next use (tests that change the bundle).
    static void reload();
};

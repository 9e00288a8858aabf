#pragma once

#include <string>

// The outside kits' per-deployment keys, application ids and secrets, read from the bundle file
// "kitSettings.plist" on first use. Missing keys read as empty texts; values are never logged.
class AppKitSettings {
public:
    static std::string socialShareAppKey(); // "SocialShareAppKey"
    static std::string shareLandingPage();  // "ShareLandingPage"
    static std::string weChatAppId();       // "WeChatAppId"
    static std::string weChatAppSecret();   // "WeChatAppSecret"
    static std::string qqAppId();           // "QQAppId"
    static std::string qqAppKey();          // "QQAppKey"
    static std::string weiboAppKey();       // "WeiboAppKey"
    static std::string weiboAppSecret();    // "WeiboAppSecret"
    static std::string weiboRedirectURL();  // "WeiboRedirectURL"
    static std::string pushAppKey();        // "PushAppKey"
    // The one customer-service number every screen shows and dials ("ServiceTelephone").
    static std::string serviceTelephone();

    static std::string valueForKey(const std::string& key);
    // Reads the file again on next use (tests that change the bundle).
    static void reload();
};

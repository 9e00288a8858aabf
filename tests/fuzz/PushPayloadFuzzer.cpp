// Push payloads: the bytes the push service delivers, handed to the application delegate through
// the shared application as the platform hands remote notifications over, with a user signed in
// (a payload may mark the account approved, which rewrites the stored profile).
#include "FuzzHome.h"
#include "JSONParsing.h"
#include "PushKit.h"
#include "UIApplication.h"
#include "app/AppDelegate.h"
#include "common/AccountManager.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        FuzzHome::home();
        TouristModel user;
        user.userId = "1";
        user.status = "2";
        if (!AccountManager::saveLoginUser(user))
            std::abort();
        UIApplication::sharedApplication().setDelegate(std::make_shared<AppDelegate>());
        return true;
    }();
    (void)ready;
    const nlohmann::json payload = JSONParsing::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (payload.is_discarded())
        return 0;
    PushKit::shared().deliverRemoteNotification(payload);
    PushKit::shared().reset(); // the kit records every payload it was handed
    // The stored profile still reads back as the signed-in user, approved or not.
    AccountManager::loadSignedInUser();
    if (AccountManager::getLoginUserId() != "1")
        std::abort();
    return 0;
}

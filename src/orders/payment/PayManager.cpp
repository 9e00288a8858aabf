#include "orders/payment/PayManager.h"

#include "WeChatKit.h"
#include "app/AppKitSettings.h"

namespace {

std::vector<std::string>& offered()
{
    static std::vector<std::string> urls;
    return urls;
}

} // namespace

void PayManager::registerApp()
{
    WeChatKit::registerApp(AppKitSettings::weChatAppId());
}

bool PayManager::handleOpenURL(const std::string& url)
{
    offered().push_back(url);
    return false;
}

const std::vector<std::string>& PayManager::offeredURLs()
{
    return offered();
}

void PayManager::reset()
{
    offered().clear();
}

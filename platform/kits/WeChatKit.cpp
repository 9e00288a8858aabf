#include "WeChatKit.h"

#include "UIApplication.h"

#include <cstdlib>

namespace {

struct WeChatState {
    std::string appId;
    std::vector<WeChatKit::SendMessageRequest> sent;
};

WeChatState& state()
{
    static WeChatState instance;
    return instance;
}

} // namespace

bool WeChatKit::registerApp(const std::string& appId)
{
    state().appId = appId;
    return !appId.empty();
}

const std::string& WeChatKit::registeredAppId()
{
    return state().appId;
}

bool WeChatKit::isWXAppInstalled()
{
    return UIApplication::sharedApplication().canOpenURL("weixin://");
}

bool WeChatKit::sendReq(const SendMessageRequest& request)
{
    state().sent.push_back(request);
    return !state().appId.empty() && isWXAppInstalled();
}

const std::vector<WeChatKit::SendMessageRequest>& WeChatKit::sentRequests()
{
    return state().sent;
}

bool WeChatKit::handleOpenURL(const std::string& url, const PayResponseHandler& handler)
{
    const std::string& appId = state().appId;
    if (appId.empty() || url.rfind("wx" + appId + "://", 0) != 0)
        return false;
    const std::string rest = url.substr(appId.size() + 5);
    if (rest.rfind("pay", 0) == 0 && handler) {
        int code = -1;
        if (size_t at = rest.find("ret="); at != std::string::npos)
            code = std::atoi(rest.c_str() + at + 4);
        handler(code);
    }
    return true;
}

void WeChatKit::reset()
{
    state() = WeChatState();
}

/*
 * Passes registration, the installed check and link messages on to the WeChat client kit.
 */
#include "catalogue/WechatShare.h"

#include "common/AppKitSettings.h"

WechatShare& WechatShare::sharedInstance()
{
    static WechatShare instance;
    return instance;
}

bool WechatShare::isInstalledWechat()
{
    return WeChatKit::isWXAppInstalled();
}

bool WechatShare::registerApp()
{
    return WeChatKit::registerApp(AppKitSettings::weChatAppId());
}

void WechatShare::sendLinkContent(const std::string& link, const std::string& title, const std::string& description,
                                  const std::string& thumbData)
{
    // The message takes the link last although this method takes it first; the parameters are all
    // strings, so keep the order with care.
    sendMediaMessage(WeChatKit::WebPageMessage{title, description, thumbData, link});
}

void WechatShare::sendMediaMessage(const WeChatKit::WebPageMessage& message)
{
    WeChatKit::SendMessageRequest request;
    request.bText = false;
    request.message = message;
    // Read at sending time, so setScene changes only later messages.
    request.scene = m_scene;
    WeChatKit::sendReq(request);
}

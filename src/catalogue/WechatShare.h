#pragma once

#include "WeChatKit.h"

#include <cstdint>
#include <string>

// A small wrapper around the WeChat client kit: the installed check that the share screens use,
// registration, and a link-sending path to `scene`.
class WechatShare {
public:
    static WechatShare& sharedInstance();
    static bool isInstalledWechat();
    static bool registerApp();

    void sendLinkContent(const std::string& link, const std::string& title, const std::string& description,
                         const std::string& thumbData);
    void sendMediaMessage(const WeChatKit::WebPageMessage& message);

    int32_t scene() const { return m_scene; }
    void setScene(int32_t scene) { m_scene = scene; }

private:
    WechatShare() = default;
    int32_t m_scene = WeChatKit::SceneSession;
};

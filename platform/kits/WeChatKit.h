#pragma once

#include <functional>
#include <string>
#include <vector>

// Stand-in for the WeChat client kit, from the application's side: registering the application's
// id, the installed check (the "weixin" scheme can be opened: tests and the desktop shell mark it
// available on the shared application), sending a web-page message to a scene, and taking the
// returning URLs meant for the registered id. What it was asked is recorded. Main thread only.
class WeChatKit {
public:
    // The kit's scene numbers.
    enum Scene : int { SceneSession = 0, SceneTimeline = 1, SceneFavorite = 2 };

    // A media message whose media object is a web page.
    struct WebPageMessage {
        std::string title;
        std::string description;
        std::string thumbData;
        std::string webpageUrl;
    };
    // A send-message request.
    struct SendMessageRequest {
        bool bText = false;
        WebPageMessage message;
        int scene = SceneSession;
    };
    // The answer to a payment, read from the returning URL ("wx<id>://pay/?returnKey=&ret=<code>").
    using PayResponseHandler = std::function<void(int errCode)>;

    static bool registerApp(const std::string& appId);
    static const std::string& registeredAppId();
    static bool isWXAppInstalled();

    // Sends when WeChat is installed; the request is recorded either way.
    static bool sendReq(const SendMessageRequest& request);
    static const std::vector<SendMessageRequest>& sentRequests();

    // Takes URLs whose scheme is "wx" + the registered id; a payment answer reaches `handler`.
    static bool handleOpenURL(const std::string& url, const PayResponseHandler& handler);

    static void reset();
};

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Stand-in for the WeChat client kit, from the application's side: registering the application's
// id, the installed check (the "weixin" scheme can be opened: tests and the desktop shell mark it
// available on the shared application), sending a web-page message to a scene, sending a payment
// request, and taking the returning URLs meant for the registered id. A payment is answered on a
// later turn of the main loop through the returning URL "wx<id>://pay/?returnKey=&ret=<code>",
// handed to the shared application as WeChat would; tests and the desktop shell choose the code
// (or no answer). What it was asked is recorded. Main thread only.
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
    // A payment request, filled from a server-signed payment.
    struct PayReq {
        std::string partnerId;
        std::string prepayId;
        std::string package;
        std::string nonceStr;
        uint32_t timeStamp = 0;
        std::string sign;
    };
    // How the next payment ends: the code WeChat answers (0 paid, -2 cancelled, ...), or no answer.
    struct PayOutcome {
        int code = 0;
        bool answers = true;
    };
    using PayOutcomeChooser = std::function<PayOutcome(const PayReq& request)>;
    // Stands for WeChat's own server telling the merchant's server how a payment ended; called
    // before the returning URL is handed over.
    using PaymentObserver = std::function<void(const PayReq& request, int code)>;

    // The answer to a payment, read from the returning URL ("wx<id>://pay/?returnKey=&ret=<code>").
    using PayResponseHandler = std::function<void(int errCode)>;

    static bool registerApp(const std::string& appId);
    static const std::string& registeredAppId();
    static bool isWXAppInstalled();

    // Sends when WeChat is installed; the request is recorded either way.
    static bool sendReq(const SendMessageRequest& request);
    static const std::vector<SendMessageRequest>& sentRequests();

    // Sends a payment request when the application is registered and WeChat is installed (false
    // otherwise: then no answer ever comes). The request is recorded either way.
    static bool sendPayReq(const PayReq& request);
    static const std::vector<PayReq>& payRequests();
    static void setNextPayOutcome(PayOutcome outcome);
    static void setPayOutcomeChooser(PayOutcomeChooser chooser);
    static void setPaymentObserver(PaymentObserver observer);
    // The returning URL of a payment answer for the registered id.
    static std::string payResultURL(int code);

    // Takes URLs whose scheme is "wx" + the registered id; a payment answer reaches `handler`.
    static bool handleOpenURL(const std::string& url, const PayResponseHandler& handler);

    static void reset();
};

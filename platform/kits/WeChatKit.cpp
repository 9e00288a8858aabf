/*
 * Simulates messages and payments around one static state that the class's static methods share. A
 * payment makes a round trip: sendPayReq records it and picks an outcome, a block queued on the
 * main queue tells the observer and opens the result URL through the application, and
 * handleOpenURL reads the code back out for its handler. That last step works only if the
 * application passes the URL on to it. The id must be registered first, because sending fails and
 * URLs are refused while it is empty.
 */
#include "WeChatKit.h"

#include "Dispatch.h"
#include "UIApplication.h"

#include <algorithm>
#include <charconv>

namespace {

struct WeChatState {
    std::string appId;
    std::vector<WeChatKit::SendMessageRequest> sent;
    std::vector<WeChatKit::PayReq> payRequests;
    WeChatKit::PayOutcome nextOutcome;
    WeChatKit::PayOutcomeChooser chooser;
    WeChatKit::PaymentObserver observer;
};

constexpr const char* kWeChatSource = "com.tencent.xin";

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

bool WeChatKit::sendPayReq(const PayReq& request)
{
    state().payRequests.push_back(request);
    if (state().appId.empty() || !isWXAppInstalled())
        return false;
    // A chooser takes precedence over the preset outcome, which is not used up and serves later
    // payments too. The outcome is settled at sending, so changing either afterwards does not
    // affect this payment.
    const PayOutcome outcome = state().chooser ? state().chooser(request) : state().nextOutcome;
    dispatch_async(dispatch_get_main_queue(), [request, outcome] {
        // The observer hears the code even when the outcome gives no answer to the application.
        if (state().observer)
            state().observer(request, outcome.code);
        if (outcome.answers)
            UIApplication::sharedApplication().handleOpenURL(payResultURL(outcome.code), kWeChatSource);
    });
    return true;
}

const std::vector<WeChatKit::PayReq>& WeChatKit::payRequests()
{
    return state().payRequests;
}

void WeChatKit::setNextPayOutcome(PayOutcome outcome)
{
    state().nextOutcome = outcome;
}

void WeChatKit::setPayOutcomeChooser(PayOutcomeChooser chooser)
{
    state().chooser = std::move(chooser);
}

void WeChatKit::setPaymentObserver(PaymentObserver observer)
{
    state().observer = std::move(observer);
}

std::string WeChatKit::payResultURL(int code)
{
    return "wx" + state().appId + "://pay/?returnKey=&ret=" + std::to_string(code);
}

bool WeChatKit::handleOpenURL(const std::string& url, const PayResponseHandler& handler)
{
    const std::string& appId = state().appId;
    if (appId.empty() || url.rfind("wx" + appId + "://", 0) != 0)
        return false;
    const std::string rest = url.substr(appId.size() + 5);
    if (rest.rfind("pay", 0) == 0 && handler) {
        // The whole value as an int ("ret=4294967296" is no 0); anything else is an unknown code.
        int code = -1;
        if (size_t at = rest.find("ret="); at != std::string::npos) {
            const char* first = rest.c_str() + at + 4;
            // When no "&" follows, find returns npos and the minimum falls back to the end of the
            // string. In "pay/?returnKey=&ret=-2" the value therefore runs from index 20 to 22 and
            // reads as -2.
            const char* last = rest.c_str() + std::min(rest.size(), rest.find('&', at));
            int value = 0;
            const auto [end, error] = std::from_chars(first, last, value);
            // Both tests are needed: the error covers an empty or overflowing value, and the end
            // check rejects trailing characters, so "0x" stays -1 instead of passing as 0.
            if (error == std::errc() && end == last)
                code = value;
        }
        handler(code);
    }
    // A URL for this id counts as taken even if it is no payment answer or there is no handler to
    // call.
    return true;
}

void WeChatKit::reset()
{
    // A payment still queued at this point finds no observer and an empty id when its block runs.
    state() = WeChatState();
}

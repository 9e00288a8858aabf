#pragma once

#include <functional>
#include <optional>
#include <string>

// The Alipay channel of the payment manager: hands a server-signed order text to the Alipay client
// kit and reports the kit's result, which comes directly or through a returning URL of host "safepay".
class AlipayManager {
public:
    // The result text (empty for a code the table lacks) and whether the order was paid.
    using PayCompleteBlock = std::function<void(const std::string& result, bool success)>;

    static AlipayManager& sharedManager();

    static void payOrder(const std::string& order, PayCompleteBlock callback);
    // True only for a URL of host "safepay", which it hands to the kit; other URLs stay untouched.
    static bool handleOpenURL(const std::string& url);
    static std::optional<std::string> getResultStatusWith(const std::string& resultStatus);

    // Forgets the pending completion without calling it (between tests).
    void reset() { m_payCompleteBlock = nullptr; }

    // The URL scheme registered for Alipay in the bundle's URL types.
    static std::string applicationScheme();

private:
    AlipayManager() = default;
    // Reports one result; the completion is used once and forgotten, so a stray URL calls nothing.
    void finish(const std::string& resultStatus);

    PayCompleteBlock m_payCompleteBlock;
};

#pragma once

#include <string>
#include <vector>

// The payment manager's two start-up hooks; a placeholder until the payment subsystem builds the
// channels. It registers the WeChat application id and records the returning URLs offered to it.
class PayManager {
public:
    static void registerApp();
    // Answers whether the URL was taken; the placeholder takes none.
    static bool handleOpenURL(const std::string& url);
    static const std::vector<std::string>& offeredURLs();
    static void reset();
};

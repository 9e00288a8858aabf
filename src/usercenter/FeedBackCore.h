#pragma once

#include "net/ServiceFailure.h"

#include <functional>
#include <string>

// Sends the user's feedback text: one signed POST through the newer core with both headers; a
// refusal reaches the failed block with the server's text.
class FeedBackCore {
public:
    static void submitFeedBackWithUserId(const std::string& userId, const std::string& content,
                                         std::function<void()> success, ServiceFailure failed);
};

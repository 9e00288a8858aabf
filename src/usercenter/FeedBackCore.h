#pragma once

#include "net/ServiceAnswer.h"

#include <string>

// Sends the user's feedback text: one signed POST through the newer core with both headers; a
// refusal is the failure with the server's text.
class FeedBackCore {
public:
    static void submitFeedBackWithUserId(const std::string& userId, const std::string& content,
                                         ServiceAnswer<Done> done);
};

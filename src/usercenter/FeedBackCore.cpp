#include "usercenter/FeedBackCore.h"

#include "net/ServiceCall.h"

#include <utility>

void FeedBackCore::submitFeedBackWithUserId(const std::string& userId, const std::string& content,
                                            std::function<void()> success, ServiceFailure failed)
{
    ServiceCall::call<Done>(
        ServiceRequest::atKey("submitFeedBack", {{"userId", userId}, {"feedContent", content}}),
        [](ReplyEnvelope&) -> Expected<Done> { return Done{}; },
        ServiceCall::answer<Done>(std::move(success), std::move(failed)));
}

/*
 * Packs the user id and text into one request; the reply's content is not read, so success carries
 * no data.
 */
#include "usercenter/FeedBackCore.h"

#include "net/ServiceCall.h"

#include <utility>

void FeedBackCore::submitFeedBackWithUserId(const std::string& userId, const std::string& content,
                                            ServiceAnswer<Done> done)
{
    ServiceCall::call<Done>(
        ServiceRequest::atKey("submitFeedBack", {{"userId", userId}, {"feedContent", content}}),
        [](ReplyEnvelope&) -> Expected<Done> { return Done{}; }, std::move(done));
}

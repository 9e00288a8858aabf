#include "usercenter/FeedBackCore.h"

#include "common/ModelMapping.h"
#include "net/AFNetworkCore.h"
#include "net/ReplyEnvelope.h"

#include <utility>

void FeedBackCore::submitFeedBackWithUserId(const std::string& userId, const std::string& content,
                                            std::function<void()> success, ServiceFailure failed)
{
    auto task = AFNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", AFNetworkCore::getURLStringByKey("submitFeedBack"), {{"userId", userId}, {"feedContent", content}},
        true, true,
        [success = std::move(success), failed](const std::string& body, const NXResponseHeaderInfo&) {
            const auto envelope = ReplyEnvelope::read(body);
            if (!envelope)
                return ServiceError::report(failed, ServiceError::badReply());
            if (envelope->succeeded()) {
                if (success)
                    success();
                return;
            }
            const auto code = envelope->resultCode ? ModelMapping::integerOf(*envelope->resultCode) : std::nullopt;
            ServiceError::report(failed, ServiceError::server(static_cast<long>(code.value_or(0)),
                                                              envelope->messageText().value_or("")));
        },
        [failed](const NSError& error) { ServiceError::report(failed, error); });
    task->resume();
}

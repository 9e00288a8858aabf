// Reply bodies: the account envelope with its failure, and the version check's reply.
#include "accounts/AccountRequest.h"
#include "app/VersionReply.h"
#include "net/ReplyEnvelope.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (auto reply = ServiceCall::readReply(body, accountRequest("", nlohmann::json::object(), false)); reply)
        reply->failure();
    if (const auto envelope = ReplyEnvelope::read(body); envelope && envelope->msg)
        VersionReply::ofPayload(*envelope->msg);
    return 0;
}

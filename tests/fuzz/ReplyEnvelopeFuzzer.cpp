// Reply bodies as they come over plain HTTP: the envelope reads or is refused.
#include "common/ModelMapping.h"
#include "net/ReplyEnvelope.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    auto envelope = ReplyEnvelope::read(body);
    if (!envelope)
        return 0;
    envelope->messageText();
    if (envelope->resultCode)
        ModelMapping::integerOf(*envelope->resultCode);
    const nlohmann::json payload = envelope->msg ? std::move(*envelope->msg) : nlohmann::json();
    payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return 0;
}

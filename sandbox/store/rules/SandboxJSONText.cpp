#include "SandboxJSONText.h"

#include "Digest.h"

namespace {

// A buffer grown past this (a text far longer than a record's) gives its room back at the next call.
constexpr size_t kKeptBytes = size_t{256} * 1024;

} // namespace

const std::string& sandboxJSONText(const nlohmann::json& value, nlohmann::json::error_handler_t onInvalid)
{
    thread_local std::string text;
    if (text.capacity() > kKeptBytes)
        std::string().swap(text);
    else
        text.clear();
    // What dump() does, into the kept buffer rather than a new string.
    nlohmann::detail::serializer<nlohmann::json> writer(nlohmann::detail::output_adapter<char>(text), ' ', onInvalid);
    writer.dump(value, false, false, 0);
    return text;
}

std::string sandboxJSONDigest(const nlohmann::json& value)
{
    return md5Hex(sandboxJSONText(value));
}

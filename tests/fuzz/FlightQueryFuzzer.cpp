// Flight query replies: the flight reply is JSON inside the "msg" text, read into the flights that
// have seats and named from the airline and airport names. The input is the text of "msg", then,
// after a NUL byte each, the airline names and the airport names the cache would give (none when
// absent or not JSON).
#include "JSONParsing.h"
#include "flights/AirTicketNetCore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::optional<nlohmann::json> namesOf(std::string_view text)
{
    nlohmann::json names = JSONParsing::parse(text);
    if (names.is_discarded())
        return std::nullopt;
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t first = input.find('\0');
    const std::string_view msg = input.substr(0, first);
    std::optional<nlohmann::json> airlines, airports;
    if (first != std::string_view::npos) {
        const std::string_view rest = input.substr(first + 1);
        const size_t second = rest.find('\0');
        airlines = namesOf(rest.substr(0, second));
        if (second != std::string_view::npos)
            airports = namesOf(rest.substr(second + 1));
    }
    AirTicketNetCore::flightsOfQueryPayload(nlohmann::json(std::string(msg)), airlines, airports);
    return 0;
}

// Property lists from disk (bundle files, user defaults, archives): any bytes either read as a value
// or are refused; a value read writes back and reads again.
#include "PropertyList.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    nlohmann::json dates;
    PropertyList::parseDictionary(bytes, dates);
    const auto value = PropertyList::parse(bytes);
    if (!value)
        return 0;
    for (const std::string& written : {PropertyList::toBinary(*value), PropertyList::toXML(*value)})
        if (!written.empty() && !PropertyList::parse(written))
            std::abort(); // what was read must read again once written
    return 0;
}

// The address-lookup page: a script text around a JSON object, read for the device's public address
// ("cip") and its city ("cname").
#include "common/NXDevice.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string page(reinterpret_cast<const char*>(data), size);
    NXDevice::valueFromLookupPage(page, "cip");
    NXDevice::valueFromLookupPage(page, "cname");
    return 0;
}

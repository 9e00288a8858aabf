// The reply header "x-travonix-res" as any server or path may send it.
#include "net/NXResponseHeaderInfo.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const NXResponseHeaderInfo header(std::string(reinterpret_cast<const char*>(data), size));
    volatile int64_t sink = header.resCode() ^ header.uid() ^ header.format();
    sink = static_cast<int64_t>(header.did().value_or("").size() + header.sid().value_or("").size());
    (void)sink;
    return 0;
}

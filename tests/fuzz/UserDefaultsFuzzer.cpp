// A damaged user-defaults file: it reads as empty or as values, and the next write and read hold.
#include "FuzzHome.h"
#include "NSUserDefaults.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = FuzzHome::writeFile(FuzzHome::home() + "/defaults.plist", data, size);
    NSUserDefaults defaults(path);
    for (const char* key : {"LoginStatus", "appVersion", "uploadDay", "kSid"}) {
        defaults.stringForKey(key);
        defaults.integerForKey(key);
        defaults.boolForKey(key);
        defaults.dateForKey(key);
    }
    defaults.setObject("1.0", "appVersion");
    if (!defaults.synchronize())
        std::abort();
    NSUserDefaults again(path);
    if (again.stringForKey("appVersion") != "1.0")
        std::abort();
    return 0;
}

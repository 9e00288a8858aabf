/*
 * Turns what uname reports into two short texts, a code for the machine and "iOS" with the leading
 * part of the release. Each has a conversion that works on a given text alone and a caller that
 * feeds it the system's value; a failed uname gives a fallback text, not an error.
 */
#include "net/UIDeviceIdentifierAddition.h"

#include <sys/utsname.h>

#include <map>

namespace UIDeviceIdentifierAddition {

std::string machineTypeForIdentifier(const std::string& identifier)
{
    static const std::map<std::string, std::string> codes = {
        {"iPhone1,1", "100"}, {"iPhone1,2", "101"}, {"iPhone2,1", "102"}, {"iPhone3,1", "103"}, {"iPhone4,1", "104"},
        {"iPhone5,1", "105"}, {"iPhone5,2", "106"}, {"iPhone3,2", "107"}, {"iPod1,1", "200"},   {"iPod2,1", "201"},
        {"iPod3,1", "202"},   {"iPod4,1", "203"},   {"iPod5,1", "204"},   {"iPad1,1", "300"},   {"iPad2,1", "301"},
        {"iPad2,2", "302"},   {"iPad2,3", "303"},   {"iPad2,5", "304"},   {"iPad2,6", "305"},   {"iPad2,7", "306"},
        {"iPad3,1", "307"},   {"iPad3,2", "308"},   {"iPad3,3", "309"},   {"iPad3,4", "310"},   {"iPad3,5", "311"},
        {"iPad3,6", "312"},   {"i386", "400"},      {"x86_64", "401"},
    };
    auto it = codes.find(identifier);
    // An identifier missing from the table gets "1", the same answer machineType gives when uname
    // fails.
    return it == codes.end() ? "1" : it->second;
}

std::string machineType()
{
    // Every request's identity header carries it, and the machine does not change while it runs.
    static const std::string type = [] {
        // The result is kept for the life of the process, the fallback included.
        struct utsname info {};
        return uname(&info) != 0 ? std::string("1") : machineTypeForIdentifier(info.machine);
    }();
    return type;
}

std::string ostypeForSystemVersion(const std::string& systemVersion)
{
    // "6.1.3" gives "iOS6"; without a dot, find returns npos and the whole text is kept.
    const std::string first = systemVersion.substr(0, systemVersion.find('.'));
    return "iOS" + first;
}

std::string ostype()
{
    // The system version is the kernel release on this platform.
    struct utsname info {};
    if (uname(&info) != 0)
        return "iOS";
    return ostypeForSystemVersion(info.release);
}

} // namespace UIDeviceIdentifierAddition

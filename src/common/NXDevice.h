#pragma once

#include <optional>
#include <string>

// The device's addresses: its own on "en0", and the public address and city that a lookup page names.
// No screen asks for them; they block their caller for the whole fetch.
namespace NXDevice {

// The IPv4 address of "en0" as dotted text (the last one when it has several).
std::optional<std::string> ipAddress();
// The public address from the lookup page; "127.0.0.1" when it cannot be fetched or read.
std::string publicIpAddress();
// The city from the lookup page.
std::optional<std::string> locationCity();
// One value of the lookup page's JSON object (from its first "{" to its last "}").
std::optional<std::string> valueFromLookupPage(const std::string& page, const std::string& key);

} // namespace NXDevice

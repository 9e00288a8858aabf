#pragma once

#include <string>

// The device's model code and system name, as the identity header of requests carries them.
namespace UIDeviceIdentifierAddition {
// The model code of the machine's hardware identifier ("1" for any identifier not in the table).
std::string machineType();
// The model code of one hardware identifier ("x86_64" gives "401").
std::string machineTypeForIdentifier(const std::string& identifier);
// "iOS" followed by the first dot-separated part of the system version ("iOS" when it has none).
std::string ostype();
std::string ostypeForSystemVersion(const std::string& systemVersion);
} // namespace UIDeviceIdentifierAddition

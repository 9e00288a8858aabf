#pragma once

#include <string>
#include <string_view>

// 32 lowercase hexadecimal digits of the MD5 digest of the bytes (OpenSSL EVP).
std::string md5Hex(std::string_view bytes);
// A fresh random UUID in its 36-character hyphenated form, lower case.
std::string randomUUIDString();
// Base64 of bytes, and back (nullopt-free: bad input decodes to what it can, empty on garbage).
std::string base64Encode(const std::string& bytes);
std::string base64Decode(const std::string& text);

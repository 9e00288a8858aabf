#pragma once

#include <string>

// Lowercase hexadecimal MD5 of a text (passwords travel to the server in this form) and of a file.
class MD5Tool {
public:
    // The digest of the text's UTF-8 bytes up to the first zero byte.
    static std::string md5(const std::string& text);
    // The digest of a file's bytes; "ERROR GETTING FILE MD5" when it cannot be opened.
    static std::string md5FromData(const std::string& path);
};

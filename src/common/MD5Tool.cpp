#include "common/MD5Tool.h"

#include "Digest.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

std::string MD5Tool::md5(const std::string& text)
{
    return md5Hex(text.substr(0, text.find('\0')));
}

std::string MD5Tool::md5FromData(const std::string& path)
{
    // A folder opens on this system but has no bytes to read: it is no file either.
    std::error_code error;
    std::ifstream file(path, std::ios::binary);
    if (!file || std::filesystem::is_directory(path, error))
        return "ERROR GETTING FILE MD5";
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return md5Hex(bytes.str());
}

#include "common/MD5Tool.h"

#include "Digest.h"

#include <fstream>
#include <sstream>

std::string MD5Tool::md5(const std::string& text)
{
    return md5Hex(text.substr(0, text.find('\0')));
}

std::string MD5Tool::md5FromData(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "ERROR GETTING FILE MD5";
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return md5Hex(bytes.str());
}

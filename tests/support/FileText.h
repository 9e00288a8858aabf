#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The whole of a file (one of /proc's included); empty when it cannot be read.
inline std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

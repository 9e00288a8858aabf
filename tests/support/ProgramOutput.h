#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>

// Runs a shell command line to its end; its exit status (-1 when it did not exit) and what it
// printed on both outputs.
inline std::pair<int, std::string> runToEnd(const std::string& command)
{
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return {-1, {}};
    std::string output;
    std::array<char, 512> buffer{};
    while (const size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), read);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

#pragma once

#include "NSFileManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

// A private application home for one fuzzing process (in memory where the machine offers it), and
// a way to put the fuzzer's bytes into a file there.
namespace FuzzHome {

inline const std::string& home()
{
    static const std::string path = [] {
        const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string folder = base + "/travonix-fuzz-" + std::to_string(getpid());
        setenv("TRAVONIX_HOME", folder.c_str(), 1);
        NSFileManager::defaultManager().createDirectoryAtPath(folder);
        return folder;
    }();
    return path;
}

inline std::string writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    NSFileManager::defaultManager().createFileAtPath(path, std::string(reinterpret_cast<const char*>(data), size));
    return path;
}

} // namespace FuzzHome

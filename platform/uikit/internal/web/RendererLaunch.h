#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// How a page renderer program starts: its socket on descriptor 3 and its drawing area on 4, every
// other descriptor closed, in the folder "/", with only the environment it reads (the fonts' and
// the sanitizers' settings), so that it holds nothing of the application's.
class RendererLaunch {
public:
    // The started renderer's process (`--scripts` for a script context's), or -1 when it does not start.
    static pid_t spawn(const std::string& program, bool scripts, int socket, int drawingArea);
    // What of `environment` (NAME=value entries, null-terminated) a renderer is given.
    static std::vector<std::string> environmentFrom(char* const* environment);
};

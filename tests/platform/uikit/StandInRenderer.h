#pragma once

#include "NSFileManager.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

// A stand-in for the renderer program, started in its place while this lives: a shell script
// that talks on the renderer's socket (descriptor 3), then reads on. Its `next` reads the application's next
// message whole and leaves its id in $id as printf escapes, for an answer to echo ("...$id...").
class StandInRenderer {
public:
    explicit StandInRenderer(const std::string& script)
    {
        // A path of its own: a renderer kept idle from another stand-in is not taken for this one.
        static int made = 0;
        m_path = NSFileManager::temporaryDirectory() + "/stand-in-renderer-" + std::to_string(++made) + ".sh";
        std::ofstream(m_path) << R"(#!/bin/sh
next() {
  n=$(dd bs=4 count=1 iflag=fullblock <&3 2>/dev/null | od -An -tu4 | tr -d ' ')
  [ -n "$n" ] || exit 0
  id=$(dd bs=5 count=1 iflag=fullblock <&3 2>/dev/null | od -An -to1 -j1 | sed 's/ \{1,\}/\\/g')
  [ "$n" -gt 5 ] && dd bs=$((n - 5)) count=1 iflag=fullblock <&3 >/dev/null 2>&1
  return 0
}
)" << script << "\nexec cat <&3 >/dev/null\n";
        chmod(m_path.c_str(), 0755);
        setenv("TRAVONIX_RENDERER", m_path.c_str(), 1);
    }
    ~StandInRenderer() { unsetenv("TRAVONIX_RENDERER"); }
    StandInRenderer(const StandInRenderer&) = delete;
    StandInRenderer& operator=(const StandInRenderer&) = delete;

private:
    std::string m_path;
};

#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// How a page renderer program starts: its socket on descriptor 3 and its drawing area on 4, every
// other descriptor closed, in the folder "/", with only the environment it reads (the fonts' and
// the sanitizers' settings), so that it holds nothing of the application's.
//
// The renderer beside the executable is started once as a starter (`--starter`, see
// RendererStarter), prepared, and each renderer is forked from it: the fonts' set-up and the
// libraries' pages are then shared between renderers instead of made again by each. Any other
// program (one set by $TRAVONIX_RENDERER) is started afresh for each renderer. Called on one thread
// only (the renderers' starter thread).
class RendererLaunch {
public:
    // Where a renderer finds its socket and its drawing area.
    static constexpr int kRendererSocket = 3;
    static constexpr int kRendererDrawingArea = 4;
    // What the starter is asked to start: a renderer of pages and PDFs, or of a script context.
    static constexpr char kPagesRole = 'p';
    static constexpr char kScriptsRole = 's';

    struct Started {
        pid_t pid = -1;
        int pidfd = -1;     // a process descriptor of it, the caller's to close
        bool child = false; // a child of the application, to be reaped by it
    };
    // The started renderer (`scripts` for a script context's); pid -1 when it does not start.
    // `prepared`: forked from the starter of `program`, else started afresh.
    static Started start(const std::string& program, bool scripts, bool prepared, int socket, int drawingArea);
    // What of `environment` (NAME=value entries, null-terminated) a renderer is given.
    static std::vector<std::string> environmentFrom(char* const* environment);
};

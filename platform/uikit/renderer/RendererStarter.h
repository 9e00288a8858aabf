#pragma once

#include <functional>

// The renderer program started once and prepared (fonts, picture decoders): each renderer the
// application asks for on its control socket is forked from it, so that what the preparing made and
// the libraries' pages are shared with every renderer instead of made again by each.
//
// A request is one message of the control socket: a role byte (RendererLaunch::kPagesRole or
// kScriptsRole) with two descriptors, the renderer's socket and its drawing area. The answer is the
// new renderer's process id (int32_t, -1 when none was made), with a process descriptor of it
// (pidfd) when it was. The renderer gets the socket on descriptor 3 and the drawing area on 4, and
// nothing else open. Ended renderers are reaped by the system.
class RendererStarter {
public:
    // Serves the control socket `control` until the application closes it: the exit status. `run`
    // is a forked renderer's work (its exit status), given whether it runs scripts.
    static int serve(int control, const std::function<int(bool scripts)>& run);
};

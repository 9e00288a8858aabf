#pragma once

#include <functional>
#include <memory>
#include <thread>

// Watches a renderer's socket while the main thread is not reading it: when something arrives
// (or the renderer ends), `onReadable` is posted to the main queue, and the socket is watched
// again once it ran, so that what a renderer sends unasked is read on the main thread, on a turn
// of its own. It never reads the socket. Made and destroyed on the main thread, before the socket
// is closed.
class RendererSocketWatch {
public:
    RendererSocketWatch(int fd, std::function<void()> onReadable);
    ~RendererSocketWatch();
    RendererSocketWatch(const RendererSocketWatch&) = delete;
    RendererSocketWatch& operator=(const RendererSocketWatch&) = delete;

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

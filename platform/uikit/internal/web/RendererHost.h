#pragma once

#include "RendererMessage.h"
#include "RendererProcess.h"
#include "RendererWatcher.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>

typedef struct _cairo_surface cairo_surface_t;

// The application's side of one renderer, on the main run loop: requests are sent one at a time,
// in order, each under an id of its own, and answered by the renderer's message of the kind it
// names that echoes the id, handed to its reply on the main thread as it arrives
// (RendererWatcher). A message whose id is no longer open (an answer to a request already answered
// or given up on, from this renderer or the one it served before) or never was is dropped: it is
// never taken for another request's answer. The renderer's other messages (a page's content or a
// resource it asks for while it serves a request, a script's call, or one nobody asked for) go to
// onMessage. Each request has a budget of real time from when it is sent; a renderer past it, or
// past a time limit its client set (a script context, which matches its answers itself), gone, or
// sending what onMessage does not take, is killed: every reply still waiting gets nullopt, in
// order, after onFailure ran. Nothing here waits for the renderer. Main thread only.
class RendererHost : public RendererWatcher::Listener, public std::enable_shared_from_this<RendererHost> {
public:
    using Reply = std::function<void(std::optional<std::string> body)>;
    // A host for a renderer to serve a page, a PDF or (Role::Scripts) a script context: the idle
    // one (see RendererProcess), or the one being started, which requests wait for (their budgets
    // count from when they are sent); the next idle one is started at once. When none starts, the
    // host fails on a later turn.
    static std::shared_ptr<RendererHost> start(RendererProcess::Role role = RendererProcess::Role::Pages);
    RendererHost() = default;
    ~RendererHost() override;
    RendererHost(const RendererHost&) = delete;
    RendererHost& operator=(const RendererHost&) = delete;

    // Sends `frame` once the requests before it are answered; `reply` gets the body (kind first)
    // of the next message of `kind`. `budget` in milliseconds from the send; a request's deadline
    // is never before the floor (see setDeadlineFloor). An empty frame sends nothing: it waits for
    // the next message of `kind` (a renderer's first one), or, with kind 0, for the requests before.
    void request(std::string frame, RendererMessage::Kind kind, int64_t budget, Reply reply);
    // Sends at once (once started) what the renderer waits for (a resource it asked for, a call's answer).
    void send(std::string frame);
    // For a client that matches its answers itself (a script context): sends `frame` at once under
    // a new id, open until close(id); its answers go to onMessage.
    uint32_t sendOpen(std::string frame);
    void close(uint32_t id) { m_open.erase(id); }
    // No request's deadline falls before `deadline` (ms of CLOCK_MONOTONIC; 0 for no floor).
    void setDeadlineFloor(int64_t deadline) { m_floor = deadline; }
    // For a client that asks nothing through request(): the renderer is killed as a late one is
    // unless it is done `budget` milliseconds from now (negative: no limit). The limit replaces the
    // one before. Set while the renderer starts, it counts from when it has started.
    void setTimeLimit(int64_t budget);
    // Kills the renderer as a failure (see above).
    void fail(const std::string& why);
    bool failed() const { return !m_process && !m_waiting; }
    // Whether a request is waiting for its answer or to be sent.
    bool busy() const { return !m_queue.empty(); }
    // The renderer, in good order and with nothing asked, kept to serve the next page (once started).
    void giveBack();

    // 0 until started.
    pid_t pid() const { return m_process ? m_process->pid() : 0; }
    // The drawing area (see RendererProcess::drawing); nullptr once failed.
    const unsigned char* drawing() const { return m_process ? m_process->drawing() : nullptr; }
    // The drawing area's `width` x `height` pixels (rows of four bytes a pixel, packed) from
    // `offset` on, shown where they lie: an image surface over them, which keeps the area mapped
    // while it lasts. Its pixels are the renderer's to change (see RendererProcess::drawing).
    // nullptr when they do not fit in the area, or the renderer is gone.
    cairo_surface_t* drawingSurface(size_t offset, uint32_t width, uint32_t height) const;

    // A message of the renderer's own: false when it does not add up (the renderer is then killed).
    std::function<bool(RendererMessage::Reader& in, const std::string& body)> onMessage;
    std::function<void()> onFailure;

    void received(std::string body) override;
    void ended() override;
    void expired(uint64_t serial) override;

private:
    struct Pending {
        std::string frame;
        RendererMessage::Kind kind;
        int64_t budget;
        Reply reply;
        uint32_t id = 0; // once sent
    };
    void arrived(std::unique_ptr<RendererProcess> process);
    void failNow();
    uint32_t open(std::string& frame);
    void sendNext();
    void watch();

    std::unique_ptr<RendererProcess> m_process;
    RendererWatcher::Id m_watch = 0;
    std::deque<Pending> m_queue; // the front one is sent
    bool m_sent = false;         // the front one was sent
    uint64_t m_serial = 0;
    int64_t m_floor = 0;
    bool m_waiting = true;            // for the renderer to start
    std::deque<std::string> m_unsent; // frames sent while it starts
    bool m_limited = false;           // a time limit is set
    int64_t m_limit = -1;             // its budget
    std::set<uint32_t> m_open;        // ids sent and not yet answered
};

#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The one thread that reads and writes every renderer's socket, so that the main thread never
// waits on one: whole frames that arrive, a socket that ends or sends a length past
// RendererMessage::kMaxBytes, and a deadline that passes are posted to the main queue, to the
// socket's listener (held weakly). Frames handed to write() are sent as the socket takes them.
// Deadlines are of CLOCK_MONOTONIC (RendererMessage::nowMilliseconds), since renderers run in real
// time even when a test moves the run loop's clock by hand. Any thread.
class RendererWatcher {
public:
    // Called on the main thread.
    class Listener {
    public:
        virtual ~Listener() = default;
        // A frame's body (kind first).
        virtual void received(std::string body) = 0;
        // The socket ended, failed or sent a length past the bound; nothing more comes.
        virtual void ended() = 0;
        // The deadline set with `serial` passed.
        virtual void expired(uint64_t serial) = 0;
    };
    using Id = uint64_t;

    static RendererWatcher& shared();

    // Watches a copy of `fd` (the copy is closed once unwatched).
    Id watch(int fd, std::weak_ptr<Listener> listener);
    // Nothing more of the socket is read, written or posted.
    void unwatch(Id id);
    void write(Id id, std::string frame);
    // `deadline` in milliseconds of CLOCK_MONOTONIC, negative for none.
    void setDeadline(Id id, int64_t deadline, uint64_t serial);

private:
    RendererWatcher();
    struct State;
    void run();
    std::shared_ptr<State> m_state;
};

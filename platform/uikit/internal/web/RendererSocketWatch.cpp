/*
 * A thread polls the socket and posts the callback to the main queue when it has something, then
 * blocks until that callback has run, so at most one is outstanding. Thread, posted blocks and
 * watch share the state, which lives until the last of them lets go.
 */
#include "RendererSocketWatch.h"

#include "Dispatch.h"

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>

struct RendererSocketWatch::State {
    std::mutex mutex;
    std::condition_variable handled;
    bool posted = false; // onReadable is on the main queue and has not run yet
    bool stopping = false;
    int wake[2] = {-1, -1}; // ends the thread's wait on the socket
};

RendererSocketWatch::RendererSocketWatch(int fd, std::function<void()> onReadable) : m_state(std::make_shared<State>())
{
    if (pipe2(m_state->wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_thread = std::thread([fd, state = m_state, onReadable = std::move(onReadable)] {
        while (true) {
            pollfd watched[2] = {{fd, POLLIN, 0}, {state->wake[0], POLLIN, 0}};
            if (poll(watched, 2, -1) < 0 && errno != EINTR)
                return;
            std::unique_lock lock(state->mutex);
            if (state->stopping)
                return;
            // A signal leaves both results at zero, so the thread simply polls again.
            if (!(watched[0].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            // Set before the block is queued and under the lock, so the block cannot clear it
            // first.
            state->posted = true;
            dispatch_async(dispatch_get_main_queue(), [state, onReadable] {
                onReadable();
                std::lock_guard done(state->mutex);
                state->posted = false;
                state->handled.notify_all();
            });
            // A main loop reset between tests drops the block: stopping ends the wait then.
            state->handled.wait(lock, [&] { return !state->posted || state->stopping; });
            if (state->stopping)
                return;
        }
    });
}

RendererSocketWatch::~RendererSocketWatch()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
        m_state->handled.notify_all();
    }
    // The flag alone cannot end a poll without a timeout; the byte does. The pipe is closed only
    // after the join, since the thread polls it until then.
    if (m_state->wake[1] >= 0) {
        const char byte = 0;
        (void)!write(m_state->wake[1], &byte, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
    for (int end : m_state->wake) {
        if (end >= 0)
            close(end);
    }
}

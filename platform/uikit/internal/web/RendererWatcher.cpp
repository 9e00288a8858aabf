/*
 * One detached thread serves all watched sockets: it sends queued bytes, cuts what arrives into
 * frames and keeps a deadline for each entry. Callers only change the table under the mutex and
 * poke the thread, which takes up the change on its next round. Each round builds the poll list
 * under the lock, polls without it, then handles the results under it again. What happened is
 * gathered as closures and posted to the main run loop, where a listener is called only if it
 * still exists.
 */
#include "RendererWatcher.h"

#include "NSRunLoop.h"
#include "RendererMessage.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// An ended entry is no longer polled or written to, but stays in the table with its deadline until
// it is unwatched. A removed one waits for the thread to close its descriptor.
struct Watched {
    int fd = -1;
    std::weak_ptr<RendererWatcher::Listener> listener;
    std::string in;   // bytes read, not yet a whole frame
    std::string out;  // bytes to write
    size_t outAt = 0; // of `out`, those written
    int64_t deadline = -1;
    uint64_t serial = 0;
    bool ended = false;
    bool removed = false;
};

} // namespace

struct RendererWatcher::State {
    std::mutex mutex;
    std::map<Id, Watched> watched;
    Id nextId = 1;
    int wake = -1;

    // Adds to the eventfd's counter, so several pokes before the thread wakes cost it a single
    // round.
    void poke() const
    {
        const uint64_t one = 1;
        while (::write(wake, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
};

RendererWatcher& RendererWatcher::shared()
{
    static RendererWatcher* watcher = new RendererWatcher(); // lives for the process
    return *watcher;
}

RendererWatcher::RendererWatcher() : m_state(std::make_shared<State>())
{
    m_state->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::thread([this] { run(); }).detach();
}

RendererWatcher::Id RendererWatcher::watch(int fd, std::weak_ptr<Listener> listener)
{
    Watched entry;
    // The entry has a duplicate of its own, so the caller may close its descriptor without the
    // thread polling a closed or reused number.
    entry.fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    entry.listener = std::move(listener);
    entry.ended = entry.fd < 0;
    std::lock_guard lock(m_state->mutex);
    const Id id = m_state->nextId++;
    m_state->watched.emplace(id, std::move(entry));
    m_state->poke();
    return id;
}

void RendererWatcher::unwatch(Id id)
{
    std::lock_guard lock(m_state->mutex);
    // Only marked here: the thread may be polling this descriptor right now, so it closes it
    // itself at the start of its next round.
    if (auto it = m_state->watched.find(id); it != m_state->watched.end())
        it->second.removed = true;
    m_state->poke();
}

void RendererWatcher::write(Id id, std::string frame)
{
    std::lock_guard lock(m_state->mutex);
    auto it = m_state->watched.find(id);
    if (it == m_state->watched.end() || it->second.removed || it->second.ended)
        return;
    Watched& entry = it->second;
    if (entry.outAt == entry.out.size()) {
        entry.out = std::move(frame);
        entry.outAt = 0;
    } else {
        // Drops the part already sent before appending: with 100 bytes queued and 60 sent, a frame
        // of 30 leaves 70 to send from position 0.
        entry.out.erase(0, entry.outAt);
        entry.outAt = 0;
        entry.out += frame;
    }
    m_state->poke();
}

// Replaces the entry's previous deadline; a negative one cancels it. The time is on the clock of
// RendererMessage::nowMilliseconds, and the serial comes back with the expiry to tell which
// deadline it was. The poke makes the thread work out its timeout again.
void RendererWatcher::setDeadline(Id id, int64_t deadline, uint64_t serial)
{
    std::lock_guard lock(m_state->mutex);
    if (auto it = m_state->watched.find(id); it != m_state->watched.end()) {
        it->second.deadline = deadline;
        it->second.serial = serial;
    }
    m_state->poke();
}

void RendererWatcher::run()
{
    using Post = std::function<void(Listener&)>;
    std::vector<pollfd> polled;
    std::vector<Id> ids;
    std::vector<std::pair<std::weak_ptr<Listener>, Post>> posts;
    std::vector<char> chunk(size_t{1} << 16);
    while (true) {
        int timeout = -1;
        // Slot 0 is the wake descriptor, with a filler id, so that both vectors share their
        // indices; real ids start at 1.
        polled.assign(1, pollfd{m_state->wake, POLLIN, 0});
        ids.assign(1, 0);
        {
            std::lock_guard lock(m_state->mutex);
            const int64_t now = RendererMessage::nowMilliseconds();
            for (auto it = m_state->watched.begin(); it != m_state->watched.end();) {
                Watched& entry = it->second;
                if (entry.removed) {
                    if (entry.fd >= 0)
                        close(entry.fd);
                    it = m_state->watched.erase(it);
                    continue;
                }
                if (entry.deadline >= 0) {
                    // The nearest deadline sets the timeout: at 1000, deadlines of 1250 and 1100
                    // give 250, then 100. One already past gives 0, so poll returns at once.
                    const int64_t left = std::max<int64_t>(0, entry.deadline - now);
                    timeout = timeout < 0 ? int(left) : std::min(timeout, int(left));
                }
                // An ended socket would be reported ready on every poll and keep the thread
                // spinning.
                if (!entry.ended) {
                    const short events = POLLIN | (entry.outAt < entry.out.size() ? POLLOUT : 0);
                    polled.push_back(pollfd{entry.fd, events, 0});
                    ids.push_back(it->first);
                }
                ++it;
            }
        }
        // Polled without the lock, so callers never wait for a quiet socket.
        const int ready = poll(polled.data(), polled.size(), timeout);
        if (ready < 0 && errno != EINTR)
            continue;
        if (polled[0].revents) {
            uint64_t count = 0;
            // Reading resets the counter; otherwise every later poll would return at once.
            while (read(m_state->wake, &count, sizeof count) < 0 && errno == EINTR) {
            }
        }
        {
            std::lock_guard lock(m_state->mutex);
            for (size_t i = 1; i < polled.size(); ++i) {
                // Looked up again by id, since the entry may have been marked removed during the
                // poll.
                auto it = m_state->watched.find(ids[i]);
                if (it == m_state->watched.end() || it->second.removed || !polled[i].revents)
                    continue;
                Watched& entry = it->second;
                const auto end = [&] {
                    entry.ended = true;
                    posts.emplace_back(entry.listener, [](Listener& l) { l.ended(); });
                };
                if (polled[i].revents & POLLOUT) {
                    const ssize_t put = ::send(entry.fd, entry.out.data() + entry.outAt, entry.out.size() - entry.outAt,
                                               MSG_DONTWAIT | MSG_NOSIGNAL);
                    // A short write keeps the rest queued, and POLLOUT is asked for again next
                    // round.
                    if (put > 0) {
                        entry.outAt += size_t(put);
                        if (entry.outAt == entry.out.size()) {
                            entry.out.clear();
                            entry.outAt = 0;
                        }
                    } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
                        end();
                        continue;
                    }
                }
                // A hangup or error also goes through recv, so bytes sent before the other end
                // closed are still read; the end shows later as 0 or an error.
                if (!(polled[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                // What is there now, at most a chunk: the other sockets get their turn.
                const ssize_t got = recv(entry.fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
                if (got < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                if (got <= 0) {
                    end();
                    continue;
                }
                entry.in.append(chunk.data(), size_t(got));
                size_t at = 0;
                // A frame is 4 bytes of length, then the body. With 23 bytes holding a body of 10
                // and the first 5 of a body of 20, the first is posted, `at` becomes 14, and 9
                // bytes stay for the next read.
                while (entry.in.size() - at >= 4) {
                    const auto length =
                        RendererMessage::bodyLength(reinterpret_cast<const unsigned char*>(entry.in.data() + at));
                    // Without a valid length the next frame's start cannot be found, so the
                    // connection counts as ended.
                    if (!length) {
                        end();
                        break;
                    }
                    if (entry.in.size() - at - 4 < *length)
                        break;
                    std::string body = entry.in.substr(at + 4, *length);
                    at += 4 + *length;
                    posts.emplace_back(entry.listener,
                                       [body = std::move(body)](Listener& l) mutable { l.received(std::move(body)); });
                }
                if (entry.ended)
                    entry.in.clear();
                else
                    entry.in.erase(0, at);
            }
            const int64_t now = RendererMessage::nowMilliseconds();
            for (auto& [id, entry] : m_state->watched) {
                if (!entry.removed && entry.deadline >= 0 && entry.deadline <= now) {
                    // Cleared so that a deadline expires once.
                    entry.deadline = -1;
                    posts.emplace_back(entry.listener, [serial = entry.serial](Listener& l) { l.expired(serial); });
                }
            }
        }
        // Posted after the lock is released, in the order gathered, so a round's frames go ahead
        // of its expiries.
        for (auto& posted : posts) {
            NSRunLoop::mainRunLoop().post([listener = posted.first, post = std::move(posted.second)] {
                if (auto alive = listener.lock())
                    post(*alive);
            });
        }
        posts.clear();
    }
}

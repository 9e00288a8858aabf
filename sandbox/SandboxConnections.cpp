#include "SandboxConnections.h"

#include <algorithm>
#include <cerrno>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// The HTTP library serves a socket only from its own accept loop, which listens with a backlog of
// 5, holds a thread for each kept-alive connection and wakes every few milliseconds while it waits
// for the next request. Its function that reads, routes and answers one request is reached here
// through the one access rule that explicit instantiation allows, so that accepting, waiting and the
// pool are ours while requests are parsed and routed by the library.
using ServeRequest = bool (httplib::Server::*)(httplib::Stream&, bool, bool&,
                                               const std::function<void(httplib::Request&)>&);
ServeRequest serveRequestMember();
template <ServeRequest Member> struct ServeRequestAccess {
    friend ServeRequest serveRequestMember() { return Member; }
};
template struct ServeRequestAccess<&httplib::Server::process_request>;

constexpr size_t kFirstWorkers = 4;

// The numeric text of a peer's address ("127.0.0.1", "::1").
std::string addressText(const sockaddr_storage& peer)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (peer.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(peer).sin_addr, text, sizeof text);
    else if (peer.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr, text, sizeof text);
    return text;
}

// The connection the current worker thread serves.
thread_local void* t_servedConnection = nullptr;

// Tags of the set's own descriptors; a connection's tag is its id.
constexpr uint64_t kListenTag = 1;
constexpr uint64_t kStopTag = 2;
constexpr uint64_t kTimerTag = 3;

} // namespace

SandboxConnections::SandboxConnections(httplib::Server& server, Settings settings,
                                       httplib::Server::HandlerWithResponse preRouting)
    : m_server(server), m_settings(settings)
{
    m_server.set_socket_options([this](socket_t socket) {
        m_listenSocket = socket;
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // The headers are in once routing starts: from here the handler may take as long as it needs.
    m_server.set_pre_routing_handler([this, preRouting = std::move(preRouting)](const httplib::Request& request,
                                                                                httplib::Response& response) {
        auto* connection = static_cast<Connection*>(t_servedConnection);
        if (connection)
            connection->handling = true;
        const auto handled = preRouting ? preRouting(request, response) : httplib::Server::HandlerResponse::Unhandled;
        // An answer given before the body was read ends the connection: what follows on it is
        // that body, not a request.
        if (connection && handled == httplib::Server::HandlerResponse::Handled &&
            response.get_header_value("Connection") == "close")
            connection->closeAfterReply = true;
        return handled;
    });
}

SandboxConnections::~SandboxConnections()
{
    stop();
    if (m_listenSocket >= 0)
        ::close(m_listenSocket);
}

int SandboxConnections::bind(const std::string& host, int port)
{
    if (port == 0)
        port = m_server.bind_to_any_port(host);
    else if (!m_server.bind_to_port(host, port))
        port = -1;
    if (port <= 0 || m_listenSocket < 0)
        return -1;
    return listenOn(port);
}

int SandboxConnections::adopt(int listeningSocket)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    int listening = 0;
    socklen_t flagLength = sizeof listening;
    if (m_listenSocket >= 0 || listeningSocket < 0 ||
        ::getsockname(listeningSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.sin_family != AF_INET || address.sin_port == 0 ||
        ::getsockopt(listeningSocket, SOL_SOCKET, SO_ACCEPTCONN, &listening, &flagLength) != 0 || !listening)
        return -1;
    m_listenSocket = listeningSocket;
    return listenOn(ntohs(address.sin_port));
}

int SandboxConnections::listenOn(int port)
{
    // Listening again only deepens the queue of connections waiting to be accepted.
    ::listen(m_listenSocket, m_settings.backlog);
    ::fcntl(m_listenSocket, F_SETFL, ::fcntl(m_listenSocket, F_GETFL) | O_NONBLOCK);
    return port;
}

void SandboxConnections::start()
{
    if (m_running || m_listenSocket < 0)
        return;
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_stopEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_scanTimer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    epoll_event listening{EPOLLIN | EPOLLONESHOT, {.u64 = kListenTag}};
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listenSocket, &listening);
    epoll_event stopping{EPOLLIN | EPOLLONESHOT, {.u64 = kStopTag}};
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_stopEvent, &stopping);
    epoll_event timer{EPOLLIN | EPOLLONESHOT, {.u64 = kTimerTag}};
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_scanTimer, &timer);
    m_running = true;
    m_stopping = false;
    m_accepting = true;
    // A few workers at first; more start while every one is busy, up to the limit.
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < std::min<size_t>(kFirstWorkers, m_settings.threads); ++i)
        startWorker();
}

void SandboxConnections::startWorker()
{
    m_workers.emplace_back([this] { workerLoop(); });
}

bool SandboxConnections::endIdleWorker()
{
    if (m_stopping || m_workers.size() <= kFirstWorkers || m_busy >= m_workers.size() - 1)
        return false;
    const auto self = std::find_if(m_workers.begin(), m_workers.end(), [](const std::thread& worker) {
        return worker.get_id() == std::this_thread::get_id();
    });
    if (self == m_workers.end())
        return false;
    m_ended.push_back(std::move(*self));
    m_workers.erase(self);
    return true;
}

void SandboxConnections::joinEndedWorkers()
{
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(m_mutex);
        ended.swap(m_ended);
    }
    for (auto& worker : ended)
        worker.join();
}

size_t SandboxConnections::workerCount() const
{
    std::lock_guard lock(m_mutex);
    return m_workers.size();
}

void SandboxConnections::stop()
{
    if (!m_running)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // A request being read or answered ends at once; its worker closes the connection.
        for (auto& [key, connection] : m_connections)
            if (connection->busy)
                ::shutdown(connection->socket, SHUT_RDWR);
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_stopEvent, &one, sizeof(one));
    // No worker starts or ends once stopping: the running ones are joined here, with those ended before.
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        workers.swap(m_workers);
    }
    for (auto& worker : workers)
        worker.join();
    joinEndedWorkers();
    {
        std::lock_guard lock(m_mutex);
        while (!m_connections.empty())
            close(m_connections.begin()->second.get());
        m_nextScan.reset();
        m_busy = 0;
    }
    ::close(m_epoll);
    ::close(m_stopEvent);
    ::close(m_scanTimer);
    m_epoll = m_stopEvent = m_scanTimer = -1;
    ::close(m_listenSocket);
    m_listenSocket = -1;
    m_running = false;
}

size_t SandboxConnections::mostBodyFor(std::string_view path) const
{
    return !m_settings.largeBodyPath.empty() && path == m_settings.largeBodyPath ? m_settings.mostLargeBody
                                                                                 : m_settings.mostBufferedBody;
}

bool SandboxConnections::holdsRequest(const Connection& connection) const
{
    return connection.stream.holdsRequest([this](std::string_view path) { return mostBodyFor(path); });
}

bool SandboxConnections::countBuffered(Connection& connection)
{
    auto& share = m_addresses[connection.address];
    const size_t buffered = connection.stream.bufferedBytes();
    share.bytes = share.bytes - connection.counted + buffered;
    connection.counted = buffered;
    return share.bytes <= m_settings.mostBytesPerAddress;
}

void SandboxConnections::uncountBuffered(Connection& connection)
{
    m_addresses[connection.address].bytes -= connection.counted;
    connection.counted = 0;
}

size_t SandboxConnections::expiredConnections() const
{
    std::lock_guard lock(m_mutex);
    return m_expired;
}

void SandboxConnections::rearm(int descriptor, uint64_t tag, uint32_t events) const
{
    epoll_event watched{events | EPOLLONESHOT, {.u64 = tag}};
    ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, descriptor, &watched);
}

void SandboxConnections::workerLoop()
{
    while (true) {
        epoll_event event{};
        const int count = ::epoll_wait(m_epoll, &event, 1, static_cast<int>(m_settings.idleWorkerTimeout.count()));
        if (count == 0) {
            {
                std::lock_guard lock(m_mutex);
                if (endIdleWorker())
                    return;
            }
            joinEndedWorkers();
            continue;
        }
        if (count < 0)
            continue; // interrupted
        const uint64_t tag = event.data.u64;
        if (tag == kStopTag) {
            rearm(m_stopEvent, kStopTag, EPOLLIN); // wakes the next worker
            return;
        }
        std::unique_lock lock(m_mutex);
        if (tag == kListenTag) {
            acceptWaiting();
            if (m_accepting)
                rearm(m_listenSocket, kListenTag, EPOLLIN);
        } else if (tag == kTimerTag) {
            uint64_t expirations = 0;
            [[maybe_unused]] const ssize_t got = ::read(m_scanTimer, &expirations, sizeof(expirations));
            expireDue(std::chrono::steady_clock::now());
            rearm(m_scanTimer, kTimerTag, EPOLLIN);
        } else {
            // Closed by a deadline scan since the event came: nothing to do.
            auto found = m_connections.find(tag);
            if (found == m_connections.end())
                continue;
            Connection* connection = found->second.get();
            // Closed by the client while idle: nothing more to read.
            const bool gone =
                (event.events & (EPOLLHUP | EPOLLERR)) || ((event.events & EPOLLRDHUP) && !(event.events & EPOLLIN));
            if (gone || connection->expired) {
                close(connection);
                continue;
            }
            // Take what arrived, outside the lock: the connection is this worker's alone while busy
            // (a deadline scan only shuts a busy connection down, and marks it expired). A request
            // not yet whole waits in the set, holding no worker, unless its address has more waiting
            // than its share.
            connection->busy = true;
            lock.unlock();
            const auto filled = connection->stream.fill();
            const bool whole = holdsRequest(*connection);
            lock.lock();
            connection->busy = false;
            if (connection->expired) {
                close(connection);
                continue;
            }
            if (!whole && (filled != SandboxConnectionsStream::Fill::More || !countBuffered(*connection))) {
                close(connection);
                continue;
            }
            if (!whole) {
                rearm(connection->socket, connection->id, EPOLLIN | EPOLLRDHUP);
                continue;
            }
            uncountBuffered(*connection);
            if (filled != SandboxConnectionsStream::Fill::More)
                connection->closeAfterReply = true; // the client sends no more
            takeConnection(connection);
            lock.unlock();
            joinEndedWorkers();
            serve(connection);
        }
    }
}

void SandboxConnections::takeConnection(Connection* connection)
{
    connection->busy = true;
    if (++m_busy == m_workers.size() && m_workers.size() < m_settings.threads && !m_stopping)
        startWorker();
}

void SandboxConnections::serve(Connection* connection)
{
    while (true) {
        const bool keep = serveOne(*connection);
        std::lock_guard lock(m_mutex);
        if (!keep || connection->expired || m_stopping) {
            --m_busy;
            close(connection);
            return;
        }
        restartDeadline(*connection);
        if (holdsRequest(*connection))
            continue; // the next request is here already
        --m_busy;
        connection->busy = false;
        rearm(connection->socket, connection->id, EPOLLIN | EPOLLRDHUP);
        return;
    }
}

bool SandboxConnections::serveOne(Connection& connection)
{
    const bool last = ++connection.served >= m_settings.keepAliveRequests;
    bool closed = false;
    // Reading the rest of a long body, handling and writing the answer end by this deadline.
    connection.stream.setDeadline(std::chrono::steady_clock::now() + m_settings.headerDeadline);
    t_servedConnection = &connection;
    const bool served = (m_server.*serveRequestMember())(connection.stream, last, closed, nullptr);
    t_servedConnection = nullptr;
    return served && !closed && !last && !connection.closeAfterReply;
}

void SandboxConnections::acceptWaiting()
{
    while (m_connections.size() < m_settings.maxConnections) {
        sockaddr_storage peer{};
        socklen_t peerLength = sizeof peer;
        const int socket = ::accept4(m_listenSocket, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
        if (socket < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // Out of descriptors: accepting pauses until a connection closes or the next scan.
            if (!m_nextScan)
                scheduleScan(std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
            break;
        }
        // An address that holds its share of the connections gets no more: it cannot crowd out others.
        std::string address = addressText(peer);
        auto& share = m_addresses[address];
        if (share.connections >= m_settings.maxConnectionsPerAddress) {
            ::close(socket);
            continue;
        }
        ++share.connections;
        int yes = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        const uint64_t id = m_nextId++;
        auto connection = std::make_unique<Connection>(id, socket, std::move(address), m_settings);
        restartDeadline(*connection);
        m_connections.emplace(id, std::move(connection));
        epoll_event watched{EPOLLIN | EPOLLRDHUP | EPOLLONESHOT, {.u64 = id}};
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, socket, &watched);
    }
    // Full: the listening socket stays out of the set until a connection closes; the rest wait in
    // the backlog.
    m_accepting = false;
}

void SandboxConnections::resumeAccepting()
{
    if (m_accepting || m_stopping || m_connections.size() >= m_settings.maxConnections)
        return;
    m_accepting = true;
    rearm(m_listenSocket, kListenTag, EPOLLIN);
}

void SandboxConnections::close(Connection* connection)
{
    auto it = m_connections.find(connection->id);
    if (it == m_connections.end())
        return;
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection->socket, nullptr);
    ::shutdown(connection->socket, SHUT_RDWR);
    ::close(connection->socket);
    auto share = m_addresses.find(connection->address);
    share->second.bytes -= connection->counted;
    if (--share->second.connections == 0)
        m_addresses.erase(share);
    m_connections.erase(it);
    resumeAccepting();
}

void SandboxConnections::scheduleScan(std::chrono::steady_clock::time_point when)
{
    m_nextScan = when;
    const auto since = when.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    itimerspec at{};
    at.it_value.tv_sec = seconds.count();
    at.it_value.tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count();
    if (at.it_value.tv_sec == 0 && at.it_value.tv_nsec == 0)
        at.it_value.tv_nsec = 1; // zero would disarm it
    ::timerfd_settime(m_scanTimer, TFD_TIMER_ABSTIME, &at, nullptr);
}

void SandboxConnections::restartDeadline(Connection& connection)
{
    connection.handling = false;
    connection.deadline = std::chrono::steady_clock::now() + m_settings.headerDeadline;
    if (!m_nextScan)
        scheduleScan(connection.deadline);
}

void SandboxConnections::expireDue(std::chrono::steady_clock::time_point now)
{
    m_nextScan.reset();
    std::optional<std::chrono::steady_clock::time_point> next;
    std::vector<Connection*> idleExpired;
    for (auto& [key, connection] : m_connections) {
        if (connection->handling || connection->expired)
            continue;
        if (now < connection->deadline) {
            next = next ? std::min(*next, connection->deadline) : connection->deadline;
            continue;
        }
        connection->expired = true;
        ++m_expired;
        if (connection->busy)
            ::shutdown(connection->socket, SHUT_RDWR); // its worker sees the end and closes it
        else
            idleExpired.push_back(connection.get());
    }
    for (Connection* connection : idleExpired)
        close(connection);
    resumeAccepting();
    // Deadlines close together are checked in one scan.
    const auto grain =
        std::clamp(m_settings.headerDeadline / 10, std::chrono::milliseconds(5), std::chrono::milliseconds(100));
    if (next)
        scheduleScan(std::max(*next, now + grain));
}

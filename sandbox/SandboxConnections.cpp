#include "SandboxConnections.h"

#include <algorithm>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The HTTP library serves an accepted socket only from its own accept loop, which listens with a
// backlog of 5 and hides each socket from its thread pool. Its serving function is reached here
// through the one access rule that explicit instantiation allows, so that the accept loop, the
// pool and the deadline are ours while requests are parsed and routed by the library.
using ServeSocket = bool (httplib::Server::*)(socket_t);
ServeSocket serveSocketMember();
template <ServeSocket Member> struct ServeSocketAccess {
    friend ServeSocket serveSocketMember() { return Member; }
};
template struct ServeSocketAccess<&httplib::Server::process_and_close_socket>;

constexpr size_t kFirstWorkers = 4;

// The connection the current worker thread serves.
thread_local void* t_connection = nullptr;

} // namespace

SandboxConnections::SandboxConnections(httplib::Server& server, Settings settings,
                                       httplib::Server::HandlerWithResponse preRouting)
    : m_server(server), m_settings(settings)
{
    const auto read = m_settings.readTimeout;
    m_server.set_read_timeout(read.count() / 1000, (read.count() % 1000) * 1000);
    m_server.set_keep_alive_max_count(m_settings.keepAliveRequests);
    m_server.set_keep_alive_timeout(
        std::max<time_t>(1, std::chrono::duration_cast<std::chrono::seconds>(m_settings.headerDeadline).count()));
    m_server.set_socket_options([this](socket_t socket) {
        m_listenSocket = socket;
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // The headers are in once routing starts; the deadline starts again after each reply.
    m_server.set_pre_routing_handler(
        [this, preRouting = std::move(preRouting)](const httplib::Request& request, httplib::Response& response) {
            if (auto* connection = static_cast<Connection*>(t_connection)) {
                std::lock_guard lock(m_mutex);
                connection->handling = true;
            }
            return preRouting ? preRouting(request, response) : httplib::Server::HandlerResponse::Unhandled;
        });
    m_server.set_logger([this](const httplib::Request&, const httplib::Response&) {
        if (auto* connection = static_cast<Connection*>(t_connection)) {
            std::lock_guard lock(m_mutex);
            connection->handling = false;
            connection->deadline = std::chrono::steady_clock::now() + m_settings.headerDeadline;
        }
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
    // Listening again only deepens the queue of connections waiting to be accepted.
    ::listen(m_listenSocket, m_settings.backlog);
    return port;
}

void SandboxConnections::start()
{
    if (m_running || m_listenSocket < 0)
        return;
    m_running = true;
    m_stopping = false;
    // A few workers at first; the acceptor adds more as connections wait, up to the limit.
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < std::min<size_t>(kFirstWorkers, m_settings.threads); ++i) {
        ++m_idle;
        m_workers.emplace_back([this] { workerLoop(); });
    }
    m_watchdog = std::thread([this] { watchLoop(); });
    m_acceptor = std::thread([this] { acceptLoop(); });
}

void SandboxConnections::stop()
{
    if (!m_running)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (int socket : m_queue)
            ::close(socket);
        m_queue.clear();
        for (auto& [key, connection] : m_connections)
            ::shutdown(connection->watch, SHUT_RDWR);
    }
    m_work.notify_all();
    m_watch.notify_all();
    m_acceptor.join();
    for (auto& worker : m_workers)
        worker.join();
    m_workers.clear();
    m_watchdog.join();
    ::close(m_listenSocket);
    m_listenSocket = -1;
    m_running = false;
}

size_t SandboxConnections::expiredConnections() const
{
    std::lock_guard lock(m_mutex);
    return m_expired;
}

void SandboxConnections::acceptLoop()
{
    while (true) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
        }
        pollfd listening{m_listenSocket, POLLIN, 0};
        if (::poll(&listening, 1, 50) <= 0)
            continue;
        const int socket = ::accept4(m_listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        int yes = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            ::close(socket);
            return;
        }
        m_queue.push_back(socket);
        if (m_queue.size() > m_idle && m_workers.size() < m_settings.threads) {
            ++m_idle; // counted from its start, so that one waiting socket starts one worker
            m_workers.emplace_back([this] { workerLoop(); });
        }
        m_work.notify_one();
    }
}

void SandboxConnections::workerLoop()
{
    while (true) {
        int socket = -1;
        {
            std::unique_lock lock(m_mutex);
            m_work.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            --m_idle;
            socket = m_queue.front();
            m_queue.pop_front();
        }
        serve(socket);
        std::lock_guard lock(m_mutex);
        ++m_idle;
    }
}

void SandboxConnections::serve(int socket)
{
    Connection connection;
    connection.watch = ::dup(socket);
    connection.deadline = std::chrono::steady_clock::now() + m_settings.headerDeadline;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            ::close(socket);
            ::close(connection.watch);
            return;
        }
        m_connections[&connection] = &connection;
    }
    t_connection = &connection;
    (m_server.*serveSocketMember())(socket); // closes `socket`
    t_connection = nullptr;
    std::lock_guard lock(m_mutex);
    m_connections.erase(&connection);
    ::close(connection.watch);
}

void SandboxConnections::watchLoop()
{
    const auto tick =
        std::clamp(m_settings.headerDeadline / 10, std::chrono::milliseconds(5), std::chrono::milliseconds(100));
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        m_watch.wait_for(lock, tick);
        const auto now = std::chrono::steady_clock::now();
        for (auto& [key, connection] : m_connections) {
            if (!connection->handling && !connection->expired && now >= connection->deadline) {
                connection->expired = true;
                ++m_expired;
                ::shutdown(connection->watch, SHUT_RDWR);
            }
        }
    }
}

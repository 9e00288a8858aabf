/*
 * Serves HTTP on libmicrohttpd's polling threads and turns the library's callbacks into calls of
 * the given handlers. A connection's state is made when it starts, found again through the
 * library's socket context, and dropped when it closes. In between, the library calls back for the
 * headers, for each piece of the body, and once more when the request is whole. A reply that must
 * wait suspends the connection and is finished on a further call. The connection table, deadlines
 * and byte counts are shared with a scanning thread under one mutex. A socket must be bound or
 * adopted before starting.
 */
#include "SandboxHTTP.h"

#include "SandboxHTTPMessages.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>

// What the server keeps of one connection, from its start to its close.
struct SandboxHTTP::Connection {
    // Stays -1 when the library gives no descriptor; the deadline scan then passes the connection
    // over.
    int socket = -1;
    std::string address; // the client's
    std::chrono::steady_clock::time_point deadline;
    // Written under the mutex because the deadline scan reads it. While it is set the deadline
    // does not apply, so a slow handler or a reply set aside costs the client nothing.
    bool handling = false; // its request has arrived whole and is being answered
    // Keeps the scan from shutting down and counting the same connection again before the library
    // has closed it.
    bool expired = false;
    std::string target; // of the request arriving now, as sent
    std::optional<httplib::Request> request;
    std::optional<httplib::Response> waiting;       // set aside until it may be finished
    std::function<void(httplib::Response&)> finish; // makes it final then
    // Follows the body's capacity, not its length. It is given back when the request completes or
    // the connection closes, so it also covers the time the request is being answered.
    size_t counted = 0;      // of its body's bytes, those counted against its address and the total
    // Makes closed() hand the socket to m_lingering.
    bool bodyUnread = false; // answered from its headers while a body was still to come
};

namespace {

// The numeric text of a peer's address ("127.0.0.1", "::1").
std::string addressText(const sockaddr* peer)
{
    // Zeroed, so a null peer or another address family gives an empty text; such peers then share
    // one entry in the per-address counts.
    char text[INET6_ADDRSTRLEN] = {};
    if (peer && peer->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(peer)->sin_addr, text, sizeof text);
    else if (peer && peer->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(peer)->sin6_addr, text, sizeof text);
    return text;
}

// The port a listening socket is bound to, or -1.
int boundPort(int socket)
{
    // Large enough for either family; the family field then tells which type to read the port
    // from.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

} // namespace

// The library's callbacks, handed to the server they were registered with.
struct SandboxHTTPCallbacks {
    static void connection(void* server, MHD_Connection* connection, void** context,
                           MHD_ConnectionNotificationCode code)
    {
        auto* self = static_cast<SandboxHTTP*>(server);
        if (code == MHD_CONNECTION_NOTIFY_STARTED)
            self->opened(connection, context);
        else
            self->closed(*context);
    }
    static void completed(void* server, MHD_Connection*, void** request, MHD_RequestTerminationCode)
    {
        if (*request)
            static_cast<SandboxHTTP*>(server)->completed(*static_cast<SandboxHTTP::Connection*>(*request));
    }
    static SandboxHTTP::Connection* state(MHD_Connection* connection)
    {
        // The socket context is the pointer opened() stored, and it lasts as long as the
        // connection, over several requests.
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<SandboxHTTP::Connection*>(info->socket_context) : nullptr;
    }
    // The target as sent, before the library decodes it: a NUL in it must stay seen.
    static void* target(void*, const char* target, MHD_Connection* connection)
    {
        if (auto* state = SandboxHTTPCallbacks::state(connection))
            state->target = target;
        // The library takes this result as the request's initial context pointer. Null is what
        // lets request() recognise the first call for a request.
        return nullptr;
    }
    static MHD_Result accept(void* server, const sockaddr* address, socklen_t)
    {
        return static_cast<SandboxHTTP*>(server)->admits(addressText(address)) ? MHD_YES : MHD_NO;
    }
    static MHD_Result request(void* server, MHD_Connection* connection, const char*, const char* method, const char*,
                              const char* upload, size_t* uploadSize, void** request)
    {
        auto* state = SandboxHTTPCallbacks::state(connection);
        if (!state)
            return MHD_NO;
        // The context is null only on the first call, made when the headers are in. Setting it
        // marks the later calls and gives completed() its connection.
        const bool first = *request == nullptr;
        *request = state;
        // A false answer becomes MHD_NO, on which the library closes the connection without a
        // reply.
        return static_cast<SandboxHTTP*>(server)->answer(connection, *state, method, upload, uploadSize, first)
                   ? MHD_YES
                   : MHD_NO;
    }
};

SandboxHTTP::SandboxHTTP(Settings settings, Handler serve, Refusal refuse)
    : m_settings(std::move(settings)), m_serve(std::move(serve)), m_refuse(std::move(refuse))
{
}

SandboxHTTP::~SandboxHTTP()
{
    stop();
    // Still held here only if the server was not started since the socket was taken; after a
    // successful start the library owns and closes it.
    if (m_listenSocket >= 0)
        ::close(m_listenSocket);
}

int SandboxHTTP::bind(const std::string& host, int port)
{
    if (m_listenSocket >= 0)
        return -1;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    // Tries the addresses in the resolver's order and keeps the first that both binds and listens;
    // a socket that fails either step is closed before the next try.
    for (addrinfo* at = found; at && m_listenSocket < 0; at = at->ai_next) {
        const int fd = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0)
            continue;
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, at->ai_addr, at->ai_addrlen) == 0 && ::listen(fd, m_settings.backlog) == 0)
            m_listenSocket = fd;
        else
            ::close(fd);
    }
    ::freeaddrinfo(found);
    // The socket is made non-blocking below because the pool's threads share it: one woken for a
    // connection that another has already accepted must not block.
    if (m_listenSocket < 0)
        return -1;
    ::fcntl(m_listenSocket, F_SETFL, ::fcntl(m_listenSocket, F_GETFL) | O_NONBLOCK);
    // Read back from the socket, since with port 0 the system chose the number.
    return boundPort(m_listenSocket);
}

int SandboxHTTP::adopt(int listeningSocket)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    int listening = 0;
    socklen_t flagLength = sizeof listening;
    // Everything is checked before anything is changed, so on -1 the socket remains the caller's
    // and untouched.
    if (m_listenSocket >= 0 || listeningSocket < 0 ||
        ::getsockname(listeningSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.sin_family != AF_INET || address.sin_port == 0 ||
        ::getsockopt(listeningSocket, SOL_SOCKET, SO_ACCEPTCONN, &listening, &flagLength) != 0 || !listening)
        return -1;
    m_listenSocket = listeningSocket;
    // Listening again only deepens the queue of connections waiting to be accepted.
    ::listen(m_listenSocket, m_settings.backlog);
    ::fcntl(m_listenSocket, F_SETFL, ::fcntl(m_listenSocket, F_GETFL) | O_NONBLOCK);
    return ntohs(address.sin_port);
}

bool SandboxHTTP::start()
{
    // A second call while running answers true and changes nothing; without a socket the answer is
    // false.
    if (m_daemon || m_listenSocket < 0)
        return m_daemon != nullptr;
    const auto threads = static_cast<unsigned>(std::max<size_t>(1, m_settings.threads));
    // The options are variadic, so nothing converts their values: the counts and the timeout must
    // be passed as unsigned, the memory limit as size_t. The connection limit is divided over the
    // pool, hence at least one per thread. Suspending connections must be allowed here for
    // setAside() to work.
    m_daemon = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME, 0, SandboxHTTPCallbacks::accept,
        this, SandboxHTTPCallbacks::request, this, MHD_OPTION_LISTEN_SOCKET, m_listenSocket,
        MHD_OPTION_THREAD_POOL_SIZE, threads, MHD_OPTION_CONNECTION_LIMIT,
        static_cast<unsigned>(std::max<size_t>(m_settings.maxConnections, threads)), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        static_cast<unsigned>(m_settings.maxConnectionsPerAddress), MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned>(m_settings.idleTimeout.count()), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        m_settings.memoryPerConnection, MHD_OPTION_NOTIFY_CONNECTION, SandboxHTTPCallbacks::connection, this,
        MHD_OPTION_NOTIFY_COMPLETED, SandboxHTTPCallbacks::completed, this, MHD_OPTION_URI_LOG_CALLBACK,
        SandboxHTTPCallbacks::target, this, MHD_OPTION_END);
    if (!m_daemon)
        return false;
    m_listenSocket = -1; // the library closes it when it stops
    m_stopping = false;
    m_expiring = std::thread([this] { expireLoop(); });
    return true;
}

void SandboxHTTP::stop()
{
    if (!m_daemon)
        return;
    {
        // The lock is released before the steps below: the scanning thread needs it to see
        // m_stopping and end, and closed() takes it for each connection the library closes while
        // stopping.
        std::unique_lock lock(m_mutex);
        m_stopping = true;
        // The library must not stop with a connection set aside.
        m_wake.wait(lock, [this] { return m_setAside == 0; });
    }
    m_wake.notify_all();
    m_expiring.join();
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
    // Done last, because connections closed by the stopping library may still have added sockets
    // to m_lingering.
    std::lock_guard lock(m_mutex);
    m_lingering.closeAll();
}

size_t SandboxHTTP::mostBodyFor(std::string_view path) const
{
    // The path must match exactly. The test for an empty setting keeps an empty path from being
    // given the large limit when no large path is set.
    return !m_settings.largeBodyPath.empty() && path == m_settings.largeBodyPath ? m_settings.mostLargeBody
                                                                                 : m_settings.mostBufferedBody;
}

size_t SandboxHTTP::expiredConnections() const
{
    std::lock_guard lock(m_mutex);
    return m_expired;
}

bool SandboxHTTP::admits(const std::string& address) const
{
    std::lock_guard lock(m_mutex);
    // Divides first: with 4096 connections the mark is 4096 / 4 * 3 = 3072. Below it every address
    // is admitted here; from it on, an address with 63 open gets one more under a crowd limit of
    // 64, and one with 64 does not.
    if (m_connections.size() < m_settings.maxConnections / 4 * 3)
        return true;
    const auto share = m_addresses.find(address);
    return share == m_addresses.end() || share->second.connections < m_settings.crowdPerAddress;
}

void SandboxHTTP::opened(MHD_Connection* connection, void** context)
{
    auto state = std::make_unique<Connection>();
    if (const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
        state->socket = info->connect_fd;
    if (const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
        state->address = addressText(info->client_addr);
    state->deadline = std::chrono::steady_clock::now() + m_settings.headerDeadline;
    *context = state.get();
    std::lock_guard lock(m_mutex);
    ++m_addresses[state->address].connections;
    // std::move is only a cast here, so state.get() still gives the pointer whichever argument is
    // evaluated first. The table owns the state; the library's context merely points to it.
    m_connections.emplace(state.get(), std::move(state));
}

void SandboxHTTP::closed(void* context)
{
    // The library closes the socket only after this returns: the deadline scan, under the same
    // lock, never touches a socket that is closed or a number that was given again.
    std::lock_guard lock(m_mutex);
    const auto found = m_connections.find(static_cast<Connection*>(context));
    if (found == m_connections.end())
        return;
    Connection& state = *found->second;
    // Comes before the share is looked at, so that its bytes can have reached zero and the entry
    // can be erased.
    uncountBody(state);
    if (state.bodyUnread)
        m_lingering.keep(state.socket, std::chrono::steady_clock::now());
    auto share = m_addresses.find(state.address);
    // The condition itself takes the connection off the count. The entry goes once it has neither
    // connections nor bytes, so the map does not grow with every address ever seen.
    if (share != m_addresses.end() && --share->second.connections == 0 && share->second.bytes == 0)
        m_addresses.erase(share);
    m_connections.erase(found);
}

void SandboxHTTP::completed(Connection& connection)
{
    std::lock_guard lock(m_mutex);
    uncountBody(connection);
    connection.request.reset();
    connection.handling = false;
    // The connection may carry another request, whose time starts now; an idle connection kept
    // open is held to the same deadline.
    connection.deadline = std::chrono::steady_clock::now() + m_settings.headerDeadline;
}

bool SandboxHTTP::countBody(Connection& connection, size_t bytes)
{
    auto& share = m_addresses[connection.address];
    // Both limits are tested before either count changes, so a refusal leaves nothing to undo.
    // Reaching a limit exactly is allowed.
    if (share.bytes + bytes > m_settings.mostBytesPerAddress || m_bytes + bytes > m_settings.mostBytes)
        return false;
    share.bytes += bytes;
    m_bytes += bytes;
    connection.counted += bytes;
    return true;
}

void SandboxHTTP::uncountBody(Connection& connection)
{
    if (connection.counted == 0)
        return;
    m_addresses[connection.address].bytes -= connection.counted;
    m_bytes -= connection.counted;
    connection.counted = 0;
    // Swapping with an empty string frees the memory, where clear() could keep the capacity that
    // is no longer counted.
    if (connection.request)
        std::string().swap(connection.request->body);
}

bool SandboxHTTP::answer(MHD_Connection* connection, Connection& state, const char* method, const char* upload,
                         size_t* uploadSize, bool first)
{
    httplib::Response response;
    if (first) {
        // The request is built from the headers alone; later calls append the body to it.
        state.request = SandboxHTTPMessages::request(connection, method, state.target, state.address);
        if (!m_refuse || !m_refuse(*state.request, response))
            return true; // the body, if any, comes next
        std::lock_guard lock(m_mutex);
        state.handling = true;
        // Either header announces a body that this early reply leaves unread.
        state.bodyUnread = state.request->has_header("Transfer-Encoding") ||
                           state.request->get_header_value<uint64_t>("Content-Length") > 0;
    } else if (*uploadSize > 0) {
        std::string& body = state.request->body;
        // What the body holds is its capacity: growing it, at most to its stated length, is counted
        // before it grows.
        const size_t wanted = body.size() + *uploadSize;
        // Without a Content-Length this equals wanted, so the body grows only to what has arrived.
        // With 100000 stated, 32768 held in a full buffer and 16000 more arriving, wanted is 48768
        // and the capacity doubles to 65536; the next growth stops at 100000 instead of 131072.
        const size_t stated = std::max<size_t>(wanted, state.request->get_header_value<uint64_t>("Content-Length"));
        const size_t capacity =
            wanted > body.capacity() ? std::min(std::max(wanted, body.capacity() * 2), stated) : body.capacity();
        {
            std::lock_guard lock(m_mutex);
            // Only the growth beyond what was already counted is charged: 32768 in that example.
            if (capacity > state.counted && !countBody(state, capacity - state.counted))
                return false; // over a share: the connection closes
        }
        body.reserve(capacity);
        body.append(upload, *uploadSize);
        *uploadSize = 0;
        return true;
    } else if (state.waiting) {
        // Back from aside: the reply may be finished now.
        response = *std::exchange(state.waiting, std::nullopt);
        // Both members are emptied as they are used, so the connection's next request does not
        // take this branch, and whatever the function captured is released.
        std::exchange(state.finish, nullptr)(response);
    } else {
        {
            std::lock_guard lock(m_mutex);
            state.handling = true;
        }
        SandboxHTTPMessages::readBody(connection, *state.request);
        // When the handler leaves something to do, no reply is queued now; the library's call
        // after the resume takes the branch above.
        if (Later later = m_serve(*state.request, response)) {
            setAside(connection, state, std::move(response), std::move(later));
            return true;
        }
    }
    MHD_Response* reply = SandboxHTTPMessages::reply(response);
    if (!reply)
        return false;
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(response.status), reply);
    // Queueing takes the library's own reference, so ours is dropped whether or not it succeeded.
    MHD_destroy_response(reply);
    return queued == MHD_YES;
}

void SandboxHTTP::setAside(MHD_Connection* connection, Connection& state, httplib::Response response, Later later)
{
    // Stored before the connection is suspended, as the call after the resume reads them.
    state.waiting = std::move(response);
    state.finish = std::move(later.finish);
    {
        std::lock_guard lock(m_mutex);
        ++m_setAside;
    }
    // The library calls the handler again once the connection is resumed, on this thread's loop.
    MHD_suspend_connection(connection);
    // Called only after the suspend, because the ready function may run at once on another thread.
    // That function resumes before it lowers the count: stop() waits for zero, so the daemon is
    // still there to resume on. Notifying under the lock likewise keeps this object alive until
    // the notification is done.
    later.wait([this, connection] {
        MHD_resume_connection(connection);
        std::lock_guard lock(m_mutex);
        if (--m_setAside == 0)
            m_wake.notify_all();
    });
}

void SandboxHTTP::expireLoop()
{
    // An eighth of the deadline, within bounds: 10000 ms gives 1250, cut to 250; 400 ms gives 50;
    // 100 ms gives 12, raised to 20. A connection may outlive its deadline by about that long.
    const auto scanEvery =
        std::clamp(m_settings.headerDeadline / 8, std::chrono::milliseconds(20), std::chrono::milliseconds(250));
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // Releases the mutex while waiting. Waking early, as when the last reply set aside is
        // resumed, merely brings a scan forward.
        m_wake.wait_for(lock, scanEvery);
        const auto now = std::chrono::steady_clock::now();
        m_lingering.drain(now);
        for (auto& [key, state] : m_connections) {
            if (state->handling || state->expired || state->deadline > now || state->socket < 0)
                continue;
            // The library sees the end of the stream and closes the connection itself.
            ::shutdown(state->socket, SHUT_RDWR);
            state->expired = true;
            ++m_expired;
        }
    }
}

/*
 * Passes one connection's bytes between its socket and the HTTP library, through a buffer in which
 * m_start marks the first unread byte. fill appends what the socket holds without waiting,
 * holdsRequest judges from those bytes whether a whole request is in, and read hands them out
 * before it asks the socket for more. The socket calls themselves do not block: waiting is left to
 * waitFor, which keeps to a time-out and to the deadline shared by reads and writes.
 */
#include "SandboxConnectionsStream.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>

namespace {

constexpr size_t kStreamReadChunk = 16 * 1024;

void socketAddressText(const sockaddr_storage& address, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof(text));
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof(text));
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

} // namespace

// The socket is borrowed: nothing in this class closes it.
SandboxConnectionsStream::SandboxConnectionsStream(int socket, std::chrono::milliseconds readTimeout,
                                                   std::chrono::milliseconds writeTimeout)
    : m_socket(socket), m_readTimeout(readTimeout), m_writeTimeout(writeTimeout)
{
}

// True when poll reports anything, an error or hang-up included, so the caller's next recv or send
// finds out which. False on a time-out, a passed deadline or a failed poll.
bool SandboxConnectionsStream::waitFor(short events, std::chrono::milliseconds timeout) const
{
    pollfd watched{m_socket, events, 0};
    while (true) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= m_deadline)
            return false;
        // The greatest time point stands for no deadline. The rest is rounded up, since 0.4 ms cut
        // to 0 would end the wait before the deadline.
        if (m_deadline != std::chrono::steady_clock::time_point::max())
            timeout = std::min(timeout, std::chrono::ceil<std::chrono::milliseconds>(m_deadline - now));
        const int ready = ::poll(&watched, 1, static_cast<int>(timeout.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

void SandboxConnectionsStream::compact()
{
    if (m_start == 0)
        return;
    m_buffer.erase(0, m_start);
    m_start = 0;
}

SandboxConnectionsStream::Fill SandboxConnectionsStream::fill()
{
    // Bytes already taken go first, so that the buffer does not grow with every request of a long
    // connection.
    compact();
    char chunk[kStreamReadChunk];
    while (true) {
        const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            m_buffer.append(chunk, static_cast<size_t>(got));
            // A short read means the socket is drained for now, a full chunk that more may wait:
            // 40000 waiting bytes come as 16384, 16384 and 7232, and the third ends the loop.
            if (static_cast<size_t>(got) < sizeof chunk)
                return Fill::More;
            continue;
        }
        // Full chunks may have been appended earlier in this same call, so the buffer can still
        // hold a request when the answer is Closed.
        if (got == 0)
            return Fill::Closed;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Fill::More : Fill::Failed;
    }
}

bool SandboxConnectionsStream::holdsRequest(const BodyLimit& mostBody) const
{
    const std::string_view pending(m_buffer.data() + m_start, m_buffer.size() - m_start);
    const size_t headersEnd = pending.find("\r\n\r\n");
    if (headersEnd == std::string_view::npos)
        return false;
    // The path of the request line "METHOD path HTTP/1.1", without its query.
    const std::string_view requestLine = pending.substr(0, pending.find("\r\n"));
    // For "GET /a?b=1 HTTP/1.1" the path starts at 4 and is cut to "/a". Without a space the start
    // is the line's end and the path empty; for an empty line the sums wrap round to 0, which is
    // still a valid start.
    const size_t pathStart = std::min(requestLine.find(' '), requestLine.size() - 1) + 1;
    std::string_view path = requestLine.substr(pathStart);
    path = path.substr(0, std::min(path.find(' '), path.find('?')));
    const size_t most = mostBody(path);
    // The body's length from its first header (names are case-insensitive, and the HTTP library
    // reads the first too); none without one.
    std::optional<size_t> length;
    // The last header ends at headersEnd, so each search for a line end succeeds. Without headers,
    // line starts at headersEnd + 2 and the loop is skipped.
    for (size_t line = requestLine.size() + 2; line < headersEnd + 2;) {
        const size_t end = pending.find("\r\n", line);
        const std::string_view header = pending.substr(line, end - line);
        const size_t colon = header.find(':');
        if (colon != std::string_view::npos) {
            std::string name(header.substr(0, colon));
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string_view value = header.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            if (name == "transfer-encoding")
                return true; // no length: refused from the headers
            if (name == "content-length" && !length) {
                length = 0;
                for (char c : value) {
                    // Stopping once the length is over the limit keeps a long run of digits from
                    // growing it further: with a limit of 1000, "99999" stops at 9999, which is
                    // enough to refuse it.
                    if (c < '0' || c > '9' || *length > most)
                        break;
                    *length = *length * 10 + static_cast<size_t>(c - '0');
                }
            }
        }
        line = end + 2;
    }
    const size_t body = length.value_or(0);
    return body > most || pending.size() >= headersEnd + 4 + body;
}

bool SandboxConnectionsStream::is_readable() const
{
    return hasBufferedBytes() || waitFor(POLLIN, m_readTimeout);
}

bool SandboxConnectionsStream::is_writable() const
{
    return waitFor(POLLOUT, m_writeTimeout);
}

ssize_t SandboxConnectionsStream::read(char* ptr, size_t size)
{
    if (!hasBufferedBytes()) {
        m_buffer.resize(kStreamReadChunk);
        m_start = 0;
        while (true) {
            const ssize_t got = ::recv(m_socket, m_buffer.data(), m_buffer.size(), MSG_DONTWAIT);
            if (got > 0) {
                // Cut to what arrived, because hasBufferedBytes and the copy below take the
                // string's size for the number of bytes received.
                m_buffer.resize(static_cast<size_t>(got));
                break;
            }
            m_buffer.clear();
            if (got == 0)
                return 0;
            if (errno == EINTR)
                continue;
            if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(POLLIN, m_readTimeout))
                return -1;
            m_buffer.resize(kStreamReadChunk);
        }
    }
    const size_t count = std::min(size, m_buffer.size() - m_start);
    std::memcpy(ptr, m_buffer.data() + m_start, count);
    m_start += count;
    return static_cast<ssize_t>(count);
}

// May send less than size; the caller goes on from the returned count. MSG_NOSIGNAL makes a
// connection closed by the client an error here instead of a SIGPIPE, which by default ends the
// process.
ssize_t SandboxConnectionsStream::write(const char* ptr, size_t size)
{
    while (true) {
        const ssize_t sent = ::send(m_socket, ptr, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent >= 0)
            return sent;
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(POLLOUT, m_writeTimeout))
            return -1;
    }
}

void SandboxConnectionsStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    // When the call fails, ip and port stay as the caller passed them.
    if (::getpeername(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        socketAddressText(address, ip, port);
}

void SandboxConnectionsStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        socketAddressText(address, ip, port);
}

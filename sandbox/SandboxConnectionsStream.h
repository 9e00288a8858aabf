#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// A kept-alive connection's socket as the HTTP library reads requests from it and writes replies to
// it. Bytes read past one request stay here for the next, so a connection can leave its worker
// between requests without losing what the client already sent. Reads and writes wait at most their
// time-outs; a socket shut down by the server ends them at once.
class SandboxConnectionsStream : public httplib::Stream {
public:
    SandboxConnectionsStream(int socket, std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout);

    // Bytes of the next request already read from the socket.
    bool hasBufferedBytes() const { return m_start < m_buffer.size(); }

    enum class Fill { More, Closed, Failed };
    // Appends what the socket holds now, without waiting: More while the client may send on.
    Fill fill();
    // The most body a request to a path may have.
    using BodyLimit = std::function<size_t(std::string_view path)>;
    // Whether the buffer holds the next request whole: its headers, and all of its body. A request
    // whose body is over its path's limit, or has no length (chunked), is whole once its headers
    // are in: it is refused from them, and its body never read.
    bool holdsRequest(const BodyLimit& mostBody) const;
    // Bytes read from the socket and not yet taken by a request.
    size_t bufferedBytes() const { return m_buffer.size() - m_start; }
    // Reads and writes wait no later than this, however long their time-outs.
    void setDeadline(std::chrono::steady_clock::time_point deadline) { m_deadline = deadline; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_socket; }

private:
    bool waitFor(short events, std::chrono::milliseconds timeout) const;
    void compact();

    int m_socket;
    std::chrono::milliseconds m_readTimeout;
    std::chrono::milliseconds m_writeTimeout;
    std::string m_buffer;
    size_t m_start = 0; // first unread byte of m_buffer
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::max();
};

#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A bare HTTP/1.1 server on 127.0.0.1 (a free port) for what a sound server never does: it reads
// each request (head and Content-Length body) and writes exactly the bytes the test's responder
// gives, then keeps the connection, closes it, or resets it. For answers given twice, replies
// without a request, and connections lost after a request arrived.
class RawHTTPStub {
public:
    enum class Then { Keep, Close, Reset };
    struct Answer {
        std::string bytes; // written at once
        Then then = Then::Keep;
        std::string later; // written 30 ms after `bytes`, on the same connection
    };
    struct Request {
        std::string line;   // "POST /order HTTP/1.1"
        int connection = 0; // which connection carried it, counted from 1
    };
    using Responder = std::function<Answer(const std::string& requestLine)>;

    // A complete "200 OK" reply carrying `body`.
    static std::string reply(const std::string& body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body;
    }
    // "/path" of "GET /path HTTP/1.1".
    static std::string pathOf(const std::string& line)
    {
        const size_t start = line.find(' ') + 1;
        return line.substr(start, line.find(' ', start) - start);
    }

    explicit RawHTTPStub(Responder responder) : m_responder(std::move(responder))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        ::listen(m_listener, 16);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptConnections(); });
    }
    ~RawHTTPStub()
    {
        m_stopping = true;
        m_acceptor.join();
        ::close(m_listener);
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_mutex);
            for (const int fd : m_open)
                ::shutdown(fd, SHUT_RDWR); // wakes the connection's reader
            threads.swap(m_threads);
        }
        for (auto& thread : threads)
            thread.join();
    }
    RawHTTPStub(const RawHTTPStub&) = delete;
    RawHTTPStub& operator=(const RawHTTPStub&) = delete;

    int port() const { return m_port; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    std::vector<Request> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    int connections() const { return m_connections; }
    // Answers written whole (the later part too), and connections the stub has closed.
    int answersWritten() const { return m_answersWritten; }
    int connectionsClosed() const { return m_connectionsClosed; }

private:
    void acceptConnections()
    {
        while (!m_stopping) {
            pollfd ready{m_listener, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            const int number = ++m_connections;
            std::lock_guard lock(m_mutex);
            m_open.push_back(fd);
            m_threads.emplace_back([this, fd, number] { serve(fd, number); });
        }
    }

    // The next request's line, or "" when the connection ended first.
    static std::string readRequest(int fd, std::string& pending)
    {
        char buffer[4096];
        auto fill = [&] {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0)
                pending.append(buffer, static_cast<size_t>(n));
            return n > 0;
        };
        while (pending.find("\r\n\r\n") == std::string::npos)
            if (!fill())
                return {};
        const size_t headEnd = pending.find("\r\n\r\n") + 4;
        size_t bodyLength = 0;
        if (const size_t field = pending.find("Content-Length: "); field != std::string::npos && field < headEnd)
            bodyLength = std::stoul(pending.substr(field + 16));
        while (pending.size() < headEnd + bodyLength)
            if (!fill())
                return {};
        std::string line = pending.substr(0, pending.find("\r\n"));
        pending.erase(0, headEnd + bodyLength);
        return line;
    }

    void serve(int fd, int number)
    {
        std::string pending;
        for (;;) {
            const std::string line = readRequest(fd, pending);
            if (line.empty())
                break;
            Responder responder;
            {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(Request{line, number});
                responder = m_responder;
            }
            const Answer answer = responder(line);
            ::send(fd, answer.bytes.data(), answer.bytes.size(), MSG_NOSIGNAL);
            if (!answer.later.empty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                ::send(fd, answer.later.data(), answer.later.size(), MSG_NOSIGNAL);
            }
            ++m_answersWritten;
            if (answer.then == Then::Reset) {
                linger abort{1, 0}; // close() then sends a reset
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
                break;
            }
            if (answer.then == Then::Close)
                break;
        }
        std::lock_guard lock(m_mutex);
        std::erase(m_open, fd);
        ::close(fd);
        ++m_connectionsClosed;
    }

    Responder m_responder;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_answersWritten{0};
    std::atomic<int> m_connectionsClosed{0};
    mutable std::mutex m_mutex;
    std::vector<int> m_open;
    std::vector<std::thread> m_threads;
    std::vector<Request> m_requests;
    std::thread m_acceptor;
};

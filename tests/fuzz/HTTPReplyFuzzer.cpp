// Whole HTTP replies as a server or anything on the way may send them: the session's status-line,
// header and body handling (redirects included) and the response it hands over.
#include "NSRunLoop.h"
#include "NSURLSession.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace {

// A server on 127.0.0.1 that answers every request with the current input, then closes.
class ReplyServer {
public:
    ReplyServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        ::listen(m_listener, 64);
        m_port = ntohs(address.sin_port);
        std::thread([this] { serve(); }).detach(); // lives for the process
    }

    void setReply(std::string bytes)
    {
        std::lock_guard lock(m_mutex);
        m_reply = std::move(bytes);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    void serve()
    {
        for (;;) {
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd ready{fd, POLLIN, 0};
                if (::poll(&ready, 1, 1000) <= 0)
                    break;
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(n));
            }
            std::string reply;
            {
                std::lock_guard lock(m_mutex);
                reply = m_reply;
            }
            for (size_t sent = 0; sent < reply.size();) {
                const ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::string m_reply;
};

} // namespace

namespace {

ReplyServer& server()
{
    static ReplyServer shared;
    return shared;
}

NSURLSession& session()
{
    static NSURLSession shared;
    return shared;
}

// Sends one request and waits for its completion, which reads the whole reply.
void fetch(const std::string& reply, bool post)
{
    server().setReply(reply);
    NSURLRequest request;
    request.method = post ? "POST" : "GET";
    request.url = server().url("/reply");
    request.body = "a=1";
    request.timeoutInterval = 5;
    request.maximumResponseSize = 1 << 20;
    bool done = false;
    session()
        .dataTaskWithRequest(
            request,
            [&](const std::string& body, const NSHTTPURLResponse* response, const std::optional<NSError>& error) {
                done = true;
                size_t seen = body.size();
                if (response) {
                    seen += response->valueForHTTPHeaderField("x-travonix-res").value_or("").size();
                    seen += NSHTTPURLResponse::localizedStringForStatusCode(response->statusCode).size();
                }
                if (error)
                    seen += error->localizedDescription.size();
                volatile size_t sink = seen;
                (void)sink;
            })
        ->resume();
    NSRunLoop::mainRunLoop().runUntil([&] { return done; }, 10.0);
}

} // namespace

// The HTTP library and what it loads (TLS) keep memory of their own from the first request on:
// that request goes out before fuzzing, so that the leak check sees only what each reply leaves.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    NSRunLoop::mainRunLoop().setMainThread();
    fetch("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fetch(std::string(reinterpret_cast<const char*>(data), size), size % 2 == 1);
    return 0;
}

// The TLS library under libcurl keeps state for the session's worker thread, which lives for the
// process and is let go only at thread exit: no reply's doing.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:CRYPTO_zalloc\n";
}

#pragma once

#include "SandboxLingeringCloses.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

struct MHD_Connection;
struct MHD_Daemon;

// The sandbox's HTTP server: GNU libmicrohttpd serves the connections on a pool of threads that
// wait on epoll, so a slow or idle client holds no thread. The library itself limits the
// connections open at once and from one address, closes a connection that sends and takes nothing
// for a while, and bounds the memory of each connection's request line and headers. On top of it:
// a request must arrive whole (headers and body) within a deadline from the connection's start or
// its previous reply; while the server is three quarters full an address holding a crowd of
// connections gets no more; and the bodies still arriving may hold only so many bytes, per address
// and in all. A request is handed on in cpp-httplib's types once it has arrived whole. A reply that
// must wait (for its change to be written) gives its thread back: the connection is set aside until
// the reply may be finished, and its thread serves other connections meanwhile.
class SandboxHTTP {
public:
    struct Settings {
        int backlog = 1024;
        size_t threads = 8;                              // polling threads, each serving its connections
        std::chrono::milliseconds headerDeadline{10000}; // for all of a request, headers and body
        std::chrono::seconds idleTimeout{10};            // without a byte either way, a connection closes
        size_t maxConnections = 4096;                    // open at once; more are closed at once
        size_t maxConnectionsPerAddress = 256;           // open at once from one address
        size_t crowdPerAddress = 64;                     // what one address may still open while the server is crowded
        size_t memoryPerConnection = 32768;              // for a request's line and headers
        size_t mostBufferedBody = 1024 * 1024;           // the most body of a request to any path but largeBodyPath
        std::string largeBodyPath;                       // the one path whose requests may carry up to mostLargeBody
        size_t mostLargeBody = 0;
        size_t mostBytesPerAddress = 32 * 1024 * 1024; // of bodies still arriving from one address
        size_t mostBytes = 128 * 1024 * 1024;          // of bodies still arriving, from every address
    };
    // What a handler leaves to do once its reply may go out; nothing when the reply is final. `wait`
    // is called once the connection is set aside, with the function to call (once, from any thread,
    // briefly) when the reply may be finished; `finish` then makes it final on a polling thread.
    struct Later {
        std::function<void(std::function<void()> ready)> wait;
        std::function<void(httplib::Response&)> finish;
        explicit operator bool() const { return static_cast<bool>(wait); }
    };
    // Answers a request. `refuse`, when given, sees each request once its headers are in, before
    // its body is read: a reply it gives (true) is sent, and the connection closes after it (kept
    // open a moment while the client may still be sending, see SandboxLingeringCloses).
    using Handler = std::function<Later(httplib::Request&, httplib::Response&)>;
    using Refusal = std::function<bool(const httplib::Request&, httplib::Response&)>;

    SandboxHTTP(Settings settings, Handler serve, Refusal refuse = nullptr);
    ~SandboxHTTP();
    SandboxHTTP(const SandboxHTTP&) = delete;
    SandboxHTTP& operator=(const SandboxHTTP&) = delete;

    // Binds `host`:`port` (0: a free port) and listens; answers the port, or -1.
    int bind(const std::string& host, int port);
    // Takes over a socket already bound to an IPv4 address and listening (closed with the server);
    // answers its port, or -1 when it is not one.
    int adopt(int listeningSocket);
    // Serves on the library's threads until stop(); false when the library cannot start.
    bool start();
    // Stops serving and closes every connection, once every reply set aside is finished.
    void stop();

    // The most body a request to `path` may have.
    size_t mostBodyFor(std::string_view path) const;
    // Connections closed because their request missed the deadline (tests).
    size_t expiredConnections() const;

private:
    struct Connection;
    friend struct SandboxHTTPCallbacks;
    void opened(MHD_Connection* connection, void** context);
    void closed(void* context);
    void completed(Connection& connection);
    bool admits(const std::string& address) const;
    bool answer(MHD_Connection* connection, Connection& state, const char* method, const char* upload,
                size_t* uploadSize, bool first);
    // Sets the connection aside until its reply may be finished.
    void setAside(MHD_Connection* connection, Connection& state, httplib::Response response, Later later);
    // With the mutex held: takes room for the body to grow by `bytes`; false when over a share.
    bool countBody(Connection& connection, size_t bytes);
    void uncountBody(Connection& connection);
    void expireLoop();

    Settings m_settings;
    Handler m_serve;
    Refusal m_refuse;
    int m_listenSocket = -1;
    MHD_Daemon* m_daemon = nullptr;
    std::thread m_expiring; // closes connections past their deadline

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::unordered_map<Connection*, std::unique_ptr<Connection>> m_connections;
    struct AddressShare {
        size_t connections = 0;
        size_t bytes = 0;
    };
    std::map<std::string, AddressShare> m_addresses;
    size_t m_bytes = 0;
    size_t m_expired = 0;
    size_t m_setAside = 0; // connections whose reply waits, not yet ready
    SandboxLingeringCloses m_lingering;
};

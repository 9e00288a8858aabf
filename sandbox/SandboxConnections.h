#pragma once

#include "SandboxConnectionsStream.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The connection handling of the sandbox's HTTP server. A pool of worker threads waits on one
// epoll set that holds the listening socket, every connection between requests or with a request
// still arriving, a timer for the nearest deadline and a stop event. Whatever a connection sends is
// taken as it comes, without waiting, and only a request that has arrived whole (headers, and a
// body of known and modest length) takes a worker, to be parsed, answered and written within a
// deadline; then the connection goes back to the set. So a slow or idle client holds no worker, and
// a worker is always free for the deadline scan. A body may be long only on one path (uploads); a
// longer one is refused from its headers. One client address may hold only a share of the
// connections, and of the bytes waiting to be whole requests. A connection whose request has not
// all arrived by a deadline (counted from the connection's start or the previous reply) is closed.
// Workers start as requests need them and end after a while without work, down to the first few.
class SandboxConnections {
public:
    struct Settings {
        int backlog = 1024;
        size_t threads = 80;                             // at most; started as requests need them
        std::chrono::milliseconds readTimeout{5000};     // for each read of a request
        std::chrono::milliseconds writeTimeout{5000};    // for each write of a reply
        std::chrono::milliseconds headerDeadline{10000}; // for all of a request, headers and body
        size_t keepAliveRequests = 1000;                 // per connection
        size_t maxConnections = 4096;                    // open at once; more wait to be accepted
        size_t mostBufferedBody = 1024 * 1024;           // the most body of a request to any path but largeBodyPath
        std::string largeBodyPath;                       // the one path whose requests may carry up to mostLargeBody
        size_t mostLargeBody = 0;
        size_t maxConnectionsPerAddress = 256;             // open at once from one address; more are closed
        size_t mostBytesPerAddress = 64 * 1024 * 1024;     // of requests still arriving from one address
        std::chrono::milliseconds idleWorkerTimeout{2000}; // a worker beyond the first few ends after this idle
    };

    // `preRouting`, when given, sees each request before routing (the server's own checks).
    SandboxConnections(httplib::Server& server, Settings settings,
                       httplib::Server::HandlerWithResponse preRouting = nullptr);
    ~SandboxConnections();
    SandboxConnections(const SandboxConnections&) = delete;
    SandboxConnections& operator=(const SandboxConnections&) = delete;

    // Binds `host`:`port` (0: a free port); answers the port, or -1.
    int bind(const std::string& host, int port);
    // Takes over a socket already bound to an IPv4 address and listening (closed with the server);
    // answers its port, or -1 when it is not one.
    int adopt(int listeningSocket);
    // Serves on background threads until stop().
    void start();
    // Stops accepting, closes open connections and waits for the workers.
    void stop();

    // The most body a request to `path` may have: bodies up to it arrive before a worker takes them.
    size_t mostBodyFor(std::string_view path) const;

    // Connections closed because their headers missed the deadline (tests).
    size_t expiredConnections() const;
    // Worker threads running now.
    size_t workerCount() const;

private:
    struct Connection {
        Connection(uint64_t id, int socket, std::string address, const Settings& settings)
            : id(id), socket(socket), address(std::move(address)),
              stream(socket, settings.readTimeout, settings.writeTimeout)
        {
        }
        uint64_t id; // its tag in the epoll set; never reused, so a late event finds no other
        int socket;
        std::string address; // the client's
        size_t counted = 0;  // of its buffered bytes, those counted against its address
        SandboxConnectionsStream stream;
        std::chrono::steady_clock::time_point deadline;
        size_t served = 0;
        bool busy = false; // with a worker
        // Its request's headers are in; a handler runs. Set by its worker without the lock, read by
        // the deadline scan.
        std::atomic<bool> handling = false;
        bool expired = false;
        bool closeAfterReply = false; // answered before its body was read
    };

    // Deepens the listening queue of m_listenSocket and makes it non-blocking; answers `port`.
    int listenOn(int port);
    void workerLoop();
    void startWorker();
    // With the mutex held: whether this idle worker ends (its thread is left to be joined).
    bool endIdleWorker();
    void joinEndedWorkers();
    void serve(Connection* connection);
    bool holdsRequest(const Connection& connection) const;
    // With the mutex held: counts what the connection buffered against its address; false when the
    // address is over its share.
    bool countBuffered(Connection& connection);
    void uncountBuffered(Connection& connection);
    bool serveOne(Connection& connection);
    void rearm(int descriptor, uint64_t tag, uint32_t events) const;
    // With the mutex held.
    void acceptWaiting();
    void takeConnection(Connection* connection);
    void close(Connection* connection);
    void resumeAccepting();
    void expireDue(std::chrono::steady_clock::time_point now);
    void restartDeadline(Connection& connection);
    void scheduleScan(std::chrono::steady_clock::time_point when);

    httplib::Server& m_server;
    Settings m_settings;
    int m_listenSocket = -1;
    int m_epoll = -1;
    int m_stopEvent = -1; // eventfd, readable once stopping
    int m_scanTimer = -1; // timerfd at the next deadline scan
    bool m_running = false;

    std::vector<std::thread> m_workers; // running, grown under the mutex until stopping
    std::vector<std::thread> m_ended;   // ended after idling, to be joined

    mutable std::mutex m_mutex;
    bool m_stopping = false;
    bool m_accepting = true; // false while maxConnections are open
    size_t m_busy = 0;       // workers serving a request
    std::map<uint64_t, std::unique_ptr<Connection>> m_connections;
    struct AddressShare {
        size_t connections = 0;
        size_t bytes = 0; // buffered of requests not yet whole
    };
    std::map<std::string, AddressShare> m_addresses;
    uint64_t m_nextId = 16; // below are the set's own descriptors
    // The earliest deadline of any connection, if one may be due: every deadline is set to now plus
    // the same span, so a deadline set later never comes before it, and only a scan moves it.
    std::optional<std::chrono::steady_clock::time_point> m_nextScan;
    size_t m_expired = 0;
};

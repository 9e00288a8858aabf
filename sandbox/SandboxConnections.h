#pragma once

#include "SandboxConnectionsStream.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The connection handling of the sandbox's HTTP server. A pool of worker threads waits on one
// epoll set that holds the listening socket, every kept-alive connection that is idle between
// requests, a timer for the nearest deadline and a stop event, with no time-out: a connection whose
// next request arrives wakes one worker for that request and goes back to the set afterwards, so an
// idle connection holds no worker and an idle server wakes no thread. A connection whose request
// headers have not all arrived by a deadline (counted from the connection's start or the previous
// reply) is closed, so that slow and silent clients hold nothing for long.
class SandboxConnections {
public:
    struct Settings {
        int backlog = 1024;
        size_t threads = 80;                             // at most; started as requests need them
        std::chrono::milliseconds readTimeout{5000};     // for each read of a request
        std::chrono::milliseconds writeTimeout{5000};    // for each write of a reply
        std::chrono::milliseconds headerDeadline{10000}; // for all of a request's headers
        size_t keepAliveRequests = 1000;                 // per connection
        size_t maxConnections = 4096;                    // open at once; more wait to be accepted
    };

    // `preRouting`, when given, sees each request before routing (the server's own checks).
    SandboxConnections(httplib::Server& server, Settings settings,
                       httplib::Server::HandlerWithResponse preRouting = nullptr);
    ~SandboxConnections();
    SandboxConnections(const SandboxConnections&) = delete;
    SandboxConnections& operator=(const SandboxConnections&) = delete;

    // Binds `host`:`port` (0: a free port); answers the port, or -1.
    int bind(const std::string& host, int port);
    // Serves on background threads until stop().
    void start();
    // Stops accepting, closes open connections and waits for the workers.
    void stop();

    // Connections closed because their headers missed the deadline (tests).
    size_t expiredConnections() const;

private:
    struct Connection {
        Connection(uint64_t id, int socket, const Settings& settings)
            : id(id), socket(socket), stream(socket, settings.readTimeout, settings.writeTimeout)
        {
        }
        uint64_t id; // its tag in the epoll set; never reused, so a late event finds no other
        int socket;
        SandboxConnectionsStream stream;
        std::chrono::steady_clock::time_point deadline;
        size_t served = 0;
        bool busy = false;     // with a worker
        bool handling = false; // its request's headers are in; a handler runs
        bool expired = false;
        bool closeAfterReply = false; // answered before its body was read
    };

    void workerLoop();
    void serve(Connection* connection);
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

    std::vector<std::thread> m_workers; // grown under the mutex until stopping

    mutable std::mutex m_mutex;
    bool m_stopping = false;
    bool m_accepting = true; // false while maxConnections are open
    size_t m_busy = 0;       // workers serving a request
    std::map<uint64_t, std::unique_ptr<Connection>> m_connections;
    uint64_t m_nextId = 16; // below are the set's own descriptors
    // The earliest deadline of any connection, if one may be due: every deadline is set to now plus
    // the same span, so a deadline set later never comes before it, and only a scan moves it.
    std::optional<std::chrono::steady_clock::time_point> m_nextScan;
    size_t m_expired = 0;
};

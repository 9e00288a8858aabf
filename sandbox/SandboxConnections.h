#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// The connection handling of the sandbox's HTTP server: its own accept loop with a deep listen
// backlog, a fixed pool of worker threads that serve kept-alive connections, and a watchdog that
// closes a connection whose request headers have not all arrived by a deadline (counted from the
// connection's start or the previous reply), so that slow clients hold no worker for long.
class SandboxConnections {
public:
    struct Settings {
        int backlog = 1024;
        size_t threads = 80;                             // at most; started as connections need them
        std::chrono::milliseconds readTimeout{5000};     // for each read of a request
        std::chrono::milliseconds headerDeadline{10000}; // for all of a request's headers
        size_t keepAliveRequests = 1000;                 // per connection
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
        int watch = -1; // a duplicate of the socket, so it is never reused while watched
        std::chrono::steady_clock::time_point deadline;
        bool handling = false;
        bool expired = false;
    };

    void acceptLoop();
    void workerLoop();
    void watchLoop();
    void serve(int socket);

    httplib::Server& m_server;
    Settings m_settings;
    int m_listenSocket = -1;
    bool m_running = false;

    std::thread m_acceptor;
    std::thread m_watchdog;
    std::vector<std::thread> m_workers; // grown by the acceptor only, joined after it

    mutable std::mutex m_mutex;
    std::condition_variable m_work;  // a socket is queued, or stopping
    std::condition_variable m_watch; // stopping
    bool m_stopping = false;
    std::deque<int> m_queue;
    size_t m_idle = 0; // workers not serving a connection (waiting, or not started yet)
    std::map<Connection*, Connection*> m_connections;
    size_t m_expired = 0;
};

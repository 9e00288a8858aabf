/*
 * Lets a test script the answers to HTTP requests and inspect them afterwards. Requests are
 * handled on the server's threads while the test reads and sets from its own, so the responder and
 * the record are shared under one mutex. Readers get copies, which later requests don't change.
 */
#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP server on 127.0.0.1 (a free port) for tests: it records what arrived and answers with
// the responder the test gives. The server's code is compiled once, in StubServer.cpp, for every test
// unit that holds one.
class StubServer {
public:
    struct Received {
        std::string method;
        std::string path;
        httplib::Headers headers;
        // Holds the query's parameters and, for a URL-encoded form post, the body's fields too.
        httplib::Params params;
        std::string body;
        httplib::MultipartFormDataMap files;

        // Gives the first match, or "" when absent; hasHeader() tells absent from empty.
        std::string header(const std::string& name) const
        {
            auto it = headers.find(name);
            return it == headers.end() ? std::string() : it->second;
        }
        bool hasHeader(const std::string& name) const { return headers.count(name) > 0; }
        std::string param(const std::string& name) const
        {
            auto it = params.find(name);
            return it == params.end() ? std::string() : it->second;
        }
        bool hasParam(const std::string& name) const { return params.count(name) > 0; }
    };
    using Responder = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit StubServer(Responder responder = {});
    ~StubServer();
    StubServer(const StubServer&) = delete;
    StubServer& operator=(const StubServer&) = delete;

    int port() const { return m_port; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    // A request that has already copied the old responder still answers with it.
    void setResponder(Responder responder)
    {
        std::lock_guard lock(m_mutex);
        m_responder = std::move(responder);
    }
    std::vector<Received> received() const
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    // Before any request this is an empty Received, so check received() to tell whether one came.
    Received last() const
    {
        std::lock_guard lock(m_mutex);
        return m_received.empty() ? Received{} : m_received.back();
    }

private:
    mutable std::mutex m_mutex;
    Responder m_responder;
    std::vector<Received> m_received;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

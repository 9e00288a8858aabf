/*
 * Serves requests on a thread of its own: the constructor returns once the listener runs, and the
 * destructor ends it.
 */
#include "StubServer.h"

#include <chrono>

StubServer::StubServer(Responder responder) : m_responder(std::move(responder))
{
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        Responder responder;
        {
            std::lock_guard lock(m_mutex);
            m_received.push_back(
                Received{request.method, request.path, request.headers, request.params, request.body, request.files});
            // Copied under the lock but called after its release, so a responder may itself call
            // received() or setResponder() without deadlock.
            responder = m_responder;
        }
        if (responder)
            responder(request, response);
        else
            response.set_content("{}", "application/json");
    };
    m_server.Get(".*", handler);
    m_server.Post(".*", handler);
    // One request per connection: a kept-alive connection would hold up stop() for seconds.
    m_server.set_keep_alive_max_count(1);
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    while (!m_server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

StubServer::~StubServer()
{
    // Stopping makes listen_after_bind() return; without it the join would wait forever.
    m_server.stop();
    m_thread.join();
}

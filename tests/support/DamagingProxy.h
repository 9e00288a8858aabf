#pragma once

#include "StubServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A damaged reply: what a broken or hostile server, a proxy or a cut line makes of a good one.
struct ReplyDamage {
    const char* name;
    std::function<void(httplib::Response&)> apply;
};

// A proxy on 127.0.0.1 in front of a server: every request goes through unchanged, and the replies
// of one chosen path come back damaged. Point the application at `port()`.
class DamagingProxy {
public:
    explicit DamagingProxy(int serverPort)
        : m_serverPort(serverPort),
          m_stub([this](const httplib::Request& request, httplib::Response& response) { forward(request, response); })
    {
    }

    int port() const { return m_stub.port(); }

    // Damages the replies of requests whose path ends in `path`; an empty path damages none.
    void damage(const std::string& path, ReplyDamage damage)
    {
        std::lock_guard lock(m_mutex);
        m_path = path;
        m_damage = std::move(damage);
    }
    // How many replies were damaged so far.
    int damaged() const
    {
        std::lock_guard lock(m_mutex);
        return m_damaged;
    }

    // The damages every screen must survive: each ends in a message or an empty state.
    static std::vector<ReplyDamage> all()
    {
        using nlohmann::json;
        const auto onEnvelope = [](std::function<void(json&)> change) {
            return [change](httplib::Response& response) {
                json envelope = json::parse(response.body, nullptr, false);
                if (envelope.is_discarded())
                    return;
                change(envelope);
                replaceBody(response, envelope.dump(), "application/json;charset=UTF-8");
            };
        };
        return {
            {"msg missing", onEnvelope([](json& e) { e.erase("msg"); })},
            {"msg null", onEnvelope([](json& e) { e["msg"] = nullptr; })},
            {"msg a text", onEnvelope([](json& e) { e["msg"] = "damaged"; })},
            {"msg a huge number", onEnvelope([](json& e) { e["msg"] = 1e308; })},
            {"msg a list of odd things", onEnvelope([](json& e) {
                 e["msg"] = json::array({1, "x", nullptr, true});
             })},
            {"every value of the wrong kind", onEnvelope([](json& e) { e["msg"] = wrongKinds(e["msg"]); })},
            {"every value null", onEnvelope([](json& e) { e["msg"] = nulls(e["msg"]); })},
            {"huge and negative numbers", onEnvelope([](json& e) { e["msg"] = extremes(e["msg"]); })},
            {"result code not a number", onEnvelope([](json& e) { e["resultCode"] = "abc"; })},
            {"not UTF-8", [](httplib::Response& r) { r.body = "\xff\xfe\xc3(" + r.body + "\xed\xa0\x80"; }},
            {"an HTML page with 200",
             [](httplib::Response& r) {
                 replaceBody(r, "<html><body><h1>502 Bad Gateway</h1></body></html>", "text/html");
             }},
            {"a server error",
             [](httplib::Response& r) {
                 r.status = 500;
                 replaceBody(r, "{\"resultCode\":\"0\"}", "application/json");
             }},
            {"cut short", [](httplib::Response& r) { r.body = r.body.substr(0, r.body.size() / 2); }},
            {"empty body", [](httplib::Response& r) { r.body.clear(); }},
        };
    }

private:
    static void replaceBody(httplib::Response& response, const std::string& body, const char* type)
    {
        response.headers.erase("Content-Type");
        response.set_content(body, type);
    }
    static nlohmann::json wrongKinds(const nlohmann::json& value)
    {
        using nlohmann::json;
        if (value.is_object() || value.is_array()) {
            json changed = value;
            for (auto& item : changed)
                item = wrongKinds(item);
            return changed;
        }
        if (value.is_string())
            return 12345678901234567890.0;
        if (value.is_number())
            return "x";
        if (value.is_boolean())
            return value.get<bool>() ? "true" : "1";
        return json::object();
    }
    static nlohmann::json nulls(const nlohmann::json& value)
    {
        if (!value.is_object() && !value.is_array())
            return nullptr;
        nlohmann::json changed = value;
        for (auto& item : changed)
            item = nulls(item);
        return changed;
    }
    static nlohmann::json extremes(const nlohmann::json& value)
    {
        if (value.is_object() || value.is_array()) {
            nlohmann::json changed = value;
            for (auto& item : changed)
                item = extremes(item);
            return changed;
        }
        if (value.is_number())
            return -1e308;
        if (value.is_string() && !value.get<std::string>().empty() &&
            value.get<std::string>().find_first_not_of("0123456789.-") == std::string::npos)
            return "-99999999999999999999999.999";
        return value;
    }

    void forward(const httplib::Request& request, httplib::Response& response)
    {
        httplib::Client client("127.0.0.1", m_serverPort);
        httplib::Headers headers;
        for (const auto& [name, value] : request.headers)
            if (name != "Host" && name != "Content-Length" && name != "REMOTE_ADDR" && name != "REMOTE_PORT" &&
                name != "LOCAL_ADDR" && name != "LOCAL_PORT")
                headers.emplace(name, value);
        const std::string contentType = request.get_header_value("Content-Type");
        auto reply = request.method == "GET" ? client.Get(request.target, headers)
                                             : client.Post(request.target, headers, request.body, contentType);
        if (!reply) {
            response.status = 502;
            return;
        }
        response.status = reply->status;
        response.body = reply->body;
        for (const auto& [name, value] : reply->headers)
            if (name != "Content-Length" && name != "Transfer-Encoding" && name != "Connection" && name != "Keep-Alive")
                response.set_header(name, value);
        std::lock_guard lock(m_mutex);
        const bool matches = !m_path.empty() && request.path.size() >= m_path.size() &&
                             request.path.compare(request.path.size() - m_path.size(), m_path.size(), m_path) == 0;
        if (matches && m_damage.apply) {
            m_damage.apply(response);
            ++m_damaged;
        }
    }

    int m_serverPort;
    mutable std::mutex m_mutex;
    std::string m_path;
    ReplyDamage m_damage{"", {}};
    int m_damaged = 0;
    StubServer m_stub;
};

#pragma once

#include "StubServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

// A damaged reply: what a broken or hostile server, a proxy or a cut line makes of a good one.
struct ReplyDamage {
    const char* name;
    std::function<void(httplib::Response&)> apply;
    // A damage that depends on what was asked (a page, a kind); used when `apply` is empty.
    std::function<void(const httplib::Request&, httplib::Response&)> applyToAnswer = nullptr;
};

// A proxy on 127.0.0.1 in front of a server: every request goes through unchanged, and the replies
// of one chosen path come back damaged; one request may be held back, to come after later ones.
// Point the application at `port()`.
class DamagingProxy {
public:
    explicit DamagingProxy(int serverPort);
    ~DamagingProxy() { release(); }

    int port() const { return m_stub.port(); }

    // Damages the replies of requests whose path ends in `path`; an empty path damages none.
    void damage(const std::string& path, ReplyDamage damage)
    {
        std::lock_guard lock(m_mutex);
        m_path = path;
        m_damage = std::move(damage);
    }
    // Holds the next request whose path ends in `path` on its arrival, before it reaches the server,
    // until release(); the requests after it go through.
    void holdNext(const std::string& path);
    // Whether a request is held now.
    bool holds() const;
    void release();
    // How many replies were damaged so far.
    int damaged() const
    {
        std::lock_guard lock(m_mutex);
        return m_damaged;
    }

    // Damaged numbers and dates a screen must never show as data: a reply holding one is a failed
    // reply. The first four reach every number (and numeric text), the last every date.
    static std::vector<ReplyDamage> damagedNumbers();
    // The damages every screen must survive: each ends in a message or an empty state.
    static std::vector<ReplyDamage> all();
    // Rewrites the envelope of a JSON reply; a reply that is no JSON stays as it is.
    static std::function<void(httplib::Response&)> onEnvelope(std::function<void(nlohmann::json&)> change);

private:
    static void replaceBody(httplib::Response& response, const std::string& body, const char* type);
    static nlohmann::json wrongKinds(const nlohmann::json& value);
    // Every number, and every text that is a plain decimal number, replaced.
    static nlohmann::json numbersAs(const nlohmann::json& value, const nlohmann::json& number, const char* text);
    // Every date (a text of the form "2016-07-01…" or one holding 13 digits of milliseconds) moved
    // to November 2286.
    static nlohmann::json datesIn2286(const nlohmann::json& value);
    static nlohmann::json nulls(const nlohmann::json& value);
    static nlohmann::json extremes(const nlohmann::json& value);
    static bool endsWith(const std::string& path, const std::string& end);
    void holdIfChosen(const httplib::Request& request);
    void forward(const httplib::Request& request, httplib::Response& response);

    // How long a forwarded request may take: far past what the server takes, however busy the machine.
    static constexpr time_t kForwardSeconds = 120;

    int m_serverPort;
    mutable std::mutex m_mutex;
    std::string m_path;
    ReplyDamage m_damage{"", {}, {}};
    int m_damaged = 0;
    std::string m_holdPath;
    bool m_holding = false;
    std::condition_variable m_released;
    StubServer m_stub;
};

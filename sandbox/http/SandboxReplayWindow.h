#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <string>

// The replay window of signed requests: a request whose "requestTime" is further than kSeconds from
// the server's clock is stale, and so is one whose signature was seen within the window from the
// same caller (its scope). Signatures leave it with their time.
class SandboxReplayWindow {
public:
    static constexpr double kSeconds = 5 * 60;

    // Whose requests one signature may not repeat within: a signed-in session's. Before sign-in, a
    // request that may change something (a sign-in, a registration, a code) is known by its signed
    // content alone, whatever the unsigned identity header says; a read changes nothing when sent
    // again, so that another device's identical read is never refused: it is known by the request the
    // identity header names (the application names each request afresh), otherwise by the address.
    static std::string scopeOf(const httplib::Request& request, const std::string& heldSession, bool reads);

    // Whether a signed request's time is within the window of `now` (seconds) and its signature new
    // within `scope`; remembers it.
    bool isFresh(const nlohmann::json& parameters, const std::string& scope, double now);

private:
    std::mutex m_mutex;
    std::map<std::string, double> m_seen; // scope and signature to its request time, within the window
    std::multimap<double, std::string> m_seenByTime;
};

/*
 * Refuses a signed request that is out of date or a repeat. scopeOf() gives the prefix under which
 * isFresh() remembers the signature, so equal signatures clash only within one scope.
 */
#include "SandboxReplayWindow.h"

#include "SandboxIdentity.h"

#include <cmath>
#include <cstdlib>

std::string SandboxReplayWindow::scopeOf(const httplib::Request& request, const std::string& heldSession, bool reads)
{
    if (!heldSession.empty())
        return "session/" + heldSession;
    if (!reads)
        return "signed";
    if (const std::string named = SandboxIdentity::requestIdOf(request); !named.empty())
        return "request/" + named;
    return "address/" + request.remote_addr;
}

bool SandboxReplayWindow::isFresh(const nlohmann::json& parameters, const std::string& scope, double now)
{
    const std::string sign = parameters.value("sign", std::string());
    const std::string timeText = parameters.value("requestTime", std::string());
    // Fifteen characters always fit the 64-bit number parsed below.
    if (timeText.size() > 15)
        return false;
    // Milliseconds to seconds: "1700000000500" is 1700000000.5.
    const double time = static_cast<double>(std::atoll(timeText.c_str())) / 1000.0;
    if (std::abs(time - now) > kSeconds)
        return false;
    std::lock_guard lock(m_mutex);
    // Signatures whose time has left the window are refused by their time alone.
    while (!m_seenByTime.empty() && m_seenByTime.begin()->first < now - kSeconds) {
        // Both maps drop the entry together. At a `now` of 1000, times before 700 go.
        m_seen.erase(m_seenByTime.begin()->second);
        m_seenByTime.erase(m_seenByTime.begin());
    }
    const std::string seen = scope + "/" + sign;
    // A repeat is refused before the second map is touched, so each signature has one entry there.
    if (!m_seen.emplace(seen, time).second)
        return false;
    m_seenByTime.emplace(time, seen);
    return true;
}

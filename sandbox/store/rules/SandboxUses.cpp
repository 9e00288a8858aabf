/*
 * Keeps a sliding window of uses: m_uses holds the times of each key, oldest first, and take()
 * refuses as soon as one rule has no room left. Uses are added only after every limit has passed,
 * so a refused call counts nothing for any key. allows() goes through take() as well and then
 * drops the uses it added from the end.
 */
#include "SandboxUses.h"

#include <algorithm>

bool SandboxUses::take(const std::vector<Limit>& limits, double now)
{
    for (const auto& limit : limits) {
        auto& uses = m_uses[limit.key];
        double longest = 0;
        for (const auto& rule : limit.rules)
            longest = std::max(longest, rule.seconds);
        // Uses older than the longest span count for nothing any more.
        uses.erase(uses.begin(),
                   std::find_if(uses.begin(), uses.end(), [&](double when) { return when > now - longest; }));
        for (const auto& rule : limit.rules) {
            const auto recent =
                std::count_if(uses.begin(), uses.end(), [&](double when) { return when > now - rule.seconds; });
            // With most 3 and seconds 60, uses at 10, 20 and 30 refuse one at 69; at 70 the use at
            // 10 has left the window.
            if (static_cast<size_t>(recent) >= rule.most)
                return false;
        }
    }
    count(limits, now);
    return true;
}

bool SandboxUses::allows(const std::vector<Limit>& limits, double now)
{
    if (!take(limits, now))
        return false;
    // take() counted one use of each key: not this time.
    for (const auto& limit : limits)
        m_uses[limit.key].pop_back();
    return true;
}

void SandboxUses::count(const std::vector<Limit>& limits, double now)
{
    for (const auto& limit : limits)
        m_uses[limit.key].push_back(now);
}

void SandboxUses::forgetBefore(double since)
{
    for (auto it = m_uses.begin(); it != m_uses.end();)
        it = it->second.empty() || it->second.back() <= since ? m_uses.erase(it) : std::next(it);
}

const SandboxUses::Times* SandboxUses::of(const std::string& key) const
{
    const auto found = m_uses.find(key);
    return found == m_uses.end() ? nullptr : &found->second;
}

#include "SandboxLimits.h"

#include "SandboxState.h"

#include <algorithm>

bool SandboxLimits::take(const std::vector<Limit>& limits)
{
    const double now = m_state.clock().now();
    for (const auto& limit : limits) {
        auto& uses = m_uses[limit.key];
        m_state.changed(kStoreName, "uses", limit.key);
        double longest = 0;
        for (const auto& rule : limit.rules)
            longest = std::max(longest, rule.seconds);
        // Uses older than the longest span count for nothing any more.
        uses.erase(uses.begin(),
                   std::find_if(uses.begin(), uses.end(), [&](double when) { return when > now - longest; }));
        for (const auto& rule : limit.rules) {
            const auto recent =
                std::count_if(uses.begin(), uses.end(), [&](double when) { return when > now - rule.seconds; });
            if (static_cast<size_t>(recent) >= rule.most)
                return false;
        }
    }
    for (const auto& limit : limits)
        m_uses[limit.key].push_back(now);
    return true;
}

bool SandboxLimits::allows(const std::vector<Limit>& limits)
{
    if (!take(limits))
        return false;
    // take() counted one use of each key: not this time.
    for (const auto& limit : limits)
        m_uses[limit.key].pop_back();
    return true;
}

void SandboxLimits::count(const std::vector<Limit>& limits)
{
    const double now = m_state.clock().now();
    for (const auto& limit : limits) {
        m_uses[limit.key].push_back(now);
        m_state.changed(kStoreName, "uses", limit.key);
    }
}

void SandboxLimits::eachRow(const std::string&, const SandboxRowVisitor& visit) const
{
    for (const auto& [key, uses] : m_uses)
        visit(key, {{"uses", uses}});
}

std::optional<nlohmann::json> SandboxLimits::row(const std::string&, const std::string& key) const
{
    const auto found = m_uses.find(key);
    return found == m_uses.end() ? std::nullopt
                                 : std::optional<nlohmann::json>(nlohmann::json{{"uses", found->second}});
}

void SandboxLimits::loadRow(const std::string&, const std::string& key, const nlohmann::json& body)
{
    m_uses[key] = body.at("uses").get<std::vector<double>>();
}

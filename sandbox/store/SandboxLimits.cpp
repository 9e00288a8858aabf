/*
 * Answers and counts uses by passing the limits to SandboxUses with the current time of the
 * state's clock. Each key is reported to the state as changed beforehand, and its uses leave and
 * return as a row body such as {"uses": [12.5, 40.0]}.
 */
#include "SandboxLimits.h"

#include "SandboxState.h"

#include <algorithm>

bool SandboxLimits::take(const std::vector<Limit>& limits)
{
    changed(limits);
    return m_uses.take(limits, m_state.clock().now());
}

bool SandboxLimits::allows(const std::vector<Limit>& limits)
{
    changed(limits);
    return m_uses.allows(limits, m_state.clock().now());
}

void SandboxLimits::count(const std::vector<Limit>& limits)
{
    changed(limits);
    m_uses.count(limits, m_state.clock().now());
}

void SandboxLimits::changed(const std::vector<Limit>& limits)
{
    // Reported before the outcome is known, so a refused take() reports its keys too.
    for (const auto& limit : limits)
        m_state.changed(kStoreName, "uses", limit.key);
}

void SandboxLimits::eachRow(const std::string&, const SandboxRowVisitor& visit) const
{
    for (const auto& [key, uses] : m_uses.all())
        visit(key, {{"uses", uses}});
}

std::optional<nlohmann::json> SandboxLimits::row(const std::string&, const std::string& key) const
{
    const auto* uses = m_uses.of(key);
    return uses ? std::optional<nlohmann::json>(nlohmann::json{{"uses", *uses}}) : std::nullopt;
}

void SandboxLimits::loadRow(const std::string&, const std::string& key, const nlohmann::json& body)
{
    // A body without "uses", or with anything but numbers in it, throws here before the key is
    // set.
    m_uses.set(key, body.at("uses").get<std::vector<double>>());
}

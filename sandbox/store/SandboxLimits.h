#pragma once

#include "SandboxRows.h"
#include "SandboxUses.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class SandboxState;

// How often a caller may do something: counts of recent uses per key ("code:13800138000",
// "code-address:127.0.0.1"...), measured on the sandbox's clock. Reached with
// `state.store<SandboxLimits>()`.
class SandboxLimits {
public:
    using Rule = SandboxUses::Rule;
    using Limit = SandboxUses::Limit;

    explicit SandboxLimits(SandboxState& state) : m_state(state) {}

    // Its rows (see SandboxState::store): "uses" by key.
    static constexpr const char* kStoreName = "limits";
    static std::vector<SandboxTable> tables() { return {{"uses", "", {}}}; }
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const;
    std::optional<nlohmann::json> row(const std::string& table, const std::string& key) const;
    void loadRow(const std::string& table, const std::string& key, const nlohmann::json& body);

    // How many records of each kind (orders, insured persons, travellers, addresses) one user may
    // keep, and the answer to one more.
    static constexpr size_t kMostRecordsPerUser = 300;
    static constexpr const char* kTooManyRecordsText = "数量已达上限，请删除不需要的记录后再添加";

    // Whether every key may be used once more under its rules; when all may, each use is counted.
    bool take(const std::vector<Limit>& limits);
    // The same without counting, for uses that count only when they fail (sign-ins): `count` then.
    bool allows(const std::vector<Limit>& limits);
    void count(const std::vector<Limit>& limits);

private:
    void changed(const std::vector<Limit>& limits);

    SandboxState& m_state;
    SandboxUses m_uses;
};

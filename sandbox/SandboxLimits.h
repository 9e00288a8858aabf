#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

class SandboxState;

// How often a caller may do something: counts of recent uses per key ("code:13800138000",
// "code-address:127.0.0.1"...), measured on the sandbox's clock. Reached with
// `state.store<SandboxLimits>()`.
class SandboxLimits {
public:
    // At most `most` uses within `seconds`.
    struct Rule {
        double seconds;
        size_t most;
    };

    explicit SandboxLimits(SandboxState& state) : m_state(state) {}

    // The tables as one document, and the same read back (replacing everything) after a restart.
    static constexpr const char* kStoreName = "limits";
    nlohmann::json save() const;
    void load(const nlohmann::json& document);

    // How many records of each kind (orders, insured persons, travellers, addresses) one user may
    // keep, and the answer to one more.
    static constexpr size_t kMostRecordsPerUser = 300;
    static constexpr const char* kTooManyRecordsText = "数量已达上限，请删除不需要的记录后再添加";

    struct Limit {
        std::string key;
        std::vector<Rule> rules;
    };

    // Whether every key may be used once more under its rules; when all may, each use is counted.
    bool take(const std::vector<Limit>& limits);
    // The same without counting, for uses that count only when they fail (sign-ins): `count` then.
    bool allows(const std::vector<Limit>& limits);
    void count(const std::vector<Limit>& limits);

private:
    SandboxState& m_state;
    std::map<std::string, std::vector<double>> m_uses; // times of the uses of each key, oldest first
};

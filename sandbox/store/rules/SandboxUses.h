#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// Counts of recent uses per key ("code:13800138000", "policy-check:127.0.0.1"...), in seconds of the
// sandbox's clock: the rule of every limit the server keeps, whether its counts are kept in the
// store (SandboxLimits) or in memory alone (SandboxMemoryLimits).
class SandboxUses {
public:
    // At most `most` uses within `seconds`.
    struct Rule {
        double seconds;
        size_t most;
    };
    struct Limit {
        std::string key;
        std::vector<Rule> rules;
    };
    using Times = std::vector<double>; // of a key's uses, oldest first

    // Whether every key may be used once more at `now`; when all may, each use is counted.
    bool take(const std::vector<Limit>& limits, double now);
    // The same without counting.
    bool allows(const std::vector<Limit>& limits, double now);
    void count(const std::vector<Limit>& limits, double now);
    // Lets go of the keys with no use after `since`.
    void forgetBefore(double since);

    const std::map<std::string, Times>& all() const { return m_uses; }
    const Times* of(const std::string& key) const;
    void set(const std::string& key, Times times) { m_uses[key] = std::move(times); }
    size_t keys() const { return m_uses.size(); }

private:
    std::map<std::string, Times> m_uses;
};

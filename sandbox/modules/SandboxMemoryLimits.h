#pragma once

#include "SandboxUses.h"

#include <cstddef>
#include <mutex>
#include <vector>

// How often a caller may do something that changes nothing kept (checking a policy), counted in
// memory alone so that a request that only reads stays a reader: the counts are lost at a restart.
// Several readers take uses at once; keys with no recent use are let go, so that memory stays bounded
// whoever calls.
class SandboxMemoryLimits {
public:
    // Whether every key may be used once more at `now` (seconds); when all may, each use is counted.
    bool take(const std::vector<SandboxUses::Limit>& limits, double now);

private:
    static constexpr size_t kKeysBeforeSweep = 4096;

    std::mutex m_mutex;
    SandboxUses m_uses;
    size_t m_sweepAt = kKeysBeforeSweep;
};

#pragma once

#include <fstream>
#include <string>

// The test process's resident memory, in MiB: now, and at its peak since the peak was last reset
// (Linux: VmRSS and VmHWM, the peak reset through /proc/self/clear_refs).
namespace PeakMemory {

inline long statusMiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1)) / 1024;
    return -1;
}

inline void reset()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
inline long currentMiB()
{
    return statusMiB("VmRSS");
}
inline long peakMiB()
{
    return statusMiB("VmHWM");
}

} // namespace PeakMemory

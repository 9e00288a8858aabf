#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Whether `condition` holds within `seconds` of real time, asked every few milliseconds: for a test
// that waits on other threads or processes without turning the main loop.
inline bool holdsWithin(const std::function<bool()>& condition, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}

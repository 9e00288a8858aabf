#pragma once

#include <atomic>
#include <memory>

// Source of the current time, in seconds since 1970. The application runs on the real clock;
// tests install a ManualClock and move time forward themselves.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual bool isManual() const { return false; }
};

class RealClock : public Clock {
public:
    double now() const override;
};

// A clock that stands still until advanced. advance() runs every timer and delayed block that
// falls due, in time order, and drains the main queue after each, so a two-second toast or a
// sixty-second countdown runs in microseconds.
class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 1'800'000'000.0) : m_now(start) {}
    double now() const override { return m_now.load(); }
    bool isManual() const override { return true; }

    void advance(double seconds);
    void setNow(double seconds) { m_now = seconds; }

    // Installs a fresh manual clock on the main run loop and returns it.
    static std::shared_ptr<ManualClock> install(double start = 1'800'000'000.0);

private:
    std::atomic<double> m_now; // read by the network thread for its time-outs
};

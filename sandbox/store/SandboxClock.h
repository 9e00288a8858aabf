#pragma once

#include <functional>
#include <optional>
#include <string>

// The sandbox's "today": the real time, or a time a test sets (and moves on) so that dates the server
// makes and checks (order dates, payment deadlines, code lifetimes, the flights' window) are
// fixed. Kept in the state and read under its lock, like everything a handler touches.
class SandboxClock {
public:
    // Seconds since 1970, real or set.
    double now() const;
    // The local date `days` from today, "yyyy-MM-dd" (or in a strftime pattern of the caller's).
    std::string date(int days = 0, const char* pattern = "%Y-%m-%d") const;
    std::string today() const { return date(0); }
    // A time (seconds since 1970) as a local date or time in a strftime pattern.
    static std::string local(double seconds, const char* pattern);
    // Local noon of a "yyyy-MM-dd" date, in seconds since 1970; nothing for another text.
    static std::optional<double> noonOf(const std::string& date);

    // Fixes the time at `seconds` since 1970.
    void setNow(double seconds) { m_fixed = seconds; }
    // Fixes the time at local noon of a "yyyy-MM-dd" date; false (and nothing changed) for another text.
    bool setToday(const std::string& date);
    // Moves a fixed time on; the real time moves by itself.
    void advance(double seconds);
    void useRealTime() { m_fixed.reset(); }
    // The fixed time, if one is set.
    std::optional<double> fixedNow() const { return m_fixed; }

    // The time a signed request's "requestTime" is checked against, in seconds since 1970: the
    // caller's clock, not "today" (a fixed today moves the sample data's dates, not the callers'
    // clocks). The real time unless a source is set (a test whose application runs on its own clock).
    double requestNow() const;
    void setRequestClock(std::function<double()> source) { m_requestClock = std::move(source); }

private:
    std::optional<double> m_fixed;
    std::function<double()> m_requestClock;
};

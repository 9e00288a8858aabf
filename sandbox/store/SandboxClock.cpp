/*
 * Serves the time as seconds and as local dates, from the fixed time if one is set and otherwise
 * from the system clock. Only requestNow passes the fixed time by. setToday works the other way,
 * from a date's text through noonOf to a fixed noon.
 */
#include "SandboxClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

double SandboxClock::now() const
{
    if (m_fixed)
        return *m_fixed;
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double SandboxClock::requestNow() const
{
    if (m_requestClock)
        return m_requestClock();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string SandboxClock::date(int days, const char* pattern) const
{
    return local(now() + static_cast<double>(days) * 86400, pattern);
}

std::string SandboxClock::local(double seconds, const char* pattern)
{
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[64];
    // strftime gives 0 when the text and its terminator do not fit, and the buffer is then
    // unspecified.
    return std::strftime(buffer, sizeof buffer, pattern, &local) ? buffer : "";
}

bool SandboxClock::setToday(const std::string& date)
{
    const auto noon = noonOf(date);
    if (noon)
        m_fixed = *noon;
    return noon.has_value();
}

std::optional<double> SandboxClock::noonOf(const std::string& date)
{
    std::tm local{};
    char rest = 0;
    // The extra %c catches trailing text: "2024-05-01x" converts four fields and "2024-05" two,
    // and only exactly three pass.
    if (std::sscanf(date.c_str(), "%d-%d-%d%c", &local.tm_year, &local.tm_mon, &local.tm_mday, &rest) != 3)
        return std::nullopt;
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_hour = 12; // noon: a day's steps across a change of summer time stay on the date
    local.tm_isdst = -1;
    const int month = local.tm_mon, day = local.tm_mday;
    const std::time_t noon = std::mktime(&local);
    // mktime normalises impossible dates instead of refusing them: 2023-02-30 comes back as 2
    // March, so its month no longer matches.
    if (noon == -1 || local.tm_mon != month || local.tm_mday != day)
        return std::nullopt;
    return static_cast<double>(noon);
}

void SandboxClock::advance(double seconds)
{
    if (m_fixed)
        *m_fixed += seconds;
}

/*
 * Writes time-stamped lines to standard error and passes programmer errors on to a replaceable
 * handler. One mutex guards both the output and the handler slot; it is not recursive, so
 * NSProgrammerError finishes logging before it locks again to read the handler.
 */
#include "NSLog.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

std::mutex& logMutex()
{
    static std::mutex mutex;
    return mutex;
}

NSProgrammerErrorHandler& handlerSlot()
{
    static NSProgrammerErrorHandler handler;
    return handler;
}

} // namespace

void NSLog(const std::string& message)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Milliseconds since the epoch, cut down to the part within the second: 1700000000123 leaves
    // 123.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::lock_guard lock(logMutex());
    // The process name leads the line, as the phone's console shows it.
    std::fprintf(stderr, "%s.%03d %s: %s\n", stamp, static_cast<int>(millis), program_invocation_short_name,
                 message.c_str());
}

void NSProgrammerError(const std::string& message)
{
    NSLog("programmer error: " + message);
    NSProgrammerErrorHandler handler;
    {
        std::lock_guard lock(logMutex());
        // Copied so that the call below runs without the lock: a handler may then log or install
        // another handler without deadlock.
        handler = handlerSlot();
    }
    if (handler)
        handler(message);
}

NSProgrammerErrorHandler NSSetProgrammerErrorHandler(NSProgrammerErrorHandler handler)
{
    std::lock_guard lock(logMutex());
    auto previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

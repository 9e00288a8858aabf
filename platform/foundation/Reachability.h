#pragma once

#include <functional>
#include <string>

// Network reachability: whether the server's host can be reached, with a callback on the main
// queue when monitoring starts and whenever the status changes. Used from the main thread.
class Reachability {
public:
    enum class Status { Unknown = -1, NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

    static Reachability& sharedManager();
    void startMonitoring();
    void stopMonitoring();
    Status networkReachabilityStatus() const { return m_status; }
    bool isReachable() const { return m_status == Status::ReachableViaWWAN || m_status == Status::ReachableViaWiFi; }
    void setReachabilityStatusChangeBlock(std::function<void(Status)> block);

    // The status source: the shell and tests set it; the default is "reachable via Wi-Fi".
    void setStatus(Status status);

private:
    void notify();

    Status m_source = Status::ReachableViaWiFi; // what the network would report
    Status m_status = Status::Unknown;          // what monitoring has reported (Unknown before it starts)
    bool m_monitoring = false;
    std::function<void(Status)> m_block;
};

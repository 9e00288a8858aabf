#include "Reachability.h"

#include "NSRunLoop.h"

Reachability& Reachability::sharedManager()
{
    static Reachability* manager = new Reachability(); // lives for the process
    return *manager;
}

void Reachability::startMonitoring()
{
    m_monitoring = true;
    // Monitoring reports the current status once, then every change.
    m_status = m_source;
    notify();
}

void Reachability::stopMonitoring()
{
    m_monitoring = false;
}

void Reachability::setReachabilityStatusChangeBlock(std::function<void(Status)> block)
{
    m_block = std::move(block);
}

void Reachability::setStatus(Status status)
{
    m_source = status;
    if (!m_monitoring || m_status == status)
        return;
    m_status = status;
    notify();
}

void Reachability::notify()
{
    if (!m_block)
        return;
    // The block as it is now: a later change of block does not reach an already reported status.
    NSRunLoop::mainRunLoop().post([block = m_block, status = m_status] { block(status); });
}

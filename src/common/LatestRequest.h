#pragma once

#include <cstdint>

// The latest of a screen's requests of one kind, so that only its answer changes anything: a request
// takes a ticket, and its answer counts only while that ticket is still the latest (a newer request,
// or anything else that makes earlier answers stale, moves it on).
class LatestRequest {
public:
    using Ticket = uint64_t;

    Ticket next() { return ++m_latest; }
    Ticket current() const { return m_latest; }
    bool isLatest(Ticket ticket) const { return ticket == m_latest; }

private:
    Ticket m_latest = 0;
};

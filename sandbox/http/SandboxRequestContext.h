#pragma once

#include <cstdint>
#include <vector>

// One request the server answers, handed to its route's handler and on to every block that changes
// the state for it (SandboxServer::withState): the changes handed to the store file's committer
// that its reply waits for. Passed along explicitly, so that what a handler or withState does
// never depends on the thread it runs on.
class SandboxRequestContext {
public:
    // The reply waits until the change of `ticket` (0: none) is written.
    void awaitOnReply(uint64_t ticket)
    {
        if (ticket != 0)
            m_awaited.push_back(ticket);
    }
    // The changes the reply waits for, in the order they were handed over.
    const std::vector<uint64_t>& awaited() const { return m_awaited; }

private:
    std::vector<uint64_t> m_awaited;
};

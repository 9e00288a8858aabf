#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace httplib {
struct Response;
}

// One request the server answers, handed to its route's handler and on to every block that changes
// the state for it (SandboxServer::withState): the changes handed to the store file's committer
// that its reply waits for, and, for a request set aside until the state is free, what is left to
// run holding it and the reply made after. Passed along explicitly, so that what a handler or
// withState does never depends on the thread it runs on.
class SandboxRequestContext {
public:
    // The part of a request that holds the state (it calls withState with this context), and its
    // reply, written after.
    using Held = std::function<void(SandboxRequestContext&)>;
    using Answer = std::function<void(httplib::Response&)>;

    // The reply waits until the change of `ticket` (0: none) is written.
    void awaitOnReply(uint64_t ticket)
    {
        if (ticket != 0)
            m_awaited.push_back(ticket);
    }
    // The changes the reply waits for, in the order they were handed over.
    const std::vector<uint64_t>& awaited() const { return m_awaited; }

    // The request waits for the state: `held` runs once it is free, `answer` after.
    void setAside(Held held, Answer answer)
    {
        m_held = std::move(held);
        m_answer = std::move(answer);
    }
    bool isAside() const { return static_cast<bool>(m_held); }
    // Runs `held` now, the caller holding the state for it: withState takes no lock meanwhile.
    void runHolding(const Held& held)
    {
        m_holdsState = true;
        try {
            held(*this);
        } catch (...) {
            m_holdsState = false;
            throw;
        }
        m_holdsState = false;
    }
    // Runs the part set aside, the state held for it; what it throws is kept for the reply.
    void runHeld()
    {
        try {
            runHolding(m_held);
        } catch (...) {
            m_failure = std::current_exception();
        }
    }
    // Writes the reply of a part set aside; throws what the part threw.
    void answer(httplib::Response& response)
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
        m_answer(response);
    }
    // Whether whoever runs this request's blocks holds the state for it already.
    bool holdsState() const { return m_holdsState; }

private:
    std::vector<uint64_t> m_awaited;
    Held m_held;
    Answer m_answer;
    std::exception_ptr m_failure;
    bool m_holdsState = false;
};

/*
 * Caches shared texts by key, with a queue of keys in the order they were added to choose which to
 * drop. A hit does not move its key back.
 */
#include "SandboxReplyMemo.h"

#include "SandboxServer.h"

std::shared_ptr<const std::string>
SandboxReplyMemo::bytes(const std::string& key, const std::function<std::shared_ptr<const std::string>()>& make)
{
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_texts.find(key); found != m_texts.end())
            return found->second;
    }
    // Made outside the lock: two first requests may both make it, and the first one kept wins.
    auto made = make();
    std::lock_guard lock(m_mutex);
    const auto [at, added] = m_texts.emplace(key, std::move(made));
    // The key is queued already; queueing it twice would break the match between queue and map.
    if (!added)
        return at->second;
    m_made.push_back(key);
    if (m_made.size() > m_capacity) {
        m_texts.erase(m_made.front());
        m_made.pop_front();
    }
    // Erasing another key leaves this iterator valid, which needs a capacity of at least 1.
    return at->second;
}

std::shared_ptr<const std::string> SandboxReplyMemo::text(const std::string& key,
                                                          const std::function<nlohmann::json()>& make)
{
    return bytes(key, [&] { return SandboxReply::payloadText(make()); });
}

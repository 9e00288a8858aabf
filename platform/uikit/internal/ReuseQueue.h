#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

// Views that left the screen, kept by reuse key (an identifier, or a kind and an identifier)
// until a dequeue hands the last one queued back, prepared for reuse.
template <typename View, typename Key> class ReuseQueue {
public:
    // Queues `view` under `key`.
    void enqueue(const Key& key, std::shared_ptr<View> view) { m_queues[key].push_back(std::move(view)); }

    // The last view queued under `key`, prepared for reuse, or nullptr when none waits.
    std::shared_ptr<View> dequeue(const Key& key)
    {
        auto queue = m_queues.find(key);
        if (queue == m_queues.end() || queue->second.empty())
            return nullptr;
        auto view = std::move(queue->second.back());
        queue->second.pop_back();
        view->prepareForReuse();
        return view;
    }

    // `view` prepared for reuse when it waits under `key` (taken out of the queue), else nullptr.
    std::shared_ptr<View> dequeue(const Key& key, const std::shared_ptr<View>& view)
    {
        auto queue = m_queues.find(key);
        if (!view || queue == m_queues.end())
            return nullptr;
        auto found = std::find(queue->second.begin(), queue->second.end(), view);
        if (found == queue->second.end())
            return nullptr;
        queue->second.erase(found);
        view->prepareForReuse();
        return view;
    }

    // Takes `view` out of the queue for `key`: a data source that keeps its own views may hand
    // back one that waits here, and it is in use now.
    void remove(const Key& key, const std::shared_ptr<View>& view)
    {
        if (auto queue = m_queues.find(key); queue != m_queues.end())
            std::erase(queue->second, view);
    }

    // How many views wait in all the queues.
    size_t count() const
    {
        size_t count = 0;
        for (const auto& [key, queue] : m_queues)
            count += queue.size();
        return count;
    }

private:
    std::map<Key, std::vector<std::shared_ptr<View>>> m_queues;
};

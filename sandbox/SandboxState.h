#pragma once

#include "SandboxClock.h"
#include "SandboxSampleData.h"
#include "SandboxUploads.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

// What the sandbox keeps for one session in memory: each module's typed stores (accounts, orders,
// favourites...), uploaded files, "today", and the sample data read from the data folder.
// Not locked itself: the server holds its lock while a handler runs (see SandboxServer::withState).
class SandboxState {
public:
    explicit SandboxState(std::string dataDirectory);

    // The one store of type `Store`, made on first use as `Store(state)`. A store keeps the tables of
    // one module, which alone changes them through the store's operations; other modules call those.
    template <class Store> Store& store()
    {
        auto& slot = m_stores[std::type_index(typeid(Store))];
        if (!slot)
            slot = std::make_shared<Store>(*this);
        return *static_cast<Store*>(slot.get());
    }

    // A fresh record id, as decimal text ("1001", "1002", ...).
    std::string nextId();
    // `count` random decimal digits, for numbers a stranger must not guess.
    static std::string randomDigits(size_t count);

    // "Today" for every date the server makes or checks.
    SandboxClock& clock() { return m_clock; }

    // The sample data file "<name>.json" of the data folder, read once; null when missing or invalid.
    const nlohmann::json& data(const std::string& name) { return m_sampleData.data(name); }
    const std::string& dataDirectory() const { return m_sampleData.directory(); }
    // The sample data alone, which needs no lock.
    const SandboxSampleData& sampleData() const { return m_sampleData; }

    // The uploaded files.
    SandboxUploads& uploads() { return m_uploads; }

private:
    SandboxSampleData m_sampleData;
    std::map<std::type_index, std::shared_ptr<void>> m_stores;
    SandboxUploads m_uploads;
    int64_t m_nextId = 1001;
    SandboxClock m_clock;
};

#pragma once

#include "SandboxClock.h"
#include "SandboxSampleData.h"
#include "SandboxStoreFile.h"
#include "SandboxUploads.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

// What the sandbox keeps: each module's typed stores (accounts, orders, favourites...), uploaded
// files, the id counter, "today", and the sample data read from the data folder. In memory alone, or
// kept in a store file (see attach()) where every change is written before its reply goes out.
// Not locked itself: the server holds its lock while a handler runs (see SandboxServer::withState).
class SandboxState {
public:
    explicit SandboxState(std::string dataDirectory);
    ~SandboxState();

    // The one store of type `Store`, made on first use as `Store(state)` and filled from the store
    // file when it holds the store's document. A store keeps the tables of one module, which alone
    // changes them through the store's operations; other modules call those. Each store names its
    // document (`static constexpr const char* kStoreName`) and writes and reads it whole
    // (`nlohmann::json save() const`, `void load(const nlohmann::json&)`, which replaces everything).
    // Reaching a store counts as a change to it: commit() writes it when its document differs.
    template <class Store> Store& store()
    {
        const auto key = std::type_index(typeid(Store));
        Slot& slot = m_stores[key];
        if (!slot.store) {
            auto made = std::make_shared<Store>(*this);
            slot.name = Store::kStoreName;
            slot.save = [raw = made.get()] { return raw->save(); };
            slot.load = [raw = made.get()](const nlohmann::json& document) { raw->load(document); };
            slot.store = std::move(made);
            try {
                restore(slot, true);
            } catch (...) {
                m_stores.erase(key); // a document that cannot be read is never written over
                throw;
            }
        }
        slot.reached = true;
        return *static_cast<Store*>(slot.store.get());
    }

    // Keeps the state in `file` from now on: every store there is filled from its document (the
    // server's address in them written as `baseURL`), stores made later as they are made. A store
    // with no document is new: the caller seeds it, then commits.
    void attach(std::shared_ptr<SandboxStoreFile> file, const std::string& baseURL);
    // Whether no store file is attached or the attached one held nothing when it was opened.
    bool isNewStore() const { return m_newStore; }
    // Writes the documents of the stores reached since the last commit that changed, in one
    // transaction. When it cannot, those stores go back to what was written last and
    // SandboxStoreError is thrown: nothing that was not written is answered as done.
    void commit();
    // Puts the stores reached since the last commit back to what was written last (after a handler
    // that failed half-way).
    void rollback();

    // A fresh record id, as decimal text ("1001", "1002", ...).
    std::string nextId();
    // `count` random decimal digits, for numbers a stranger must not guess.
    static std::string randomDigits(size_t count);

    // "Today" for every date the server makes or checks.
    SandboxClock& clock()
    {
        m_core.reached = true;
        return m_clock;
    }

    // The sample data file "<name>.json" of the data folder, read once; null when missing or invalid.
    const nlohmann::json& data(const std::string& name) { return m_sampleData.data(name); }
    const std::string& dataDirectory() const { return m_sampleData.directory(); }
    // The sample data alone, which needs no lock.
    const SandboxSampleData& sampleData() const { return m_sampleData; }

    // The uploaded files.
    SandboxUploads& uploads()
    {
        m_uploadsSlot.reached = true;
        return m_uploads;
    }

private:
    // A store and its document.
    struct Slot {
        std::shared_ptr<void> store;
        std::string name;
        std::function<nlohmann::json()> save;
        std::function<void(const nlohmann::json&)> load;
        std::string written; // as written last, the server's address replaced; empty when never
        bool reached = false;
    };
    // Fills a store from its document in the file (`fromFile`) or as written last.
    void restore(Slot& slot, bool fromFile);
    // Every slot: the typed stores, the counter and clock, the uploads' records.
    std::vector<Slot*> slots();
    // The uploaded files added and removed since the last commit.
    void fileChanges(SandboxStoreFile::Changes& changes) const;
    // A document's text with the server's address replaced by a mark, and back.
    std::string withoutAddress(std::string text) const;
    std::string withAddress(std::string text) const;

    SandboxSampleData m_sampleData;
    std::map<std::type_index, Slot> m_stores;
    SandboxUploads m_uploads;
    int64_t m_nextId = 1001;
    SandboxClock m_clock;
    Slot m_core;        // the id counter and a set "today"
    Slot m_uploadsSlot; // the uploads' records; their bytes are rows of their own
    std::shared_ptr<SandboxStoreFile> m_file;
    std::string m_baseURL;
    bool m_newStore = true;
    std::set<std::string> m_writtenFiles; // paths of the uploaded files as written last
};

// A change the store file could not keep: the request that made it fails.
class SandboxStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

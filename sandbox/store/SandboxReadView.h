#pragma once

#include "SandboxClock.h"
#include "SandboxReadPool.h"
#include "SandboxRows.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SandboxSampleData;
class SandboxState;

// What a request that only reads sees: the rows committed, "today", and the sample data. It offers
// nothing that changes a row, so that a handler given it cannot write. With a store file, the rows
// come from one read transaction of the file (SandboxReadPool), beside the writers and never behind
// them; with the state in memory alone (where every change is committed at once), from the stores'
// rows in memory, while the state's lock is held shared.
class SandboxReadView {
public:
    SandboxReadView(const SandboxState& state, SandboxReadPool::Lease* lease, SandboxClock clock);

    const SandboxClock& clock() const { return m_clock; }
    // The sample data file "<name>.json" of the data folder; null when missing or invalid.
    const nlohmann::json& data(const std::string& name) const;
    const SandboxSampleData& sampleData() const;

    // A user's rows of a store's table, oldest first. A row that is too long, nested too deep, or
    // that `each` refuses (throws) is named with its table and key in a SandboxStoreError.
    void rowsOf(const std::string& store, const std::string& table, const std::string& user,
                const SandboxRowVisitor& each) const;
    // The rows of a store's table whose looked-up value (see SandboxTable) is `lookup`, whoever's,
    // oldest first, as rowsOf says.
    void rowsWithLookup(const std::string& store, const std::string& table, const std::string& lookup,
                        const SandboxRowVisitor& each) const;
    // The rows of a store's table that belong to no user (the whole server's), oldest first, as
    // rowsOf says.
    void sharedRows(const std::string& store, const std::string& table, const SandboxRowVisitor& each) const
    {
        rowsOf(store, table, std::string(), each);
    }
    // The bytes of an uploaded file by its path ("upload/..."), shared by every reply that serves
    // them; null when there is none.
    std::shared_ptr<const std::string> uploadedFile(const std::string& path) const;
    // A row of a store's table; none when there is no such row. A row that is not JSON, or that
    // `check` refuses (throws), is named as rowsOf says.
    std::optional<nlohmann::json> row(const std::string& store, const std::string& table, const std::string& key,
                                      const SandboxRowVisitor& check = nullptr) const;
    // The keys of a user's rows that hold one of the texts `values` as their body's `field`, newest
    // first, their bodies not read (a page of them is read with row()). A row of the user whose
    // `field` is not a text is named, with `why`, as rowsOf says, so that none is left out unsaid.
    std::vector<std::string> keysWhere(const std::string& store, const std::string& table, const std::string& user,
                                       const std::string& field, const std::vector<std::string>& values,
                                       const std::string& why) const;

private:
    [[noreturn]] void fail(const std::string& error) const;
    // The rows of a user (`byLookup` false) or of a looked-up value.
    void rowsWhere(const std::string& store, const std::string& table, bool byLookup, const std::string& value,
                   const SandboxRowVisitor& each) const;
    // A row's problem as the store file names it.
    static std::string named(const std::string& table, const std::string& key, const std::string& why);

    const SandboxState& m_state;
    SandboxReadPool::Lease* m_lease;
    SandboxClock m_clock;
};

#pragma once

#include "SandboxClock.h"
#include "SandboxReadPool.h"
#include "SandboxRows.h"
#include "SandboxSampleData.h"
#include "SandboxStoreFile.h"
#include "SandboxUploads.h"
#include "SandboxWrittenRows.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

// What the sandbox keeps: each module's typed stores (accounts, orders, favourites, uploaded
// files...), the id counter, "today", and the sample data read from the data folder. In memory, and kept
// in a store file (see attach()) as rows: a store marks the rows it changes, and every marked row
// that differs from its written body is written before the reply goes out; nothing else is.
// Not locked itself: the server holds its lock alone while a handler changes it
// (SandboxServer::withState); a handler that only reads reads what is committed (SandboxReadView).
class SandboxState {
public:
    explicit SandboxState(std::string dataDirectory);
    ~SandboxState();

    // The one store of type `Store`, made on first use as `Store(state)` and filled from the rows of
    // its tables in the store file. A store keeps the tables of one module, which alone changes them
    // through the store's operations; other modules call those. A store names itself
    // (`static constexpr const char* kStoreName`) and its tables (`static std::vector<SandboxTable>
    // tables()`), hands out its rows (`void eachRow(table, visitor) const`, `std::optional<json>
    // row(table, key) const`), and takes the rows of its tables read at the start back one by one
    // (`void loadRow(table, key, body)`, which throws for a body of the wrong shape). Each operation
    // that changes a row calls changed(); one that changes many calls changedTable().
    template <class Store> Store& store()
    {
        (void)Registration<Store>::registered;
        const auto key = std::type_index(typeid(Store));
        if (auto found = m_stores.find(key); found != m_stores.end()) {
            reached(found->second);
            if (!found->second.rows)
                found->second.changed[kDocument].insert(kDocument); // reached: compared at the commit
            return *static_cast<Store*>(found->second.store.get());
        }
        Slot& placed = place(key, slotOf<Store>());
        try {
            restore(placed);
        } catch (...) {
            forget(key); // a row that cannot be read is never written over
            throw;
        }
        return *static_cast<Store*>(placed.store.get());
    }

    // Reads every store not made yet from the attached file, several at once, each on a connection
    // of its own and without the state; `holdingAlone` runs a block with the state held alone, to
    // place each store in it as soon as it is read. Throws SandboxStoreError for the first store
    // that cannot be read (the others are placed).
    void readStoresApart(const std::function<void(const std::function<void()>&)>& holdingAlone);

    // Makes every store not made yet (filled from the file when one is attached), so that a reader
    // finds each one made.
    void makeAllStores();

    // The rows of one user in a store's table read on use (SandboxTable::readOnUse), from the
    // attached file, oldest first; none without one. A row that cannot be read throws
    // SandboxStoreError with its table and key named.
    void readRowsOf(const std::string& store, const std::string& table, const std::string& user,
                    const SandboxRowTaker& each);
    // Reads the rows of one user in a store's table read on use into the store (its loadRow), once,
    // when that user's rows of it are first needed: again only after the user's records were let go
    // of (see below). Nothing without a store file. A row that cannot be read throws SandboxStoreError
    // with its table and key named, and what was read of the table before it is dropped again
    // (forgetRowsOf): the user's requests that need the table answer so, the others are served.
    // Only a writer, holding the state alone, reads so: a reader reads the committed rows (SandboxReadView).
    void readUserRows(const std::string& store, const std::string& table, const std::string& user);
    // At most this many users' records are kept in memory with a store file (1000 unless set): at
    // each commit, the users reached least recently whose changes are all written are let go of,
    // each store dropping their rows (`void forgetRowsOf(table, user)`), to be read again from the
    // committed rows when next needed.
    void keepUsers(size_t most) { m_mostUsersKept = std::max<size_t>(1, most); }
    // The users whose records are in memory now.
    size_t usersInMemory() const { return m_keptUsers.size(); }
    // The user a row of a store's table belongs to, as the attached file holds it.
    std::optional<std::string> userOfRow(const std::string& store, const std::string& table,
                                         const std::string& key) const;
    // The users of the rows of a store's table whose looked-up value (SandboxTable::lookupFields,
    // joined by "/") is `lookup`, as the attached file holds them: a table read on use is searched
    // there for what its users not read yet hold.
    std::vector<std::string> usersWithLookup(const std::string& store, const std::string& table,
                                             const std::string& lookup) const;
    // Every user with rows in a store's table, as the attached file holds them.
    std::vector<std::string> usersOf(const std::string& store, const std::string& table) const;
    // The keys and users of at most `most` rows of a store's table whose looked-up value is not empty
    // and sorts at or before `bound` (a time that has come), whoever's, as the attached file holds
    // them (with none, as the stores hold them).
    std::vector<std::pair<std::string, std::string>> rowsDueBy(const std::string& store, const std::string& table,
                                                               const std::string& bound, size_t most) const;

    // Marks a row of a store's table as changed (or gone): the commit writes it when it differs.
    void changed(const std::string& store, const std::string& table, const std::string& key);
    // Marks every row of a table as changed (rows gone must be marked one by one).
    void changedTable(const std::string& store, const std::string& table);

    // Keeps the state in `file` from now on: the stores made already are filled from their rows (the
    // server's address in them written as `baseURL`), the others when made (readStoresApart, or
    // store() on first use); the file holds this build's layout (SandboxStoreFile converts an older
    // one when opened). A new store is seeded by the caller, then markAllChanged().
    void attach(std::shared_ptr<SandboxStoreFile> file, const std::string& baseURL);
    // Whether no store file is attached or the attached one held nothing when it was opened.
    bool isNewStore() const { return m_newStore; }
    // Whether a store file is attached.
    bool keepsStoreFile() const { return m_file != nullptr; }
    // Every row of every store is written at the next commit (a store just seeded).
    void markAllChanged();
    // Hands the marked rows that differ from what was handed over before to the store file's
    // committer, to be written in one transaction with the changes of other requests (see
    // SandboxStoreFile::hand); the ticket to wait for with awaitCommit, after the state is let go.
    // Without a store file, 0.
    uint64_t commit();
    // Waits until the changes of `ticket` are written. When their group could not be written it
    // throws SandboxStoreError: nothing that was not written is answered as done, and the stores
    // changed are read again from the file by the next holder of the state (recoverFailedCommit).
    void awaitCommit(uint64_t ticket) const;
    // The same without throwing: false when the changes failed.
    bool waitUntilWritten(uint64_t ticket) const;
    // Throws as awaitCommit does when the changes of `ticket` are known to have failed already;
    // returns at once otherwise.
    void throwIfFailed(uint64_t ticket) const;
    // Calls `done` once the changes of `ticket` are written or failed: at once when they are (or
    // when no store file is kept), else on the store file's committer thread, so it must be brief.
    void whenWritten(uint64_t ticket, std::function<void()> done) const;
    // With the state held alone: after a group of changes failed to be written, the stores they
    // changed are read again from the file (when next reached), and the counter, "today" and the
    // secrets too; changes are taken again from then on.
    void recoverFailedCommit();
    // Puts the stores changed since the last commit back to what was written (after a handler that
    // failed half-way), once the changes handed over before are written.
    void rollback();

    // A fresh record id, as decimal text ("1001", "1002", ...).
    std::string nextId();
    // `count` random decimal digits, for numbers a stranger must not guess.
    static std::string randomDigits(size_t count);
    // A secret of the server's made once, on first use, and kept with the state ("policyLinks").
    const std::string& secret(const std::string& name);

    // "Today" for every date the server makes or checks.
    SandboxClock& clock() { return m_clock; }
    const SandboxClock& clock() const { return m_clock; }

    // For readers of what is committed (SandboxReadView): the store file's reading connections (null
    // without a file), its folder, a row's body as kept in it, and, in memory alone, the rows the
    // stores hold (a user's rows of a table, or those of a looked-up value, oldest first, and one row
    // by its key).
    SandboxReadPool* readPool() const { return m_readPool.get(); }
    std::string storeFolder() const;
    nlohmann::json rowBody(const std::string& text) const;
    void eachRowOfUser(const std::string& store, const std::string& table, const std::string& user,
                       const SandboxRowVisitor& each) const;
    void eachRowWithLookup(const std::string& store, const std::string& table, const std::string& lookup,
                           const SandboxRowVisitor& each) const;
    std::optional<nlohmann::json> rowOf(const std::string& store, const std::string& table,
                                        const std::string& key) const;

    // The sample data file "<name>.json" of the data folder, read once; null when missing or invalid.
    const nlohmann::json& data(const std::string& name) { return m_sampleData.data(name); }
    const std::string& dataDirectory() const { return m_sampleData.directory(); }
    // The sample data alone, which needs no lock.
    const SandboxSampleData& sampleData() const { return m_sampleData; }

    // The uploaded files.
    SandboxUploads& uploads() { return store<SandboxUploads>(); }
    // In memory alone: the bytes of an uploaded file (see SandboxUploads::bytesInMemory).
    std::shared_ptr<const std::string> uploadedBytesInMemory(const std::string& path) const;

private:
    static constexpr const char* kDocument = "document";
    // Every store type that was ever reached in this program, so that all are read at the start.
    struct Slot;
    struct StoreType {
        std::type_index type;
        Slot (*make)(SandboxState&);
    };
    static std::vector<StoreType>& storeTypes();

    // A store, its tables, and its rows marked since the last commit.
    struct Slot {
        std::shared_ptr<void> store;
        std::string name;
        bool rows = true; // kept as rows; else as one document, compared at each commit
        std::vector<SandboxTable> tables;
        std::function<void(const std::string&, const SandboxRowVisitor&)> each;
        std::function<std::optional<nlohmann::json>(const std::string&, const std::string&)> row;
        // The same row handed to a look where it is held, not copied, for the commit's row texts;
        // empty where the store has no such look (row() is then used). A store with a look needs no
        // row(): its row is copied from the look.
        std::function<void(const std::string&, const std::string&, const SandboxRowLook&)> look;
        // A row read, handed over: a store that keeps the body as it is may take it by value.
        std::function<void(const std::string&, const std::string&, nlohmann::json&&)> loadRow;
        std::function<void()> loaded; // after its rows were read, when it needs to know
        // Drops one user's rows of a table read on use from memory (their changes all written).
        std::function<void(const std::string&, const std::string&)> forgetRows;
        // Hands over the bytes of files it keeps beside its rows (see SandboxStoreChanges).
        std::function<void(SandboxStoreFile::Changes&)> takeFiles;
        // The rows of its tables read whole at the start, as the file holds them, until the state
        // knows them (noteRowsRead).
        SandboxStoreChanges rowsRead;
        std::map<std::string, std::set<std::string>> changed; // table to keys
        std::set<std::string> wholeTables;
        bool whole = false;
        uint64_t ticket = 0; // the last change handed to the store file's committer
        bool marked() const { return whole || !changed.empty() || !wholeTables.empty(); }
    };
    // A store of type `Store`, made and not yet filled.
    template <class Store> Slot slotOf()
    {
        constexpr bool kRows = requires
        {
            Store::tables();
        };
        auto made = std::make_shared<Store>(*this);
        Store* raw = made.get();
        Slot slot;
        slot.store = std::move(made);
        slot.name = Store::kStoreName;
        slot.rows = kRows;
        if constexpr (kRows) {
            slot.tables = Store::tables();
            slot.each = [raw](const std::string& table, const SandboxRowVisitor& visit) { raw->eachRow(table, visit); };
            if constexpr (requires { raw->lookAtRow(std::string(), std::string(), SandboxRowLook()); }) {
                slot.look = [raw](const std::string& table, const std::string& rowKey, const SandboxRowLook& look) {
                    raw->lookAtRow(table, rowKey, look);
                };
                // A row asked for whole is a copy of what it hands to a look.
                slot.row = [raw](const std::string& table, const std::string& rowKey) {
                    std::optional<nlohmann::json> found;
                    raw->lookAtRow(table, rowKey, [&](const nlohmann::json* body) {
                        if (body)
                            found = *body;
                    });
                    return found;
                };
            } else {
                slot.row = [raw](const std::string& table, const std::string& rowKey) {
                    return raw->row(table, rowKey);
                };
            }
            // A store whose tables are all read on use reads its rows itself, and takes none at the start.
            if constexpr (requires { raw->loadRow(std::string(), std::string(), nlohmann::json()); })
                slot.loadRow = [raw](const std::string& table, const std::string& rowKey, nlohmann::json&& body) {
                    raw->loadRow(table, rowKey, std::move(body));
                };
            if constexpr (requires { raw->loaded(); })
                slot.loaded = [raw] { raw->loaded(); };
            if constexpr (requires { raw->forgetRowsOf(std::string(), std::string()); })
                slot.forgetRows = [raw](const std::string& table, const std::string& user) {
                    raw->forgetRowsOf(table, user);
                };
            if constexpr (requires(SandboxStoreFile::Changes & changes) { raw->takeFileChanges(changes); })
                slot.takeFiles = [raw](SandboxStoreFile::Changes& changes) { raw->takeFileChanges(changes); };
        } else {
            // A store of one document (`nlohmann::json save() const` and `load`): one row, compared
            // at each commit of a request that reached it.
            slot.tables = {{kDocument, "", {}}};
            slot.each = [raw](const std::string&, const SandboxRowVisitor& visit) { visit(kDocument, raw->save()); };
            slot.row = [raw](const std::string&, const std::string&) { return std::optional(raw->save()); };
            slot.loadRow = [raw](const std::string&, const std::string&, nlohmann::json&& body) { raw->load(body); };
            slot.changed[kDocument].insert(kDocument);
        }
        return slot;
    }
    // Defined below the class: the registration calls into the class, complete only there.
    template <class Store> struct Registration {
        static const bool registered;
    };
    Slot& place(std::type_index type, Slot slot);
    // Notes the last change of a store the block holding the state reached.
    void reached(const Slot& slot);
    // Fills a store from its rows.
    void restore(Slot& slot);
    // Fills a store from its rows, on a connection of its own; false with the reason. The tables
    // read on use are left unread.
    bool restoreRows(Slot& slot, std::string& error);
    // With the state held: the rows a store read at the start are known as the file holds them, so
    // that a change of them, or a row new to a table read whole, is compared in memory.
    void noteRowsRead(Slot& slot);

    void forget(std::type_index key);
    // A store dropped from memory (to be read again): every user's rows of it count as not read.
    void erased(const std::string& store);
    // The users whose records are kept in memory: the tables of theirs read (store, table), the last
    // change of theirs handed over, and their place among the others, the most recently reached
    // first.
    struct KeptUser {
        std::set<std::pair<std::string, std::string>> tables;
        uint64_t ticket = 0;
        std::list<std::string>::iterator place;
    };
    // Notes that a user's rows of a table are in memory, and that the user was reached now.
    void keep(const std::string& user, const std::string& store, const std::string& table);
    // The users of a store's rows read on use among changes (`unknown` when a row gone had none in
    // the file): they are let go of only once the changes are written.
    struct KeptRow {
        std::string user, store, table;
    };
    void usersChanged(const Slot& slot, const SandboxStoreFile::Changes& changes, std::vector<KeptRow>& rows,
                      bool& unknown);
    // Lets go of the users reached least recently, beyond the most kept, whose changes are written.
    void letGoOfUsers();
    // Lets go of the users whose records the seeds made, once those are written, however few are kept.
    void letGoOfSeededUsers();
    // Drops a user's rows from each store and from what is known as written; the next in the order.
    std::list<std::string>::iterator letGo(const std::string& user);
    // Every slot of the typed stores.
    std::vector<Slot*> slots();
    void rowChanges(Slot& slot, SandboxStoreFile::Changes& changes);
    // A row of a table as the file keeps it: no body when there is no such row.
    SandboxStoreFile::Row fileRow(const SandboxTable& table, const std::string& key, const nlohmann::json* body) const;
    // The looked-up value of a row: its lookup fields' texts, "/" between.
    static std::string lookupOf(const SandboxTable& table, const nlohmann::json& body);
    void eachRowWhere(
        const std::string& store, const std::string& table, const SandboxRowVisitor& each,
        const std::function<bool(const SandboxTable&, const std::string&, const nlohmann::json&)>& holds) const;
    void coreChanges(SandboxStoreFile::Changes& changes);
    // The files' bytes the stores hand over; the slots of those that handed any are added.
    void fileChanges(SandboxStoreFile::Changes& changes, std::vector<Slot*>& changedSlots);
    void clearMarks();
    void restoreCore();
    // A row's text with the server's address replaced by a mark, and back.
    std::string withoutAddress(std::string text) const;
    std::string withAddress(std::string text) const;

    SandboxSampleData m_sampleData;
    std::map<std::type_index, Slot> m_stores;
    std::map<std::string, Slot*> m_byName;
    int64_t m_nextId = 1001;
    std::map<std::string, std::string> m_secrets;
    uint64_t m_coreTicket = 0; // the last change of the counter, "today" or the secrets
    SandboxClock m_clock;
    // The counter, "today" and the secrets as written last.
    nlohmann::json m_writtenCore = nlohmann::json::object();
    std::shared_ptr<SandboxStoreFile> m_file;
    SandboxWrittenRows m_written; // what the file holds of the rows read or handed over
    std::unique_ptr<SandboxReadPool> m_readPool;
    // The last change handed over of the stores a block holding the state alone reached: a block
    // that changes nothing waits for it alone (what it read), not for every change before.
    uint64_t m_reachedTicket = 0;
    std::string m_baseURL;
    bool m_newStore = true;
    std::unordered_map<std::string, KeptUser> m_keptUsers;
    std::list<std::string> m_keptOrder;   // the most recently reached first
    std::set<std::string> m_reachedUsers; // since the last commit
    std::set<std::string> m_seededUsers;  // kept since the seeds made their records, reached by no one
    uint64_t m_keptFloor = 0;             // a change of a user not known: no one is let go of before it is written
    size_t m_mostUsersKept = 1000;
};

template <class Store>
const bool SandboxState::Registration<Store>::registered = (storeTypes().push_back({std::type_index(typeid(Store)),
                                                                                    [](SandboxState& state) {
                                                                                        return state.slotOf<Store>();
                                                                                    }}),
                                                            true);

// A change the store file could not keep: the request that made it fails.
class SandboxStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

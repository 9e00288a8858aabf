/*
 * Holds the stores in memory and carries their changes to the store file and back. Stores mark
 * rows with changed() or changedTable(); commit() turns the marks into row texts, leaves out those
 * equal to what is written, and hands the rest to the file's committer under a ticket that callers
 * can wait for. Tables read on use come in one user at a time, tracked in m_keptUsers and
 * m_keptOrder, and go again through letGoOfUsers(). m_written remembers row texts handed over or
 * read, so it is cleared when a commit fails or is rolled back, and the stores concerned are then
 * dropped and rebuilt from the file.
 */
#include "SandboxState.h"

#include "Digest.h"
#include "SandboxCommitter.h"
#include "SandboxJSONText.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

namespace {

// What a row holds in place of the server's address ("http://127.0.0.1:<port>"), which changes
// from one start to the next while the addresses of pictures and pages kept in records must not.
constexpr const char* kAddressMark = "{sandbox-address}";
// The table of the counter, "today" and the secrets.
constexpr const char* kCoreTable = "state_values";

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // An empty `from` would be found at every position. The search resumes behind the inserted
    // text, so that a `to` containing `from` ends too: replacing "a" by "aa" in "ba" gives "baa"
    // and goes on at 3.
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Made in the thread's kept buffer and copied once, at its length.
std::string rowText(const nlohmann::json& body)
{
    // With `replace`, invalid UTF-8 becomes U+FFFD where the library's default would throw, here
    // in the middle of a commit.
    return sandboxJSONText(body, nlohmann::json::error_handler_t::replace);
}

} // namespace

// Remembers the latest ticket among the stores a request touched. If the request itself writes
// nothing, commit() returns this ticket, so that its reply can still wait for changes it has seen
// but the file does not hold yet.
void SandboxState::reached(const Slot& slot)
{
    m_reachedTicket = std::max(m_reachedTicket, slot.ticket);
}

SandboxState::SandboxState(std::string dataDirectory) : m_sampleData(std::move(dataDirectory)) {}

SandboxState::~SandboxState() = default;

std::vector<SandboxState::StoreType>& SandboxState::storeTypes()
{
    // A local static is made on the first call, so it is ready even for a caller that runs during
    // static initialization.
    static std::vector<StoreType> types;
    return types;
}

std::string SandboxState::nextId()
{
    // The counter needs no mark: coreChanges() compares it with the written value at each commit.
    return std::to_string(m_nextId++);
}

std::string SandboxState::randomDigits(size_t count)
{
    // One generator serves all threads, hence the lock. The result stays text, so leading zeros
    // count towards its length.
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard lock(mutex);
    std::string digits;
    for (size_t i = 0; i < count; ++i)
        digits += static_cast<char>('0' + random() % 10);
    return digits;
}

const std::string& SandboxState::secret(const std::string& name)
{
    // The secret may have been made by a commit still waiting to be written, so whoever uses it
    // must wait for that ticket too. One made just now is picked up by coreChanges() under
    // "secret/" and its name.
    m_reachedTicket = std::max(m_reachedTicket, m_coreTicket);
    auto found = m_secrets.find(name);
    if (found == m_secrets.end())
        found = m_secrets.emplace(name, randomDigits(32) + randomUUIDString()).first;
    return found->second;
}

// Only notes the key; whether the row was changed, added or deleted is worked out at the commit.
// Marking a key twice makes one row, and a store that is not in memory is passed over.
void SandboxState::changed(const std::string& store, const std::string& table, const std::string& key)
{
    if (auto found = m_byName.find(store); found != m_byName.end())
        found->second->changed[table].insert(key);
}

void SandboxState::changedTable(const std::string& store, const std::string& table)
{
    if (auto found = m_byName.find(store); found != m_byName.end())
        found->second->wholeTables.insert(table);
}

// A row holding the base URL followed by "/upload/a.png" is kept as
// "{sandbox-address}/upload/a.png", and withAddress() puts in the base URL of the current start.
// Row texts are compared in the marked form, so a new port does not make rows differ.
std::string SandboxState::withoutAddress(std::string text) const
{
    replaceAll(text, m_baseURL, kAddressMark);
    return text;
}

std::string SandboxState::withAddress(std::string text) const
{
    replaceAll(text, kAddressMark, m_baseURL);
    return text;
}

std::vector<SandboxState::Slot*> SandboxState::slots()
{
    // The pointers lead into m_stores and end with their entries, so they are for use within one
    // call.
    std::vector<Slot*> all;
    for (auto& [type, slot] : m_stores)
        all.push_back(&slot);
    return all;
}

void SandboxState::forget(std::type_index key)
{
    auto found = m_stores.find(key);
    if (found == m_stores.end())
        return;
    // The name lives in the slot, so both uses of it come before the slot is erased; m_byName
    // would otherwise keep a pointer to a slot that is gone.
    m_byName.erase(found->second.name);
    erased(found->second.name);
    m_stores.erase(found);
}

void SandboxState::attach(std::shared_ptr<SandboxStoreFile> file, const std::string& baseURL)
{
    if (m_file)
        return;
    m_file = std::move(file);
    m_readPool = std::make_unique<SandboxReadPool>(m_file->folder() + "/" + SandboxStoreFile::kFileName);
    // Set before any store's row is read: restoreRows() puts it in place of the address mark.
    m_baseURL = baseURL;
    m_newStore = m_file->isNew();
    if (m_file->usersKept() > 0)
        keepUsers(m_file->usersKept());
    restoreCore();
    for (auto& [type, slot] : m_stores) {
        slot.changed.clear();
        restore(slot);
    }
}

void SandboxState::readRowsOf(const std::string& store, const std::string& table, const std::string& user,
                              const SandboxRowTaker& each)
{
    if (!m_file)
        return;
    std::string error;
    const std::string name = store + "_" + table;
    // Stays true while each row read is also noted in m_written. Only then is the user's set
    // declared complete there; a row with a pending change is left out, so the set cannot be.
    bool whole = true;
    const bool read = m_file->readRowsOf(
        name, user,
        [&](const std::string& key, const std::string& body) {
            each(key, nlohmann::json::parse(withAddress(body)));
            // A row with a change still waiting will not hold what was read for long.
            if (m_file->committer().pendingBody(name, key))
                whole = false;
            else
                m_written.read(name, user, key, body);
        },
        error);
    if (!read)
        throw SandboxStoreError("the sandbox store in " + m_file->folder() + " cannot be used: " + error);
    if (whole)
        m_written.readAll(name, user);
    // Reached only after a full read, so a failed one does not leave the user recorded as loaded.
    keep(user, store, table);
}

void SandboxState::readUserRows(const std::string& store, const std::string& table, const std::string& user)
{
    if (!m_file || user.empty())
        return;
    // Already loaded: the user only moves to the front of the order, and nothing is read.
    const auto kept = m_keptUsers.find(user);
    if (kept != m_keptUsers.end() && kept->second.tables.count({store, table})) {
        keep(user, store, table); // reached now
        return;
    }
    const auto slot = m_byName.find(store);
    if (slot == m_byName.end() || !slot->second->loadRow)
        return;
    Slot& into = *slot->second;
    try {
        readRowsOf(store, table, user,
                   [&](const std::string& key, nlohmann::json&& body) { into.loadRow(table, key, std::move(body)); });
    } catch (...) {
        // All of the table's rows of the user or none: the request that reads it again reads all.
        if (into.forgetRows)
            into.forgetRows(table, user);
        throw;
    }
}

void SandboxState::keep(const std::string& user, const std::string& store, const std::string& table)
{
    if (user.empty())
        return; // rows of no user's (payments whose payer is not known) are kept
    // m_keptOrder runs from the user reached last to the one reached longest ago. splice() relinks
    // the node, so stored iterators stay valid: with c, b, a in the list, keeping a gives a, c, b.
    auto [kept, made] = m_keptUsers.try_emplace(user);
    if (made)
        m_keptOrder.push_front(user);
    else if (kept->second.place != m_keptOrder.begin())
        m_keptOrder.splice(m_keptOrder.begin(), m_keptOrder, kept->second.place);
    kept->second.place = m_keptOrder.begin();
    kept->second.tables.emplace(store, table);
    // Shields the user from letGoOfUsers() until the commit of this request has ended.
    m_reachedUsers.insert(user);
}

// Lists whose rows in tables read on use are about to be written, so that commit() can tie those
// users to the ticket. It reads `changes`, so it runs before they are moved to the committer. A
// deleted row whose owner cannot be found sets `unknown`, and commit() then holds back the letting
// go of all users until that ticket is done.
void SandboxState::usersChanged(const Slot& slot, const SandboxStoreFile::Changes& changes, std::vector<KeptRow>& rows,
                                bool& unknown)
{
    for (const auto& table : slot.tables) {
        if (!table.readOnUse)
            continue;
        const auto changed = changes.rows.find(slot.name + "_" + table.name);
        if (changed == changes.rows.end())
            continue;
        for (const auto& row : changed->second) {
            // A row gone names no user: the file tells whose it was, unless it never held it.
            std::string user = row.body ? row.user : m_file->userOf(changed->first, row.key).value_or("");
            if (!user.empty())
                rows.push_back({std::move(user), slot.name, table.name});
            else if (!row.body)
                unknown = true;
        }
    }
}

void SandboxState::letGoOfUsers()
{
    if (!m_file)
        return;
    letGoOfSeededUsers();
    // m_keptFloor is the ticket of the last commit with a deleted row of unknown owner: that owner
    // could be any kept user, so nobody goes before it is written.
    if (m_keptUsers.size() <= m_mostUsersKept || !m_file->committer().isDone(m_keptFloor))
        return;
    // From the least recently reached on, a bounded number of them looked at each time.
    size_t over = m_keptUsers.size() - m_mostUsersKept;
    size_t looked = 0;
    // With three too many and none of the users at the tail free to go, the walk stops after 67
    // looked at (3 + 64), which bounds the work a commit does here.
    for (auto at = m_keptOrder.end(); over > 0 && at != m_keptOrder.begin() && looked < over + 64; ++looked) {
        --at;
        const std::string user = *at;
        // Passed over when this request reached the user, or when the user's last change is not
        // written yet and the file could not give it back.
        if (m_reachedUsers.count(user) || !m_file->committer().isDone(m_keptUsers.at(user).ticket))
            continue;
        // letGo() returns the place behind the erased user, so the next step back lands on the one
        // before.
        at = letGo(user);
        --over;
    }
}

void SandboxState::letGoOfSeededUsers()
{
    if (m_seededUsers.empty())
        return;
    // Emptied at once, so later commits return at the check above and do not wait again.
    const std::set<std::string> seeded = std::exchange(m_seededUsers, {});
    // The seeds' rows are written before the first request is served, so this wait is the start's
    // own. Should they fail, the stores are read again from the file (recoverFailedCommit).
    for (const auto& user : seeded)
        if (const auto kept = m_keptUsers.find(user);
            kept != m_keptUsers.end() && !waitUntilWritten(kept->second.ticket))
            return;
    for (const auto& user : seeded)
        if (m_keptUsers.count(user))
            letGo(user);
    // The pages the seeds' write left in the committer's cache go too: no request is about to read them.
    m_file->committer().releaseCache();
}

// Drops the user's rows from each store that has them and from m_written, then the user. Callers
// pass a user known to be in m_keptUsers. The return value lets a caller go on walking
// m_keptOrder.
std::list<std::string>::iterator SandboxState::letGo(const std::string& user)
{
    const auto kept = m_keptUsers.find(user);
    for (const auto& [store, table] : kept->second.tables) {
        if (const auto slot = m_byName.find(store); slot != m_byName.end() && slot->second->forgetRows)
            slot->second->forgetRows(table, user);
        m_written.forget(store + "_" + table, user);
    }
    // The list node goes first, while the map entry that holds its place still exists.
    const auto next = m_keptOrder.erase(kept->second.place);
    m_keptUsers.erase(kept);
    return next;
}

// Called when a store leaves memory. Users keep their place but lose its tables, so readUserRows()
// reads them again for the rebuilt store; otherwise it would take them for loaded.
void SandboxState::erased(const std::string& store)
{
    for (auto& [user, kept] : m_keptUsers)
        for (auto it = kept.tables.begin(); it != kept.tables.end();)
            it = it->first == store ? kept.tables.erase(it) : std::next(it);
}

std::optional<std::string> SandboxState::userOfRow(const std::string& store, const std::string& table,
                                                   const std::string& key) const
{
    return m_file ? m_file->userOf(store + "_" + table, key) : std::nullopt;
}

std::vector<std::string> SandboxState::usersWithLookup(const std::string& store, const std::string& table,
                                                       const std::string& lookup) const
{
    return m_file ? m_file->usersWithLookup(store + "_" + table, lookup) : std::vector<std::string>();
}

std::vector<std::string> SandboxState::usersOf(const std::string& store, const std::string& table) const
{
    return m_file ? m_file->usersOf(store + "_" + table) : std::vector<std::string>();
}

std::vector<std::pair<std::string, std::string>>
SandboxState::rowsDueBy(const std::string& store, const std::string& table, const std::string& bound, size_t most) const
{
    if (m_file)
        return m_file->rowsDueBy(store + "_" + table, bound, most);
    std::vector<std::pair<std::string, std::string>> due;
    // Each row due is taken as it is looked at, with its table's user field: none goes on to a visitor.
    eachRowWhere(store, table, {}, [&](const SandboxTable& kind, const std::string& key, const nlohmann::json& body) {
        const std::string lookup = lookupOf(kind, body);
        // Compared as texts: "09" is due by "10", "9" is not. An empty lookup is not due. Once
        // `most` rows are taken the walk goes on but adds nothing.
        if (!lookup.empty() && lookup <= bound && due.size() < most)
            due.emplace_back(key, kind.keyedByUser ? key : sandboxColumnText(body, kind.userField));
        return false;
    });
    return due;
}

// Builds the stores not yet in memory on several threads. Reading and parsing run without the
// state held; `holdingAlone` wraps only the steps that touch m_stores and m_byName. The first
// error, in the order of the types, is thrown after all threads have ended, while stores read
// whole stay placed.
void SandboxState::readStoresApart(const std::function<void(const std::function<void()>&)>& holdingAlone)
{
    if (!m_file)
        return;
    std::vector<StoreType> types;
    holdingAlone([&] {
        for (const auto& type : storeTypes())
            if (!m_stores.count(type.type))
                types.push_back(type);
    });
    // One element for each type, so threads write to different elements and need no lock.
    std::vector<std::string> errors(types.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // The atomic counter gives each index to one thread; a thread stops once it draws one past
        // the end.
        for (size_t at = next++; at < types.size(); at = next++) {
            Slot slot = types[at].make(*this);
            if (!restoreRows(slot, errors[at]))
                continue;
            holdingAlone([&] { place(types[at].type, std::move(slot)); });
        }
    };
    // This thread works too, hence the minus one: five types on eight cores make four helpers.
    // hardware_concurrency() may return 0, so at least two are assumed. With no types the
    // subtraction wraps around, and the size test in the loop keeps threads from starting.
    const size_t helpers = std::min<size_t>(types.size(), std::max(2U, std::thread::hardware_concurrency())) - 1;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers && types.size() > 1; ++i)
        threads.emplace_back(work);
    work();
    for (auto& thread : threads)
        thread.join();
    // Some errors already open with the folder; the rfind at position 0 tests for that prefix, so
    // that it is not put on twice.
    for (const auto& error : errors)
        if (!error.empty())
            throw SandboxStoreError(error.rfind("the sandbox store in ", 0) == 0
                                        ? error
                                        : "the sandbox store in " + m_file->folder() + " cannot be used: " + error);
}

SandboxState::Slot& SandboxState::place(std::type_index type, Slot slot)
{
    // m_byName must point at the slot inside m_stores, so the address is taken after the move.
    Slot& placed = m_stores.emplace(type, std::move(slot)).first->second;
    m_byName[placed.name] = &placed;
    noteRowsRead(placed);
    return placed;
}

// Passes to m_written the texts restoreRows() set aside in the slot. The two are apart because
// restoreRows() may run on a helper thread without the state held, while m_written is shared.
void SandboxState::noteRowsRead(Slot& slot)
{
    if (!m_file)
        return;
    for (const auto& [name, rows] : slot.rowsRead.rows) {
        bool whole = true;
        // Starts with the empty user, so that a table without rows of no user's is still noted as
        // read for it.
        std::set<std::string> users = {""};
        for (const auto& row : rows) {
            // A row with a change still waiting will not hold what was read for long.
            if (m_file->committer().pendingBody(name, row.key)) {
                whole = false;
                continue;
            }
            m_written.read(name, row.user, row.key, *row.body);
            users.insert(row.user);
        }
        for (const auto& user : users)
            if (whole)
                m_written.readAll(name, user);
    }
    // The texts are copies that only this step needs.
    slot.rowsRead = {};
}

bool SandboxState::restoreRows(Slot& slot, std::string& error)
{
    for (const auto& table : slot.tables) {
        if (table.readOnUse)
            continue;
        // Only rows of no user's are read at the start: one that cannot be read is the whole
        // server's, and stops it.
        const std::string name = slot.name + "_" + table.name;
        auto& read = slot.rowsRead.rows[name];
        const bool whole = m_file->readRowsApart(
            name,
            [&](const std::string& key, const std::string& body) {
                auto parsed = nlohmann::json::parse(withAddress(body));
                // Keeps the text as the file holds it, address mark included, since fileRow()
                // makes the same form to compare with. The user is taken before the next line
                // moves the parsed body away.
                read.push_back({key, table.keyedByUser ? key : sandboxColumnText(parsed, table.userField), {}, body});
                slot.loadRow(table.name, key, std::move(parsed));
            },
            error);
        if (!whole)
            return false;
    }
    // Called after all tables read at the start are loaded, so the store may rely on each of them.
    if (slot.loaded)
        slot.loaded();
    return true;
}

void SandboxState::makeAllStores()
{
    const auto types = storeTypes();
    for (const auto& type : types)
        if (!m_stores.count(type.type)) {
            // No row is read yet, so place() has none to note; restore() reads them and notes
            // them.
            Slot& placed = place(type.type, type.make(*this));
            try {
                restore(placed);
            } catch (...) {
                forget(type.type); // a row that cannot be read is never written over
                throw;
            }
        }
}

void SandboxState::markAllChanged()
{
    for (Slot* slot : slots()) {
        // A slot marked whole has all its rows written without a comparison with the file.
        slot->whole = true;
        // What was seeded is in memory already, and reached by no one: its users are let go of once
        // it is written (letGoOfSeededUsers), to be read again from the file when first needed.
        if (m_file)
            for (const auto& table : slot->tables)
                if (table.readOnUse)
                    slot->each(table.name, [&](const std::string& key, const nlohmann::json& body) {
                        const std::string user = table.keyedByUser ? key : sandboxColumnText(body, table.userField);
                        if (!user.empty()) {
                            keep(user, slot->name, table.name);
                            m_seededUsers.insert(user);
                        }
                    });
    }
    // With nothing counted as written, the next commit writes the counter, "today" and each secret
    // again.
    m_writtenCore = nlohmann::json::object();
}

void SandboxState::restore(Slot& slot)
{
    if (!m_file)
        return;
    if (std::string error; !restoreRows(slot, error))
        throw SandboxStoreError("the sandbox store in " + m_file->folder() + " cannot be used: " + error);
    noteRowsRead(slot);
}

// Reads the counter, "today" and the secrets, each a row of the form {"value": ...}. The rows are
// gathered first and applied after, so a row that does not parse fails before anything is changed.
void SandboxState::restoreCore()
{
    std::string error;
    nlohmann::json core = nlohmann::json::object();
    const bool read = m_file->readRows(
        kCoreTable,
        [&](const std::string& key, const std::string& body) {
            const auto value = nlohmann::json::parse(body);
            if (!value.is_object() || !value.contains("value"))
                throw std::runtime_error("no value");
            core[key] = value.at("value");
        },
        error);
    if (!read)
        throw SandboxStoreError("the sandbox store in " + m_file->folder() + " cannot be used: " + error);
    try {
        if (core.contains("nextId"))
            m_nextId = core.at("nextId").get<int64_t>();
        // Null stands for a clock that was not fixed, as coreChanges() writes it, so the clock is
        // left alone.
        if (core.contains("today") && !core.at("today").is_null())
            m_clock.setNow(core.at("today").get<double>());
        for (const auto& [key, value] : core.items())
            if (key.rfind("secret/", 0) == 0)
                m_secrets[key.substr(7)] = value.get<std::string>();
    } catch (const std::exception& failure) {
        throw SandboxStoreError("the sandbox store in " + m_file->folder() + " cannot be used: its row of " +
                                kCoreTable + " does not hold what this build reads (" + failure.what() + ")");
    }
    // The base for the next commit: on a new file it is empty, so all values are written then.
    m_writtenCore = core;
}

SandboxStoreFile::Row SandboxState::fileRow(const SandboxTable& table, const std::string& key,
                                            const nlohmann::json* body) const
{
    // Without a body the row is only a key with nullopt, which stands for a deletion.
    SandboxStoreFile::Row row{key, {}, {}, std::nullopt};
    if (body) {
        row.body = withoutAddress(rowText(*body));
        row.user = table.keyedByUser ? key : sandboxColumnText(*body, table.userField);
        row.lookup = lookupOf(table, *body);
    }
    return row;
}

std::string SandboxState::lookupOf(const SandboxTable& table, const nlohmann::json& body)
{
    if (table.lookup)
        return table.lookup(body);
    // Fields holding "7" and 12 give "7/12". A separator is added only once there is text before
    // it: an empty first field gives "12", an empty second one "7/".
    std::string lookup;
    for (const auto& field : table.lookupFields)
        lookup += (lookup.empty() ? "" : "/") + sandboxColumnText(body, field);
    return lookup;
}

void SandboxState::rowChanges(Slot& slot, SandboxStoreFile::Changes& changes)
{
    for (const auto& table : slot.tables) {
        const std::string name = slot.name + "_" + table.name;
        // Adds one row to the changes unless it equals the written one. A null body means a
        // deletion.
        auto put = [&](const std::string& key, const nlohmann::json* body) {
            SandboxStoreFile::Row row = fileRow(table, key, body);
            // Only what differs from the written row is written: a read writes nothing. The row is
            // compared in memory when its written text is known there, else with the file.
            if (!slot.whole) {
                // An empty `held` means m_written does not know the row, and the file is asked.
                // For a key that was made and deleted between commits both sides are nullopt, so
                // nothing is written.
                const auto held = m_written.holds(name, row);
                if (held ? *held : m_file->body(name, key) == row.body)
                    return;
            }
            changes.rows[name].push_back(std::move(row));
        };
        const auto keys = slot.changed.find(table.name);
        if (slot.whole || slot.wholeTables.count(table.name)) {
            // Every row as it is; of the marked ones, those gone are deleted.
            std::set<std::string> present;
            // The keys seen are remembered because a walk over the store cannot show what is gone;
            // a marked key missing from it is a deletion.
            slot.each(table.name, [&](const std::string& key, const nlohmann::json& body) {
                put(key, &body);
                present.insert(key);
            });
            if (keys != slot.changed.end())
                for (const auto& key : keys->second)
                    if (!present.count(key))
                        put(key, nullptr);
            continue;
        }
        if (keys == slot.changed.end())
            continue;
        for (const auto& key : keys->second) {
            // look() lends the store's own body, where row() makes a copy; it is used when the
            // store offers it.
            if (slot.look) {
                slot.look(table.name, key, [&](const nlohmann::json* body) { put(key, body); });
                continue;
            }
            const auto body = slot.row(table.name, key);
            put(key, body ? &*body : nullptr);
        }
    }
}

// Compares all values with m_writtenCore at each commit, since none of them is marked when it
// changes. A counter gone from 41 to 42 adds the single row nextId with {"value":42}.
void SandboxState::coreChanges(SandboxStoreFile::Changes& changes)
{
    const auto today = m_clock.fixedNow();
    nlohmann::json core = {{"nextId", m_nextId}, {"today", today ? nlohmann::json(*today) : nlohmann::json()}};
    for (const auto& [name, value] : m_secrets)
        core["secret/" + name] = value;
    // What is handed over counts as written from now on; should its group fail, the stores are
    // read again from the file (recoverFailedCommit).
    for (auto& [key, value] : core.items())
        if (!m_writtenCore.contains(key) || m_writtenCore.at(key) != value) {
            // The row text is made before the value is moved into m_writtenCore.
            changes.rows[kCoreTable].push_back({key, "", "", rowText({{"value", value}})});
            m_writtenCore[key] = std::move(value);
        }
}

void SandboxState::fileChanges(SandboxStoreFile::Changes& changes, std::vector<Slot*>& changedSlots)
{
    for (Slot* slot : slots()) {
        if (!slot->takeFiles)
            continue;
        // Growth in these counts shows that the store handed over files. It then joins
        // changedSlots, once, so that it gets the commit's ticket even if none of its rows
        // changed.
        const size_t before = changes.addedFiles.size() + changes.removedFiles.size();
        slot->takeFiles(changes);
        if (changes.addedFiles.size() + changes.removedFiles.size() > before &&
            std::find(changedSlots.begin(), changedSlots.end(), slot) == changedSlots.end())
            changedSlots.push_back(slot);
    }
}

std::shared_ptr<const std::string> SandboxState::uploadedBytesInMemory(const std::string& path) const
{
    // Only looked up, not made: without the store there is no such file. The key is the type
    // itself, which is what makes the cast below correct.
    const auto found = m_stores.find(std::type_index(typeid(SandboxUploads)));
    return found == m_stores.end() ? nullptr
                                   : static_cast<const SandboxUploads*>(found->second.store.get())->bytesInMemory(path);
}

std::string SandboxState::storeFolder() const
{
    return m_file ? m_file->folder() : std::string();
}

nlohmann::json SandboxState::rowBody(const std::string& text) const
{
    // Throws when the text is not JSON; the caller knows the row's key and names it.
    return nlohmann::json::parse(withAddress(text));
}

void SandboxState::eachRowOfUser(const std::string& store, const std::string& table, const std::string& user,
                                 const SandboxRowVisitor& each) const
{
    eachRowWhere(store, table, each, [&](const SandboxTable& kind, const std::string& key, const nlohmann::json& body) {
        return (kind.keyedByUser ? key : sandboxColumnText(body, kind.userField)) == user;
    });
}

void SandboxState::eachRowWithLookup(const std::string& store, const std::string& table, const std::string& lookup,
                                     const SandboxRowVisitor& each) const
{
    eachRowWhere(store, table, each, [&](const SandboxTable& kind, const std::string&, const nlohmann::json& body) {
        return lookupOf(kind, body) == lookup;
    });
}

// Walks all rows of one table in memory and passes on those `holds` accepts, so the cost grows
// with the table. An unknown store or table visits nothing.
void SandboxState::eachRowWhere(
    const std::string& store, const std::string& table, const SandboxRowVisitor& each,
    const std::function<bool(const SandboxTable&, const std::string&, const nlohmann::json&)>& holds) const
{
    const auto slot = m_byName.find(store);
    if (slot == m_byName.end())
        return;
    const auto& tables = slot->second->tables;
    const auto kind =
        std::find_if(tables.begin(), tables.end(), [&](const SandboxTable& each) { return each.name == table; });
    if (kind == tables.end())
        return;
    slot->second->each(table, [&](const std::string& key, const nlohmann::json& body) {
        if (holds(*kind, key, body))
            each(key, body);
    });
}

std::optional<nlohmann::json> SandboxState::rowOf(const std::string& store, const std::string& table,
                                                  const std::string& key) const
{
    const auto slot = m_byName.find(store);
    return slot == m_byName.end() ? std::nullopt : slot->second->row(table, key);
}

void SandboxState::clearMarks()
{
    for (Slot* slot : slots()) {
        slot->changed.clear();
        slot->wholeTables.clear();
        slot->whole = false;
    }
}

// Turns the marks into one group of changes and returns the ticket to wait for, or 0 when there is
// nothing to wait for. The order matters: rows are gathered before the marks are cleared, owners
// are looked up before the changes are moved away, and users are let go of after the new ticket is
// on them.
uint64_t SandboxState::commit()
{
    if (!m_file) {
        clearMarks();
        return 0; // kept in memory alone: nothing to write
    }
    SandboxStoreFile::Changes changes;
    std::set<std::string> stores;
    std::vector<Slot*> changedSlots;
    const auto rowCount = [&] {
        size_t count = 0;
        for (const auto& [table, rows] : changes.rows)
            count += rows.size();
        return count;
    };
    for (Slot* slot : slots())
        if (slot->marked()) {
            stores.insert(slot->name);
            // Marks alone do not make a store changed: rows equal to the written ones add nothing,
            // and the count shows it.
            const size_t before = rowCount();
            rowChanges(*slot, changes);
            if (rowCount() > before)
                changedSlots.push_back(slot);
        }
    // The users the changes touch are let go of only once those are written.
    std::vector<KeptRow> keptRows;
    bool unknownUser = false;
    for (const Slot* slot : changedSlots)
        usersChanged(*slot, changes, keptRows, unknownUser);
    const size_t beforeCore = rowCount();
    coreChanges(changes);
    const bool coreChanged = rowCount() > beforeCore;
    fileChanges(changes, changedSlots);
    clearMarks();
    const auto letGo = [&] {
        letGoOfUsers();
        m_reachedUsers.clear();
    };
    if (changes.empty()) {
        letGo();
        // Nothing to write: what it read of changes handed over before is waited for, unless those
        // failed (then the stores were read again before it ran).
        std::string failure;
        return m_file->committer().failed(m_reachedTicket, failure) ? 0 : std::exchange(m_reachedTicket, 0);
    }
    // Waiting for the new ticket covers the earlier ones too, so what was reached need not be
    // kept.
    m_reachedTicket = 0;
    // Noted first, because hand() takes the changes away.
    m_written.handed(changes);
    const uint64_t ticket = m_file->committer().hand(std::move(changes), std::move(stores));
    // A later request that reaches the store takes over this ticket through reached().
    for (Slot* slot : changedSlots)
        slot->ticket = ticket;
    if (coreChanged)
        m_coreTicket = ticket;
    // keep() makes the entry when there is none, so at() finds it. The ticket keeps the user in
    // memory until the change is written.
    for (const auto& row : keptRows) {
        keep(row.user, row.store, row.table);
        KeptUser& kept = m_keptUsers.at(row.user);
        kept.ticket = std::max(kept.ticket, ticket);
    }
    if (unknownUser)
        m_keptFloor = ticket;
    letGo();
    return ticket;
}

// Blocks until the ticket is written and tells whether it was. Ticket 0, or no file, counts as
// written; the reason for a failure is dropped, where awaitCommit() throws it.
bool SandboxState::waitUntilWritten(uint64_t ticket) const
{
    std::string error;
    return !m_file || ticket == 0 || m_file->committer().waitFor(ticket, error);
}

void SandboxState::whenWritten(uint64_t ticket, std::function<void()> done) const
{
    if (m_file && ticket != 0)
        m_file->committer().whenWritten(ticket, std::move(done));
    else
        done();
}

void SandboxState::awaitCommit(uint64_t ticket) const
{
    std::string error;
    if (m_file && ticket != 0 && !m_file->committer().waitFor(ticket, error))
        throw SandboxStoreError("the sandbox store in " + m_file->folder() + " cannot keep a change: " + error);
}

// Asks whether the ticket has failed so far without waiting for it.
void SandboxState::throwIfFailed(uint64_t ticket) const
{
    std::string error;
    if (m_file && ticket != 0 && m_file->committer().failed(ticket, error))
        throw SandboxStoreError("the sandbox store in " + m_file->folder() + " cannot keep a change: " + error);
}

void SandboxState::recoverFailedCommit()
{
    if (!m_file)
        return;
    const auto stores = m_file->committer().takeFailure();
    if (!stores)
        return;
    m_written.clear(); // what was handed over may not be in the file
    // A store whose changes were not written is read again from its rows when next reached.
    for (auto it = m_stores.begin(); it != m_stores.end();) {
        if (stores->count(it->second.name)) {
            // Name and kept tables go first, as both need the slot's name.
            m_byName.erase(it->second.name);
            erased(it->second.name);
            it = m_stores.erase(it);
        } else {
            ++it;
        }
    }
    // The core values are read back from the file next, so secrets no longer hang on a waiting
    // ticket.
    m_coreTicket = 0;
    restoreCore();
    clearMarks();
}

void SandboxState::rollback()
{
    if (!m_file) {
        // In memory alone there are no written rows to return to: the marks go and the changes
        // stay.
        clearMarks();
        return;
    }
    // What is read again from the file must hold every change handed over before.
    waitUntilWritten(m_file->committer().lastTicket());
    recoverFailedCommit();
    m_written.clear();
    // A store that changed is read again from its rows when next reached.
    for (auto it = m_stores.begin(); it != m_stores.end();) {
        // A store without marks has nothing to undo and keeps its rows in memory.
        if (it->second.marked()) {
            m_byName.erase(it->second.name);
            erased(it->second.name);
            it = m_stores.erase(it);
        } else {
            ++it;
        }
    }
    restoreCore();
    clearMarks();
    // The request undone here has no reply that depends on what it had reached.
    m_reachedTicket = 0;
}

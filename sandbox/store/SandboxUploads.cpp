/*
 * Keeps account of uploaded files, one group of files and picture slots per user, and enforces the
 * room each user, address and pool may take. A group is read from the store the first time it is
 * needed, and an index from path to user leads back to it, so a path in the index must have its
 * group in memory. The two byte totals cover groups not read as well, so every add, release or
 * change of lapse time adjusts them. Each such change names its rows through changed(); the bytes
 * travel apart, when takeFileChanges() empties the sets of new and dropped paths.
 */
#include "SandboxUploads.h"

#include "Digest.h"
#include "SandboxState.h"
#include "SandboxText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

using nlohmann::json;

namespace {

// The file name's extension when it is short and plain ("." and letters or digits), else none.
std::string plainExtension(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    // The difference counts the dot, so at most five characters may follow it: ".jpeg" is 5 and
    // passes, ".sqlite" is 7 and is left off.
    if (dot == std::string::npos || fileName.size() - dot > 6)
        return {};
    std::string extension = fileName.substr(dot);
    // A slash fails this test too, so a sender's file name cannot add a folder to the stored path.
    // The cast is needed because isalnum is undefined for negative char values.
    for (size_t i = 1; i < extension.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(extension[i])))
            return {};
    return extension;
}

bool isUser(const std::string& userId)
{
    return !userId.empty() && userId != "0";
}

// The group of the files of a table's row: its user, before the slot's name.
std::string userOfSlot(const std::string& key)
{
    // "42/headimage" gives "42"; a key without a slash is answered whole, because find() then
    // gives npos.
    return key.substr(0, key.find('/'));
}

// How many files whose time has come are dropped at once; the others go with the next uploads.
constexpr size_t kMostDroppedAtOnce = 256;

} // namespace

SandboxUploads::SandboxUploads(SandboxState& state) : m_state(state) {}

std::vector<SandboxTable> SandboxUploads::tables()
{
    return {{"files",
             "userId",
             {},
             false,
             true,
             [](const json& body) {
                 // A body that is no object counts as lapsing at 0, which gives an empty text, and
                 // rowsDueBy passes over rows with an empty value.
                 return lapseText(body.is_object() ? sandboxNumber(body.value("expires", json())) : 0);
             }},
            {"slots", "userId", {"path"}, false, true},
            {"totals", "", {}}};
}

std::string SandboxUploads::lapseText(double expires)
{
    if (expires <= 0)
        return {};
    char text[32];
    // Zeros pad the number to 20 characters so that comparing texts compares times: 1800.5 becomes
    // "0000000000001800.500", which sorts before "0000000000010000.000". Without the padding
    // "1800.500" would sort after "10000.000".
    std::snprintf(text, sizeof text, "%020.3f", expires);
    return text;
}

bool SandboxUploads::inFile() const
{
    return m_state.keepsStoreFile();
}

void SandboxUploads::changed(const char* table, const std::string& key)
{
    m_state.changed(kStoreName, table, key);
}

// A file sent before sign-in leaves this pool once it is kept for good (expires 0), and counts
// against the accounts from then on.
bool SandboxUploads::isWaitingAnonymous(const Entry& entry)
{
    return !isUser(entry.userId) && entry.expires > 0;
}

// The answer depends on the entry's present lapse time, so bytes must be taken off before that
// time changes and added back after it.
size_t& SandboxUploads::poolOf(const Entry& entry)
{
    return isWaitingAnonymous(entry) ? m_anonymousBytes : m_accountsBytes;
}

void SandboxUploads::checkFile(const std::string& key, const json& body, const std::string& userId)
{
    const auto is = [&](const char* field, bool (json::*kind)() const noexcept) {
        const auto found = body.find(field);
        return found != body.end() && ((*found).*kind)();
    };
    // The order matters: the fields are looked up only once the body is known to be an object. The
    // size must be an unsigned number because it is later subtracted from a pool's total.
    if (!body.is_object() || !is("contentType", &json::is_string) || !is("address", &json::is_string) ||
        !is("storedAt", &json::is_number) || !is("size", &json::is_number_unsigned) ||
        !is("expires", &json::is_number) || sandboxColumnText(body, "userId") != userId || key.empty())
        throw std::runtime_error("an upload is an object of its sender, its size and when it lapses");
}

void SandboxUploads::checkSlot(const std::string& key, const json& body, const std::string& userId)
{
    if (!body.is_object() || !body.contains("path") || !body.at("path").is_string() ||
        sandboxColumnText(body, "userId") != userId || userOfSlot(key) != userId)
        throw std::runtime_error("a picture's slot names its file and is kept under its user");
}

SandboxUploads::Group& SandboxUploads::groupOf(const std::string& userId)
{
    if (const auto found = m_groups.find(userId); found != m_groups.end())
        return found->second;
    // Rows are gathered in a local group, and the index is filled only after both tables were
    // read. If a row is refused halfway, the exception leaves m_groups and m_groupOfPath as they
    // were, and the next call reads afresh.
    Group read;
    m_state.readRowsOf(kStoreName, "files", userId, [&](const std::string& key, const json& body) {
        checkFile(key, body, userId);
        // The bytes stay null for a file read back: its row holds only the description.
        read.files[key] = Entry{nullptr,
                                body.at("contentType").get<std::string>(),
                                body.at("address").get<std::string>(),
                                userId,
                                body.at("storedAt").get<double>(),
                                body.at("size").get<size_t>(),
                                body.at("expires").get<double>()};
    });
    m_state.readRowsOf(kStoreName, "slots", userId, [&](const std::string& key, const json& body) {
        checkSlot(key, body, userId);
        read.slots[key.substr(userId.size() + 1)] = body.at("path").get<std::string>();
    });
    for (const auto& [path, entry] : read.files)
        m_groupOfPath[path] = userId;
    // A user without rows gets an empty group, which also spares the next call a read. References
    // into the map stay valid while other groups are added, until forgetRowsOf() drops this one.
    return m_groups.emplace(userId, std::move(read)).first->second;
}

SandboxUploads::Entry* SandboxUploads::entryAt(const std::string& path)
{
    auto owner = m_groupOfPath.find(path);
    if (owner == m_groupOfPath.end()) {
        const auto user = m_state.userOfRow(kStoreName, "files", path);
        // When the owner's group is already in memory, it is newer than the written row: a path
        // missing from it was released, and must not come back because its row is still in the
        // file.
        if (!user || m_groups.count(*user))
            return nullptr;
        groupOf(*user);
        owner = m_groupOfPath.find(path);
        if (owner == m_groupOfPath.end())
            return nullptr;
    }
    Group& group = m_groups.at(owner->second);
    const auto found = group.files.find(path);
    return found == group.files.end() ? nullptr : &found->second;
}

void SandboxUploads::add(Group& group, const std::string& path, Entry entry)
{
    // The pool, the size and the owner are all taken from the entry before it is moved into the
    // group.
    poolOf(entry) += entry.size;
    m_groupOfPath[path] = entry.userId;
    group.files[path] = std::move(entry);
    if (inFile())
        m_unhanded.insert(path);
    changed("files", path);
    changed("totals", "bytes");
}

std::string SandboxUploads::store(const std::string& fileName, std::string bytes, std::string contentType,
                                  const std::string& address, double now, const std::string& userId)
{
    const size_t size = bytes.size();
    // Lapsed files go first, so that the room they held counts as free in the checks below.
    dropExpired(now);
    if (size > kMaxFileBytes || m_accountsBytes + m_anonymousBytes + size > kMaxBytes)
        return {};
    const std::string owner = isUser(userId) ? userId : "0";
    // An empty user id was turned into "0" above, so all files sent before sign-in share one
    // group.
    Group& group = groupOf(owner);
    size_t own = 0;
    // A user's every file counts, whereas in group "0" only waiting files from the same address
    // do.
    for (const auto& [path, entry] : group.files)
        if (isUser(owner) || (isWaitingAnonymous(entry) && entry.address == address))
            own += entry.size;
    // Reaching a limit exactly is allowed. A user holding 9 MiB may add 3 MiB but not 4, since 13
    // exceeds the 12 MiB share; an address has 4 MiB for all its waiting files.
    if (isUser(owner) ? own + size > kMaxBytesPerUser || m_accountsBytes + size > kMaxAccountsBytes
                      : own + size > kMaxBytesPerSender || m_anonymousBytes + size > kMaxAnonymousBytes)
        return {};
    const std::string path = "upload/" + randomUUIDString() + plainExtension(fileName);
    add(group, path,
        Entry{std::make_shared<const std::string>(std::move(bytes)), std::move(contentType), address, owner, now, size,
              now + kPendingSeconds});
    return path;
}

void SandboxUploads::setExpires(const std::string& path, Entry& entry, double expires)
{
    // Approving a 2 MiB licence sent before sign-in takes 2 MiB off the anonymous total here, and
    // adds it to the accounts' total once expires is 0.
    poolOf(entry) -= entry.size;
    entry.expires = expires;
    poolOf(entry) += entry.size;
    changed("files", path);
    changed("totals", "bytes");
}

void SandboxUploads::keep(const std::string& path)
{
    if (Entry* entry = entryAt(path))
        setExpires(path, *entry, 0);
}

void SandboxUploads::keepUntil(const std::string& path, double until)
{
    Entry* entry = entryAt(path);
    // Files of signed-in users are left alone, so this cannot put a lapse time on a picture
    // already in use.
    if (entry && !isUser(entry->userId))
        setExpires(path, *entry, until);
}

bool SandboxUploads::keepAs(const std::string& userId, const std::string& slot, const std::string& path)
{
    if (!isUser(userId))
        return false;
    Group& group = groupOf(userId);
    // Looking only in the user's own group is what stops one user from taking another's file, or
    // one sent before sign-in.
    const auto file = group.files.find(path);
    if (file == group.files.end())
        return false;
    setExpires(path, file->second, 0);
    changed("slots", userId + "/" + slot);
    // A slot used for the first time is created empty by the lookup, so former is then empty and
    // nothing is released.
    const std::string former = std::exchange(group.slots[slot], path);
    // The same picture may be in both slots: it is released only once neither holds it.
    const bool stillHeld =
        std::any_of(group.slots.begin(), group.slots.end(), [&](const auto& entry) { return entry.second == former; });
    if (!former.empty() && former != path && !stillHeld)
        release(former);
    return true;
}

bool SandboxUploads::holds(const std::string& path)
{
    return entryAt(path) != nullptr;
}

// Being const, it reads no group. It also answers null for a file whose bytes were handed to the
// store file or whose row was read back from it.
std::shared_ptr<const std::string> SandboxUploads::bytesInMemory(const std::string& path) const
{
    const auto owner = m_groupOfPath.find(path);
    if (owner == m_groupOfPath.end())
        return nullptr;
    const Group& group = m_groups.at(owner->second);
    const auto found = group.files.find(path);
    return found == group.files.end() ? nullptr : found->second.bytes;
}

void SandboxUploads::release(const std::string& path)
{
    const auto owner = m_groupOfPath.find(path);
    if (owner == m_groupOfPath.end())
        return;
    Group& group = m_groups.at(owner->second);
    const auto found = group.files.find(path);
    if (found != group.files.end()) {
        // The bytes must leave the pool while the entry still exists, since its lapse time and
        // user choose which pool that is.
        poolOf(found->second) -= found->second.size;
        group.files.erase(found);
    }
    m_groupOfPath.erase(owner);
    // A file still in m_unhanded has not had its bytes handed over, so forgetting it there is
    // enough. Otherwise its path goes to m_dropped, so that the next takeFileChanges() has the
    // bytes removed.
    if (inFile() && !m_unhanded.erase(path))
        m_dropped.insert(path);
    changed("files", path);
    changed("totals", "bytes");
}

void SandboxUploads::dropExpired(double now)
{
    std::vector<std::string> expired;
    const auto due = m_state.rowsDueBy(kStoreName, "files", lapseText(now), kMostDroppedAtOnce);
    for (const auto& [path, user] : due) {
        try {
            groupOf(user);
        } catch (const SandboxStoreError&) {
            continue; // a group that cannot be read is named to its own requests; the others go on
        }
        const Entry* entry = entryAt(path);
        // The written row may lag behind memory, where the file may have been kept since. The
        // bound is also rounded to milliseconds: at 1800.0006 it reads 1800.001 and lists a file
        // lapsing at 1800.001, which this exact test still spares.
        if (entry && entry->expires > 0 && now >= entry->expires)
            expired.push_back(path);
    }
    for (const auto& path : expired)
        release(path);
}

json SandboxUploads::fileRow(const Entry& entry)
{
    return {{"contentType", entry.contentType}, {"address", entry.address}, {"userId", entry.userId},
            {"storedAt", entry.storedAt},       {"size", entry.size},       {"expires", entry.expires}};
}

// Only groups now in memory are visited, so the files and slots of users not yet read are left
// out.
void SandboxUploads::eachRow(const std::string& table, const SandboxRowVisitor& visit) const
{
    if (table == "totals")
        visit("bytes", {{"accounts", m_accountsBytes}, {"anonymous", m_anonymousBytes}});
    for (const auto& [userId, group] : m_groups) {
        if (table == "files")
            for (const auto& [path, entry] : group.files)
                visit(path, fileRow(entry));
        if (table == "slots")
            for (const auto& [slot, path] : group.slots)
                visit(userId + "/" + slot, {{"path", path}, {"userId", userId}});
    }
}

std::optional<json> SandboxUploads::row(const std::string& table, const std::string& key) const
{
    if (table == "totals")
        return json{{"accounts", m_accountsBytes}, {"anonymous", m_anonymousBytes}};
    if (table == "files") {
        const auto owner = m_groupOfPath.find(key);
        if (owner == m_groupOfPath.end())
            return std::nullopt;
        const Group& group = m_groups.at(owner->second);
        const auto found = group.files.find(key);
        return found == group.files.end() ? std::nullopt : std::optional(fileRow(found->second));
    }
    const std::string userId = userOfSlot(key);
    const auto group = m_groups.find(userId);
    // A key such as "42", with no slot after the user, is answered with none here; the substr
    // below would start past its end and throw.
    if (group == m_groups.end() || key.size() <= userId.size())
        return std::nullopt;
    const auto found = group->second.slots.find(key.substr(userId.size() + 1));
    return found == group->second.slots.end() ? std::nullopt
                                              : std::optional(json{{"path", found->second}, {"userId", userId}});
}

void SandboxUploads::loadRow(const std::string& table, const std::string&, const json& body)
{
    if (table != "totals")
        return; // the others are read a user at a time
    m_accountsBytes = body.at("accounts").get<size_t>();
    m_anonymousBytes = body.at("anonymous").get<size_t>();
}

void SandboxUploads::forgetRowsOf(const std::string&, const std::string& userId)
{
    const auto group = m_groups.find(userId);
    if (group == m_groups.end())
        return;
    // The index entries go before the group that lists them, so no path is left pointing to a
    // missing group. The totals stay as they are, because the files themselves still exist.
    for (const auto& [path, entry] : group->second.files)
        m_groupOfPath.erase(path);
    m_groups.erase(group);
}

void SandboxUploads::takeFileChanges(SandboxStoreChanges& changes)
{
    for (const auto& path : m_unhanded) {
        const auto owner = m_groupOfPath.find(path);
        // A path whose group was forgotten meanwhile has no entry to take bytes from.
        if (owner == m_groupOfPath.end())
            continue;
        Entry& entry = m_groups.at(owner->second).files.at(path);
        // Moving the pointer out leaves the entry's own null, so the description stays in memory
        // without the bytes.
        if (entry.bytes)
            changes.addedFiles.emplace(path, std::move(entry.bytes));
    }
    changes.removedFiles.insert(m_dropped.begin(), m_dropped.end());
    m_unhanded.clear();
    m_dropped.clear();
}

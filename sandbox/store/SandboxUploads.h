#pragma once

#include "SandboxRows.h"
#include "SandboxStoreChanges.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class SandboxState;

// The files uploaded to the server. An upload belongs to the signed-in user who sent it; one sent
// before sign-in (a company's licence at registration) belongs to its address alone, and only an
// account's registration may take it. Every user has a share of the space for all of their files,
// those in use as a picture of their profile and those waiting to be used; a picture replaced by a
// newer one is released. Files sent before sign-in have a share per address and a pool of their
// own, so that they never crowd out the users' files, nor the users' files them. A file nothing refers to is dropped
// once it has waited kPendingSeconds, never earlier: while a share is full its next upload is refused, so that another
// client cannot push out a file someone is about to use. A licence a company's registration took waits for the
// registration's approval: it counts against its address's share and the files before sign-in until then, and lapses
// after kWaitingLicenceSeconds unless kept for good.
//
// Reached with `state.uploads()`. Each user's files and pictures are read when that user's are first
// needed, the files sent before sign-in as a group of their own ("0"); the bytes of each pool are a
// row of their own, changed in the transaction that changes the files, and the files whose time has
// come are found by when they lapse (the rows' looked-up value), whoever's they are.
class SandboxUploads {
public:
    // The whole store: the accounts' files and those waiting before sign-in, each pool apart, so that
    // neither can take the room of the other.
    static constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;
    // Protects the room every account's pictures need; counts the files of all accounts (and the
    // licences of approved companies). Each account holds a small part of it (below), so that the
    // pool has room for the next account's pictures.
    static constexpr size_t kMaxAccountsBytes = 256 * 1024 * 1024;
    // Protects the account's own room in that pool; counts its own uploads: an avatar and a
    // background kept while a new picture for either arrives.
    static constexpr size_t kMaxBytesPerUser = 3 * kMaxFileBytes;
    // Files sent before sign-in (a company's licence at registration): protects the pool a newcomer's
    // licence needs; counts every address's waiting files, and each address's own against one
    // sixteenth of it, so that a few addresses never fill the pool.
    static constexpr size_t kMaxAnonymousBytes = 16 * kMaxFileBytes;
    static constexpr size_t kMaxBytesPerSender = kMaxAnonymousBytes / 16;
    static constexpr size_t kMaxBytes = kMaxAccountsBytes + kMaxAnonymousBytes;
    static constexpr double kPendingSeconds = 30 * 60;
    static constexpr double kWaitingLicenceSeconds = 7 * 86400;

    explicit SandboxUploads(SandboxState& state);

    // Keeps a file that arrived at `now` (seconds) from `address`, sent by `userId` ("0" before
    // sign-in), and answers its stored path, relative to the server ("upload/..."); empty when there
    // is no room for it.
    std::string store(const std::string& fileName, std::string bytes, std::string contentType,
                      const std::string& address, double now, const std::string& userId = "0");
    // Marks a stored file as referred to by an account, for good; unknown paths are ignored.
    void keep(const std::string& path);
    // Keeps a file sent before sign-in for a registration waiting for approval until `until` (seconds),
    // when it lapses unless kept for good meanwhile.
    void keepUntil(const std::string& path, double until);
    // Makes a file the user sent the one in their `slot` ("headimage", "backgroundPicture"), and
    // releases the file that was there; false when the user sent no such file.
    bool keepAs(const std::string& userId, const std::string& slot, const std::string& path);
    // Whether a file is kept at `path`.
    bool holds(const std::string& path);
    // In memory alone (no store file): the bytes of a file, shared by every reply that serves them;
    // null when there is none. With a store file they are read from its committed rows.
    std::shared_ptr<const std::string> bytesInMemory(const std::string& path) const;

    // Its rows (see SandboxState::store): "files" by path and "slots" by "<user id>/<slot>", read a
    // user at a time, and "totals" (the bytes of each pool), read at the start. The files' bytes are
    // the store file's own rows (takeFileChanges).
    static constexpr const char* kStoreName = "uploads";
    static std::vector<SandboxTable> tables();
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const;
    std::optional<nlohmann::json> row(const std::string& table, const std::string& key) const;
    void loadRow(const std::string& table, const std::string& key, const nlohmann::json& body);
    // Drops a user's files and pictures from memory; they are read again when next needed.
    void forgetRowsOf(const std::string& table, const std::string& userId);
    // Hands the bytes of the files stored since the last call, and the paths of those released, to
    // the store file's changes; their bytes are no longer kept in memory.
    void takeFileChanges(SandboxStoreChanges& changes);

    // The looked-up value of a file's row: when it lapses, as text that sorts as the time does;
    // empty for a file kept for good.
    static std::string lapseText(double expires);

private:
    struct Entry {
        std::shared_ptr<const std::string> bytes; // until handed to the store file, or in memory alone
        std::string contentType;
        std::string address;
        std::string userId; // "0": sent before sign-in
        double storedAt = 0;
        size_t size = 0;
        double expires = 0; // when it lapses; 0 when kept for good
    };
    // One user's files and pictures ("0": every file sent before sign-in), as read.
    struct Group {
        std::map<std::string, Entry> files;       // by path
        std::map<std::string, std::string> slots; // slot to the file in it
    };

    // The group of `userId`, its rows read from the store file on first use (all or none).
    Group& groupOf(const std::string& userId);
    // A kept file, its owner's group read when needed; null when there is none.
    Entry* entryAt(const std::string& path);
    static void checkFile(const std::string& key, const nlohmann::json& body, const std::string& userId);
    static void checkSlot(const std::string& key, const nlohmann::json& body, const std::string& userId);
    static nlohmann::json fileRow(const Entry& entry);
    // Whether a file counts against the pool of files before sign-in, else against the accounts'.
    static bool isWaitingAnonymous(const Entry& entry);
    // Changes when a file lapses, moving its bytes to the pool it counts against now.
    void setExpires(const std::string& path, Entry& entry, double expires);
    size_t& poolOf(const Entry& entry);
    void add(Group& group, const std::string& path, Entry entry);
    void release(const std::string& path);
    void dropExpired(double now);
    void changed(const char* table, const std::string& key);

    // Whether a store file keeps the bytes (else they are kept in memory alone).
    bool inFile() const;

    SandboxState& m_state;
    std::map<std::string, Group> m_groups;
    std::unordered_map<std::string, std::string> m_groupOfPath; // the files of the groups read
    size_t m_accountsBytes = 0;
    size_t m_anonymousBytes = 0;
    std::set<std::string> m_unhanded; // stored, their bytes not yet handed to the store file
    std::set<std::string> m_dropped;  // released, their bytes still in the store file
};

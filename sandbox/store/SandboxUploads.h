#pragma once

#include "SandboxRows.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
class SandboxUploads {
public:
    struct UploadedFile {
        std::shared_ptr<const std::string> bytes; // shared by every reply that serves them
        std::string contentType;
    };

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
    std::optional<UploadedFile> find(const std::string& path) const;
    // The paths of the files kept.
    std::vector<std::string> paths() const;

    // The records of the files (everything but their bytes, which the store file keeps apart) as
    // rows of the tables "files" (by path) and "slots" (by "<user id>/<slot>"); see SandboxState.
    static constexpr const char* kStoreName = "uploads";
    static std::vector<SandboxTable> tables();
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const;
    std::optional<nlohmann::json> row(const std::string& table, const std::string& key) const;
    // Reading back: the bytes of every path first, then the rows, then loaded().
    void setBytes(std::map<std::string, std::shared_ptr<const std::string>> bytes)
    {
        m_pendingBytes = std::move(bytes);
    }
    void loadRow(const std::string& table, const std::string& key, const nlohmann::json& body);
    void loaded() { m_pendingBytes.clear(); }
    // Called with each row an operation changes.
    void onChange(std::function<void(const std::string& table, const std::string& key)> changed)
    {
        m_changed = std::move(changed);
    }

private:
    struct Entry {
        UploadedFile file;
        std::string address;
        std::string userId; // "0": sent before sign-in
        double storedAt = 0;
        bool kept = false;
        double keptUntil = 0; // when kept only until then (a waiting licence); 0 when kept for good
    };
    // Bytes of the files that count against a share: a user's files, or those waiting from an
    // address (or from every address, when `address` is empty) before sign-in.
    size_t bytesOfUser(const std::string& userId) const;
    size_t pendingAnonymousBytes(const std::string& address) const;
    void dropExpired(double now);
    void release(const std::string& path);

    void changed(const char* table, const std::string& key) const
    {
        if (m_changed)
            m_changed(table, key);
    }
    nlohmann::json entryRow(const Entry& entry) const;

    std::map<std::string, Entry> m_files;
    std::deque<std::string> m_order;            // oldest first
    std::map<std::string, std::string> m_slots; // "<user id>/<slot>" to the file in it
    size_t m_bytes = 0;
    std::map<std::string, std::shared_ptr<const std::string>> m_pendingBytes; // while rows are read
    std::function<void(const std::string&, const std::string&)> m_changed;
};

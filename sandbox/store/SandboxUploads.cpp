#include "SandboxUploads.h"

#include "Digest.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace {

// The file name's extension when it is short and plain ("." and letters or digits), else none.
std::string plainExtension(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || fileName.size() - dot > 6)
        return {};
    std::string extension = fileName.substr(dot);
    for (size_t i = 1; i < extension.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(extension[i])))
            return {};
    return extension;
}

bool isUser(const std::string& userId)
{
    return !userId.empty() && userId != "0";
}

} // namespace

std::string SandboxUploads::store(const std::string& fileName, std::string bytes, std::string contentType,
                                  const std::string& address, double now, const std::string& userId)
{
    const size_t size = bytes.size();
    dropExpired(now);
    if (size > kMaxFileBytes || m_bytes + size > kMaxBytes)
        return {};
    const size_t waitingAnonymous = pendingAnonymousBytes({});
    if (isUser(userId)
            ? bytesOfUser(userId) + size > kMaxBytesPerUser || m_bytes - waitingAnonymous + size > kMaxAccountsBytes
            : pendingAnonymousBytes(address) + size > kMaxBytesPerSender ||
                  waitingAnonymous + size > kMaxAnonymousBytes)
        return {};
    const std::string path = "upload/" + randomUUIDString() + plainExtension(fileName);
    m_bytes += size;
    m_order.push_back(path);
    m_files[path] = Entry{UploadedFile{std::make_shared<const std::string>(std::move(bytes)), std::move(contentType)},
                          address, isUser(userId) ? userId : "0", now, false};
    changed("files", path);
    return path;
}

void SandboxUploads::keep(const std::string& path)
{
    auto it = m_files.find(path);
    if (it != m_files.end()) {
        it->second.kept = true;
        it->second.keptUntil = 0;
        changed("files", path);
    }
}

void SandboxUploads::keepUntil(const std::string& path, double until)
{
    auto it = m_files.find(path);
    if (it != m_files.end() && !isUser(it->second.userId)) {
        it->second.kept = true;
        it->second.keptUntil = until;
        changed("files", path);
    }
}

bool SandboxUploads::keepAs(const std::string& userId, const std::string& slot, const std::string& path)
{
    auto it = m_files.find(path);
    if (!isUser(userId) || it == m_files.end() || it->second.userId != userId)
        return false;
    it->second.kept = true;
    it->second.keptUntil = 0;
    changed("files", path);
    changed("slots", userId + "/" + slot);
    std::string& held = m_slots[userId + "/" + slot];
    const std::string former = std::exchange(held, path);
    // The same picture may be in both slots: it is released only once neither holds it.
    const bool stillHeld =
        std::any_of(m_slots.begin(), m_slots.end(), [&](const auto& entry) { return entry.second == former; });
    if (!former.empty() && former != path && !stillHeld)
        release(former);
    return true;
}

std::optional<SandboxUploads::UploadedFile> SandboxUploads::find(const std::string& path) const
{
    auto it = m_files.find(path);
    if (it == m_files.end())
        return std::nullopt;
    return it->second.file;
}

size_t SandboxUploads::bytesOfUser(const std::string& userId) const
{
    size_t total = 0;
    for (const auto& [path, entry] : m_files)
        if (entry.userId == userId)
            total += entry.file.bytes->size();
    return total;
}

size_t SandboxUploads::pendingAnonymousBytes(const std::string& address) const
{
    size_t total = 0;
    for (const auto& [path, entry] : m_files)
        if ((!entry.kept || entry.keptUntil > 0) && !isUser(entry.userId) &&
            (address.empty() || entry.address == address))
            total += entry.file.bytes->size();
    return total;
}

void SandboxUploads::release(const std::string& path)
{
    auto it = m_files.find(path);
    if (it == m_files.end())
        return;
    m_bytes -= it->second.file.bytes->size();
    m_files.erase(it);
    changed("files", path);
    m_order.erase(std::remove(m_order.begin(), m_order.end(), path), m_order.end());
}

void SandboxUploads::dropExpired(double now)
{
    std::vector<std::string> expired;
    for (const auto& path : m_order) {
        const Entry& entry = m_files.at(path);
        if (entry.kept ? entry.keptUntil > 0 && now >= entry.keptUntil : now - entry.storedAt >= kPendingSeconds)
            expired.push_back(path);
    }
    for (const auto& path : expired)
        release(path);
}

std::vector<std::string> SandboxUploads::paths() const
{
    return {m_order.begin(), m_order.end()};
}

std::vector<SandboxTable> SandboxUploads::tables()
{
    return {{"files", "userId", {"address"}}, {"slots", "", {"path"}}};
}

nlohmann::json SandboxUploads::entryRow(const Entry& entry) const
{
    return {{"contentType", entry.file.contentType},
            {"address", entry.address},
            {"userId", entry.userId},
            {"storedAt", entry.storedAt},
            {"kept", entry.kept},
            {"keptUntil", entry.keptUntil}};
}

void SandboxUploads::eachRow(const std::string& table, const SandboxRowVisitor& visit) const
{
    if (table == "files")
        for (const auto& path : m_order)
            visit(path, entryRow(m_files.at(path)));
    if (table == "slots")
        for (const auto& [slot, path] : m_slots)
            visit(slot, {{"path", path}});
}

std::optional<nlohmann::json> SandboxUploads::row(const std::string& table, const std::string& key) const
{
    if (table == "files") {
        const auto found = m_files.find(key);
        return found == m_files.end() ? std::nullopt : std::optional(entryRow(found->second));
    }
    const auto found = m_slots.find(key);
    return found == m_slots.end() ? std::nullopt : std::optional(nlohmann::json{{"path", found->second}});
}

void SandboxUploads::loadRow(const std::string& table, const std::string& key, const nlohmann::json& body)
{
    if (table == "slots") {
        m_slots[key] = body.at("path").get<std::string>();
        return;
    }
    auto found = m_pendingBytes.find(key);
    if (found == m_pendingBytes.end())
        return; // a record whose bytes were never written names no file
    m_bytes += found->second->size();
    m_order.push_back(key);
    m_files[key] = Entry{UploadedFile{found->second, body.at("contentType").get<std::string>()},
                         body.at("address").get<std::string>(),
                         body.at("userId").get<std::string>(),
                         body.at("storedAt").get<double>(),
                         body.at("kept").get<bool>(),
                         body.at("keptUntil").get<double>()};
}

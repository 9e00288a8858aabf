/*
 * Holds uploaded files in memory under random paths, within a total limit and a share for each
 * sender. Expired files are dropped only when another upload arrives, not by a timer.
 */
#include "SandboxUploads.h"

#include "Digest.h"

#include <algorithm>
#include <cctype>

namespace {

// The file name's extension when it is short and plain ("." and letters or digits), else none.
std::string plainExtension(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    // At most five characters after the dot: "photo.jpeg" keeps ".jpeg", "a.backup" keeps nothing.
    if (dot == std::string::npos || fileName.size() - dot > 6)
        return {};
    std::string extension = fileName.substr(dot);
    for (size_t i = 1; i < extension.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(extension[i])))
            return {};
    return extension;
}

} // namespace

std::string SandboxUploads::store(const std::string& fileName, std::string bytes, std::string contentType,
                                  const std::string& sender, double now)
{
    const size_t size = bytes.size();
    // Expired files go first, so their space counts as free in the limits below.
    dropExpired(now);
    // A sender with 10 MiB pending may add 6 MiB but not 7. The first test also keeps the sums
    // from overflowing.
    if (size > kMaxBytesPerSender || pendingBytesOf(sender) + size > kMaxBytesPerSender || m_bytes + size > kMaxBytes)
        return {};
    const std::string path = "upload/" + randomUUIDString() + plainExtension(fileName);
    m_bytes += size;
    m_order.push_back(path);
    m_files[path] = Entry{UploadedFile{std::move(bytes), std::move(contentType)}, sender, now, false};
    return path;
}

void SandboxUploads::keep(const std::string& path)
{
    auto it = m_files.find(path);
    if (it != m_files.end())
        it->second.kept = true;
}

std::optional<SandboxUploads::UploadedFile> SandboxUploads::find(const std::string& path) const
{
    auto it = m_files.find(path);
    if (it == m_files.end())
        return std::nullopt;
    return it->second.file;
}

size_t SandboxUploads::pendingBytesOf(const std::string& sender) const
{
    size_t total = 0;
    // Kept files leave the sender's share but still count in m_bytes.
    for (const auto& [path, entry] : m_files)
        if (!entry.kept && entry.sender == sender)
            total += entry.file.bytes.size();
    return total;
}

void SandboxUploads::dropExpired(double now)
{
    for (auto it = m_order.begin(); it != m_order.end();) {
        const Entry& entry = m_files.at(*it);
        if (entry.kept || now - entry.storedAt < kPendingSeconds) {
            ++it;
            continue;
        }
        // The size is subtracted before the erase, which leaves `entry` dangling.
        m_bytes -= entry.file.bytes.size();
        m_files.erase(*it);
        it = m_order.erase(it);
    }
}

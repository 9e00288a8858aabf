#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>

// The files uploaded to the server. Each sender (a signed-in user, or a caller's address and device) has a share of the
// space for files that nothing refers to yet; making room drops only that sender's own oldest such files. A file an
// account refers to (an avatar, a background, a licence) is kept for good. When there is no room
// without dropping another sender's or a kept file, the upload is refused.
class SandboxUploads {
public:
    struct UploadedFile {
        std::string bytes;
        std::string contentType;
    };

    static constexpr size_t kMaxBytes = 64 * 1024 * 1024;
    static constexpr size_t kMaxBytesPerSender = kMaxBytes / 4;

    // Keeps a file and answers its stored path, relative to the server ("upload/..."); empty when
    // there is no room for it.
    std::string store(const std::string& fileName, std::string bytes, std::string contentType,
                      const std::string& sender);
    // Marks a stored file as referred to by an account; unknown paths are ignored.
    void keep(const std::string& path);
    std::optional<UploadedFile> find(const std::string& path) const;

private:
    struct Entry {
        UploadedFile file;
        std::string sender;
        bool kept = false;
    };
    size_t pendingBytesOf(const std::string& sender) const;
    bool dropOldestPendingOf(const std::string& sender);

    std::map<std::string, Entry> m_files;
    std::deque<std::string> m_order; // oldest first
    size_t m_bytes = 0;
};

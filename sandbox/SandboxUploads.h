#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>

// The files uploaded to the server. Uploads carry no identity, so each sender (its address) has a
// share of the space for files that nothing refers to yet; a file an account refers to (an avatar, a
// background, a licence) is kept for good. A file nothing refers to is dropped once it has waited
// kPendingSeconds, never earlier: while a sender's share is full its next upload is refused, so that
// another client at the same address cannot push out a file someone is about to use.
class SandboxUploads {
public:
    struct UploadedFile {
        std::string bytes;
        std::string contentType;
    };

    static constexpr size_t kMaxBytes = 64 * 1024 * 1024;
    static constexpr size_t kMaxBytesPerSender = kMaxBytes / 4;
    static constexpr double kPendingSeconds = 30 * 60;

    // Keeps a file that arrived at `now` (seconds) and answers its stored path, relative to the
    // server ("upload/..."); empty when there is no room for it.
    std::string store(const std::string& fileName, std::string bytes, std::string contentType,
                      const std::string& sender, double now);
    // Marks a stored file as referred to by an account; unknown paths are ignored.
    void keep(const std::string& path);
    std::optional<UploadedFile> find(const std::string& path) const;

private:
    struct Entry {
        UploadedFile file;
        std::string sender;
        double storedAt = 0;
        bool kept = false;
    };
    size_t pendingBytesOf(const std::string& sender) const;
    void dropExpired(double now);

    std::map<std::string, Entry> m_files;
    std::deque<std::string> m_order; // oldest first
    size_t m_bytes = 0;
};

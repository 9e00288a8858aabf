#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

// What the sandbox keeps for one session in memory: named tables of records (accounts, orders,
// favorites, messages...), uploaded files, and the sample data read from the data folder.
// Not locked itself: the server holds its lock while a handler runs (see SandboxServer::withState).
class SandboxState {
public:
    struct UploadedFile {
        std::string bytes;
        std::string contentType;
    };

    explicit SandboxState(std::string dataDirectory);

    // A table of records (a JSON array), created empty on first use.
    nlohmann::json& table(const std::string& name);
    // A fresh record id, as decimal text ("1001", "1002", ...).
    std::string nextId();

    // The sample data file "<name>.json" of the data folder, read once; null when missing or invalid.
    const nlohmann::json& data(const std::string& name);
    const std::string& dataDirectory() const { return m_dataDirectory; }

    // Keeps an uploaded file and answers its stored path, relative to the server ("upload/...").
    // Uploads are kept up to kMaxUploadBytes in all; older ones are dropped to make room.
    std::string storeUpload(const std::string& fileName, std::string bytes, std::string contentType);
    static constexpr size_t kMaxUploadBytes = 64 * 1024 * 1024;
    std::optional<UploadedFile> upload(const std::string& path) const;

    // Empties every table and upload (sample data stays).
    void reset();

private:
    std::string m_dataDirectory;
    std::map<std::string, nlohmann::json> m_tables;
    std::map<std::string, nlohmann::json> m_data;
    std::map<std::string, UploadedFile> m_uploads;
    std::deque<std::string> m_uploadOrder; // oldest first
    size_t m_uploadBytes = 0;
    int64_t m_nextId = 1001;
};

#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <string>

// The sample data of the data folder: each file "<name>.json" read on first use and kept unchanged
// for the server's life, so that a route may read it from any thread without the state's lock.
class SandboxSampleData {
public:
    explicit SandboxSampleData(std::string directory) : m_directory(std::move(directory)) {}

    // The file's value, null when it is missing or not valid JSON; the reference stays valid.
    const nlohmann::json& data(const std::string& name) const;
    const std::string& directory() const { return m_directory; }

private:
    std::string m_directory;
    mutable std::mutex m_mutex;
    mutable std::map<std::string, nlohmann::json> m_files;
};

#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// A request as it reached the server, for tests that look at what was sent.
struct SandboxRecord {
    std::string method;
    std::string path;          // full server path, e.g. "/travonix/application/retrieveVersion"
    nlohmann::json parameters; // every parameter as sent, "sign" and "requestTime" included
    httplib::Headers headers;
    std::string body;
    bool signatureValid = false;
};

// The latest kMaxRecords requests that reached the server, each body cut to kMaxRecordedBodyBytes.
class SandboxRequestLog {
public:
    static constexpr size_t kMaxRecords = 1000;
    static constexpr size_t kMaxRecordedBodyBytes = 64 * 1024;

    void record(SandboxRecord entry);
    std::vector<SandboxRecord> received() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::deque<SandboxRecord> m_records; // oldest first
};

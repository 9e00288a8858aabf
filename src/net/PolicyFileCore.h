#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class NSURLSessionDataTask;

// Downloads a policy's electronic policy, a PDF file, into Documents: through the request core
// (signed) from the application's own server, with a plain request from any other host, so that
// the signature never leaves for a foreign server. Only a file that can be shown is kept; a damaged,
// oversized or unwritable one is a failed download.
class PolicyFileCore {
public:
    using Done = std::function<void(const std::string& path)>;
    using Failed = std::function<void(const std::string& why)>;

    // The running download, to be resumed; nothing, with `failed` already called, for an address
    // that is not http(s).
    static std::shared_ptr<NSURLSessionDataTask> downloadPolicy(const std::string& address, Done done, Failed failed);
    // The Documents file a policy address is kept in: named after the address's last part.
    static std::string policyFilePath(const std::string& address);

    // The largest policy file taken; a larger one is a failed download.
    static constexpr int64_t kMaximumPolicyFileSize = 8 << 20;
};

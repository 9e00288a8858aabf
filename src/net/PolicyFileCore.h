#pragma once

#include "net/ServiceAnswer.h"

#include <cstdint>
#include <memory>
#include <string>

class NSURLSessionDataTask;

// Downloads a policy's electronic policy, a PDF file, into Documents: through the request core
// (signed) from the application's own server, with a plain request from any other host, so that
// the signature never leaves for a foreign server. Only a file that can be shown is kept; a damaged,
// oversized or unwritable one is a failed download (a bad reply saying why).
class PolicyFileCore {
public:
    // The running download, to be resumed, whose answer is the kept file's path; nothing, with a
    // not-sent failure already answered, for an address that is not http(s).
    static std::shared_ptr<NSURLSessionDataTask> downloadPolicy(const std::string& address,
                                                                ServiceAnswer<std::string> answer);
    // The Documents file a policy address is kept in: named after the address's last part.
    static std::string policyFilePath(const std::string& address);

    // The largest policy file taken; a larger one is a failed download.
    static constexpr int64_t kMaximumPolicyFileSize = 8 << 20;
};

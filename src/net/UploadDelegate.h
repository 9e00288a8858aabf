#pragma once

#include "NSError.h"

#include <string>
#include <vector>

// Answers of UploadFileCore. Every operation is optional.
class UploadDelegate {
public:
    virtual ~UploadDelegate() = default;
    // The server's answer: the stored path, or "upload failed" when the server refused the file.
    virtual void uploadResult(const std::string& result, long type)
    {
        (void)result;
        (void)type;
    }
    // A transfer that failed (no reply, a time-out, a status outside 200-299). Unless overridden it
    // reaches uploadResult as the server's refusal text, which every caller already treats as failure.
    virtual void uploadFailed(const NSError& error, long type);
    // The answers of a list upload, in the order they arrived.
    virtual void uploadResultByArray(const std::vector<std::string>& results) { (void)results; }
};

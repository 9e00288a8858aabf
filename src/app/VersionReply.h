#pragma once

#include "NSURLSession.h"
#include "net/ServiceAnswer.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// The server's answer to the version check: "status" "1" an update that must be taken, "2" one
// that may wait; the update's text, title and address.
struct VersionReply {
    std::string status;
    std::string updateinfo;
    std::string reserved1; // the alert's title
    std::string url;

    // The reply of a version payload; nothing when it is no object.
    static std::optional<VersionReply> ofPayload(const nlohmann::json& msg);

    // Asks the server about `versionNo` (both headers). A payload that is no object is a bad reply.
    static std::shared_ptr<NSURLSessionDataTask> retrieveVersion(const std::string& versionNo,
                                                                 ServiceAnswer<VersionReply> done);
};

#pragma once

#include "SandboxRequest.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The signatures of signed requests: the MD5 of the caller's parameters (non-empty values, keys in
// UTF-16 order, "sign" and "requestTime" left out) with one of the two request cores' shared
// secrets and the request time, and the optional security header over the same text. The secrets
// are the application bundle's (secrets.plist).
class SandboxSignatures {
public:
    // `secrets`: the bundle's secrets.plist, or null when it has none (every request is refused).
    explicit SandboxSignatures(nlohmann::json secrets);

    // The core whose secret signed the request's parameters; none when no signature holds.
    std::optional<SandboxRequest::Core> verify(const nlohmann::json& parameters, const httplib::Request& request) const;
    // Whether there are secrets to check signatures with.
    bool hasSecrets() const;

private:
    std::string secret(const char* key) const;

    nlohmann::json m_secrets;
};

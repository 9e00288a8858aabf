#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// What the server knows of a policy whose QR code was scanned: the insured's name, the policy
// number, the start date and the state.
struct PolicyCheck {
    std::string name;
    std::string docNo;
    std::string startDate;
    // The state code; none when the reply names no state, -1 when it names one that is no number.
    std::optional<long> status;

    // "已失效", "生效中" or "未生效"; empty when the reply named no state.
    std::string statusText() const;

    // Reads an accepted check's payload; a missing or unreadable field is empty.
    static PolicyCheck fromPayload(const nlohmann::json& payload);
};

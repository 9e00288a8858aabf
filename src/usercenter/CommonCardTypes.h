#pragma once

#include <optional>
#include <string>
#include <vector>

// The bundle's certificate-type list "cardType" that both traveller editors read: code and name by
// position, the first entry the default ("1" "二代身份证").
struct CommonCardType {
    std::string cardType;
    std::string cardName;

    bool operator==(const CommonCardType&) const = default;
};

namespace CommonCardTypes {

inline constexpr const char* kIdentityCode = "1";
inline constexpr const char* kPassportCode = "2";
inline constexpr const char* kPermitCode = "11";

// The list in bundle order (the default entry alone when the file is missing or unreadable).
const std::vector<CommonCardType>& all();
// The position of a code; the first entry for an unknown or blank code.
size_t indexOfCode(const std::string& code);
// The toast for a number that fails the check of its code; nothing when it passes.
std::optional<std::string> numberProblem(const std::string& code, const std::string& number);
// "二代身份证：*************12345" for identity cards (a number shorter than five characters masked
// whole), "<name>：<number>" otherwise.
std::string shownNumber(const std::string& cardName, const std::string& cardType, const std::string& number);

} // namespace CommonCardTypes

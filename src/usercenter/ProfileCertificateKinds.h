#pragma once

#include <array>
#include <string>

// The certificate types a profile may hold, in the fixed order that the type sheet, the type row, the
// scanner and the number check share.
struct ProfileCertificateKind {
    const char* name; // shown
    const char* code; // sent
    int scanTypeCode; // the card scanner's type
    int scanCount;    // the card scanner's count
    bool (*check)(const std::string& number);
};

namespace ProfileCertificateKinds {

const std::array<ProfileCertificateKind, 3>& all();
// "01" -> 0, "03" -> 1, a blank code -> 0, any other code -> 2.
size_t indexOfCode(const std::string& code);
// The code of a shown name: "二代身份证" "01", "护照" "03", anything else "11".
std::string codeOfName(const std::string& name);
// Whether the number passes the check of the type at `index`.
bool checkCardWithCardType(size_t index, const std::string& number);

} // namespace ProfileCertificateKinds

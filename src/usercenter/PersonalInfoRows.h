#pragma once

#include "common/TouristModel.h"
#include "usercenter/CertificateModel.h"

#include <optional>
#include <string>
#include <vector>

// One row of the personal profile: its title, the value shown and whether it shows the right arrow.
struct PersonalInfoRow {
    std::string title;
    std::string value;
    bool arrow = true;

    bool operator==(const PersonalInfoRow&) const = default;
};

// The rows of the personal profile by role: a personal traveller 7 rows in three sections, a tour
// guide 9 in three (the guide card, the identity card and the referral code added), a company 9 in
// four (its name and place). An absent field shows an empty value, never "(null)".
namespace PersonalInfoRows {

inline constexpr const char* kUnboundText = "未绑定";

// `certificate` is a tour guide's identity card (nothing: none bound, or the query failed).
// `savedNickname` is a nickname saved since the profile came: the 昵称 row shows it in place of the
// record's value (a company's row shows its corporate name until then).
std::vector<std::vector<PersonalInfoRow>> rowsFor(const TouristModel& model,
                                                  const std::optional<CertificateModel>& certificate,
                                                  const std::optional<std::string>& savedNickname = std::nullopt);
// The birthday (milliseconds since 1970) as "yyyy-MM-dd" in the device's time zone; "" when blank.
std::string birthdayText(const std::optional<std::string>& birthday);
// The milliseconds of local midnight of a "yyyy-MM-dd" date, as decimal text; nothing for another text.
std::optional<std::string> birthdayMillis(const std::string& date);
// "男" for gender 1, "女" for any other, "" when blank.
std::string genderText(const std::optional<std::string>& gender);

} // namespace PersonalInfoRows

#pragma once

#include <optional>
#include <string>
#include <string_view>

// The kind of user. The server names it by a text: "1" personal traveller, "2" tour guide,
// "3" company (the profile's "role" and the "type" or "role" of the account calls). Screens and
// services decide on the enum and turn it into the text only where a request is built.
enum class UserRole { PersonalTraveller, TourGuide, Company };

namespace UserRoles {

// "1", "2" or "3".
inline std::string serverText(UserRole role)
{
    switch (role) {
    case UserRole::PersonalTraveller:
        return "1";
    case UserRole::TourGuide:
        return "2";
    case UserRole::Company:
        return "3";
    }
    return "1";
}

// The role a server text names; nothing for any other text (blank, "0", " 1", "4").
inline std::optional<UserRole> fromServerText(std::string_view text)
{
    if (text == "1")
        return UserRole::PersonalTraveller;
    if (text == "2")
        return UserRole::TourGuide;
    if (text == "3")
        return UserRole::Company;
    return std::nullopt;
}

} // namespace UserRoles

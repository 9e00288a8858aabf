/*
 * Checks that each user role and its server text convert into each other, and that a profile reads
 * its role through the same texts. Both tests walk a table of cases and name the failing one in
 * the message. An unknown text gives no role instead of a default one.
 */
#include "UserRole.h"
#include "common/TouristModel.h"

#include <gtest/gtest.h>

TEST(UserRoleTest, ServerTextsNameTheThreeKindsBothWays)
{
    const struct {
        UserRole role;
        const char* text;
    } kinds[] = {
        {UserRole::PersonalTraveller, "1"},
        {UserRole::TourGuide, "2"},
        {UserRole::Company, "3"},
    };
    for (const auto& kind : kinds) {
        EXPECT_EQ(UserRoles::serverText(kind.role), kind.text);
        EXPECT_EQ(UserRoles::fromServerText(kind.text), kind.role) << kind.text;
    }
    // The match is exact: blanks, leading zeros and decimals are not tidied away first.
    for (const char* other : {"", "0", "4", " 1", "1.0", "01", "company"}) {
        EXPECT_FALSE(UserRoles::fromServerText(other)) << other;
    }
}

TEST(UserRoleTest, ProfileReadsItsRoleTextAsTheKind)
{
    struct Case {
        nlohmann::json fields;
        std::optional<UserRole> kind;
    };
    const Case cases[] = {
        {{{"id", "7"}, {"role", "3"}}, UserRole::Company},
        {{{"id", "7"}, {"role", "9"}}, std::nullopt},
        {{{"id", "7"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto profile = TouristModel::modelWithJSON(c.fields);
        // An unknown or absent role does not make the profile unreadable; only the role stays
        // empty.
        ASSERT_TRUE(profile) << c.fields.dump();
        EXPECT_EQ(profile->userRole(), c.kind) << c.fields.dump();
    }
}

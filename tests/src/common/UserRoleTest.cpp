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
    for (const char* other : {"", "0", "4", " 1", "1.0", "01", "company"}) {
        EXPECT_FALSE(UserRoles::fromServerText(other)) << other;
    }
}

TEST(UserRoleTest, ProfileReadsItsRoleTextAsTheKind)
{
    auto profile = TouristModel::modelWithJSON({{"id", "7"}, {"role", "3"}});
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->userRole(), UserRole::Company);
    profile->role = "9";
    EXPECT_FALSE(profile->userRole());
    profile->role.reset();
    EXPECT_FALSE(profile->userRole());
}

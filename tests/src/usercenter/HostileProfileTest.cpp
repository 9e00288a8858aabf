// A profile no user has, from a hostile or broken server: a name of a million characters, negative,
// huge or 41-digit figures, birthdays of year 0 or 10000. The sign-in and the profile reload refuse
// such a reply, the User centre keeps what it had, and a profile stored before it was checked
// reaches no screen.
#include "DamagingProxy.h"
#include "SignedInScreenTest.h"

#include "NSKeyedArchiver.h"
#include "UILabel.h"
#include "accounts/LoginCore.h"
#include "common/SaneValues.h"
#include "net/ServiceFailure.h"
#include "usercenter/KestovaLabel.h"
#include "usercenter/UserCenterViewController.h"
#include "usercenter/UserInfoCore.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct HostileField {
    const char* key;
    json value;
};

// Each case puts one value no profile has into a user record.
const std::vector<HostileField>& hostileFields()
{
    static const std::vector<HostileField> fields = {
        {"nickname", std::string(1'000'000, 'N')},
        {"realname", std::string(SaneValues::kLongestName + 1, 'R')},
        {"address", std::string(7000, 'A')},
        {"balance", "-1e308"},
        {"balance", -1e308},
        {"balance", "12345678901234567890123456789012345678901"},
        {"availableintegral", "-5"},
        {"allintegral", "12345678901234567890123456789012345678901"},
        {"happinessIndex", "-1e308"},
        {"happinessIndex", -3},
        {"birthday", "-62167219200000"}, // year 0
        {"birthday", "253402300800000"}, // year 10000
    };
    return fields;
}

std::string describe(const HostileField& field)
{
    const std::string value = field.value.dump();
    return std::string(field.key) + " = " + (value.size() > 60 ? value.substr(0, 60) + "…" : value);
}

class HostileProfileTest : public SignedInScreenTest {
protected:
    // The longest text a label of the window shows.
    size_t longestShownText() const
    {
        size_t longest = 0;
        for (const auto& label : findAll<UILabel>())
            longest = std::max(longest, label->text().size());
        return longest;
    }
};

TEST_F(HostileProfileTest, ASignInReplyWithAValueNoProfileHasIsABadReplyAndSignsNobodyIn)
{
    for (const auto& field : hostileFields()) {
        SCOPED_TRACE(describe(field));
        json record = {{"id", "1"}, {"role", "1"}, {"nickname", "旅行者"}, {"balance", "0.00"}};
        record[field.key] = field.value;
        answerWith(json{{"resultCode", "0"}, {"resultMsg", "成功"}, {"msg", record}}.dump());
        bool done = false;
        std::optional<NSError> failure;
        LoginCore::loginAppWithAccount("13800138001", "abc12345", UserRole::PersonalTraveller,
                                       [&](const Expected<Done>& reply) {
                                           if (!reply)
                                               failure = reply.error();
                                           done = true;
                                       });
        ASSERT_TRUE(waitFor([&] { return done; }));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->domain, ServiceError::kBadReplyDomain);
        EXPECT_FALSE(AccountManager::loginStatus());
        EXPECT_FALSE(AccountManager::signedInUser());
    }
    // The same record without the damage signs in.
    answerWith(json{{"resultCode", "0"},
                    {"msg",
                     {{"id", "1"},
                      {"role", "1"},
                      {"nickname", "旅行者"},
                      {"balance", "58.50"},
                      {"happinessIndex", "92"},
                      {"birthday", "642441600000"}}}}
                   .dump());
    bool signedIn = false;
    LoginCore::loginAppWithAccount("13800138001", "abc12345", UserRole::PersonalTraveller,
                                   [&](const Expected<Done>& reply) { signedIn = reply.has_value(); });
    ASSERT_TRUE(waitFor([&] { return signedIn; }));
    EXPECT_EQ(AccountManager::signedInUser()->balance, "58.50");
}

// The User centre reloads the profile on showing: a damaged reload changes neither the stored profile
// nor what the screen shows, and the header's happiness index is checked the same way.
TEST_F(HostileProfileTest, TheUserCentreKeepsTheStoredProfileWhenItsReloadHoldsAValueNoProfileHas)
{
    DamagingProxy proxy(sandbox->port());
    pointAt(proxy.port());
    for (const auto& field : hostileFields()) {
        SCOPED_TRACE(describe(field));
        storeProfile("1", "1", {{"nickname", "旧昵称"}, {"balance", "12.00"}}, true);
        const int before = proxy.damaged();
        proxy.damage("/user/getUserInfo", {"hostile profile", [&field](httplib::Response& response) {
                                               json envelope = json::parse(response.body);
                                               envelope["msg"][field.key] = field.value;
                                               response.set_content(envelope.dump(), "application/json");
                                           }});
        auto centre = UserCenterViewController::create();
        showInNavigation(centre);
        ASSERT_TRUE(waitFor([&] { return proxy.damaged() > before; }));
        letRepliesArrive();
        EXPECT_EQ(AccountManager::signedInUser()->nickname, "旧昵称");
        EXPECT_EQ(AccountManager::signedInUser()->balance, "12.00");
        EXPECT_LE(longestShownText(), size_t{100});
        window->setRootViewController(nullptr);
        navigation.reset();
    }

    for (const json& index : {json("-1e308"), json(-1e308), json("12345678901234567890123456789012345678901")}) {
        SCOPED_TRACE(index.dump());
        storeProfile("1", "1", {{"nickname", "旧昵称"}}, true);
        const int before = proxy.damaged();
        proxy.damage("/user/getProductsAndHappyIndex", {"hostile index", [index](httplib::Response& response) {
                                                            json envelope = json::parse(response.body);
                                                            envelope["msg"]["happinessindex"] = index;
                                                            response.set_content(envelope.dump(), "application/json");
                                                        }});
        auto centre = UserCenterViewController::create();
        showInNavigation(centre);
        ASSERT_TRUE(waitFor([&] { return proxy.damaged() > before; }));
        letRepliesArrive();
        EXPECT_FALSE(find<KestovaLabel>([](KestovaLabel& shown) {
            return shown.text().find('e') != std::string::npos || shown.text().find('-') != std::string::npos ||
                   shown.text().size() > 20;
        }));
        window->setRootViewController(nullptr);
        navigation.reset();
    }
}

// A profile stored by an earlier version, before replies were checked: the next launch reads it
// without the values no profile has, and the User centre shows the rest.
TEST_F(HostileProfileTest, AStoredProfileWithAValueNoProfileHasLosesThatValueWhenRead)
{
    for (const auto& field : hostileFields()) {
        SCOPED_TRACE(describe(field));
        json record = {{"userId", "1"}, {"role", "1"}, {"nickname", "旅行者"}, {"telephone", "13800138001"}};
        record[field.key] = field.value;
        ASSERT_TRUE(NSKeyedArchiver::archiveRootObject(record, AccountManager::userInfoPath()));
        AccountManager::loadSignedInUser();
        const auto profile = AccountManager::signedInUser();
        ASSERT_TRUE(profile);
        EXPECT_EQ(profile->telephone, "13800138001");
        EXPECT_TRUE(TouristModel::fieldTable().fieldNamed(field.key)->get(*profile).is_null())
            << "the damaged value is left out";
    }

    // The User centre of a launch with a stored million-character name shows the screen at once.
    ASSERT_TRUE(NSKeyedArchiver::archiveRootObject(
        json{{"userId", "1"}, {"role", "1"}, {"nickname", std::string(1'000'000, 'N')}},
        AccountManager::userInfoPath()));
    AccountManager::saveLoginStatus(true);
    AccountManager::loadSignedInUser();
    pointAtClosedPort();
    showInNavigation(UserCenterViewController::create());
    settle();
    EXPECT_LE(longestShownText(), size_t{100});
}

} // namespace

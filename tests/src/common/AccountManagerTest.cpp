// The account store: the login flag, the archived profile, and the profile built from a reply.
#include "PlatformTest.h"

#include "FileWriteQueue.h"
#include "NSFileManager.h"
#include "NSKeyedArchiver.h"
#include "NSNotificationCenter.h"
#include "NSUserDefaults.h"
#include "common/AccountManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <sys/stat.h>

namespace {

class AccountManagerTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        AccountManager::saveLoginStatus(false);
        AccountManager::clearUserInfo();
    }
    void TearDown() override
    {
        AccountManager::saveLoginStatus(false);
        AccountManager::clearUserInfo();
        PlatformTest::TearDown();
    }

    // A reply object with every one of the 38 fields set to a distinct text (a figure or a date for
    // the fields that hold one).
    static nlohmann::json fullReply()
    {
        nlohmann::json reply = nlohmann::json::object();
        for (const auto& field : TouristModel::fieldTable().fields())
            reply[field.key] = "value of " + field.name;
        reply["id"] = 1024;
        reply["availableintegral"] = "320";
        reply["allintegral"] = "860";
        reply["balance"] = "58.50";
        reply["happinessIndex"] = "92";
        reply["birthday"] = "642441600000";
        return reply;
    }
};

TEST_F(AccountManagerTest, FreshInstallationIsSignedOut)
{
    EXPECT_FALSE(AccountManager::loginStatus());
    EXPECT_FALSE(AccountManager::signedInUser());
    EXPECT_FALSE(AccountManager::getLoginUserId());
    EXPECT_FALSE(AccountManager::accountPass());
}

TEST_F(AccountManagerTest, ProfileNeedsAnIdAndNothingElse)
{
    EXPECT_FALSE(TouristModel::modelWithJSON({{"nickname", "小王"}, {"role", "1"}}));
    auto model = TouristModel::modelWithJSON({{"id", 1024}, {"unknown", "x"}});
    ASSERT_TRUE(model);
    EXPECT_EQ(model->userId, "1024");
    EXPECT_FALSE(model->nickname);
    EXPECT_EQ(TouristModel::fieldTable().fields().size(), 38u);
}

TEST_F(AccountManagerTest, ArchiveRoundTripKeepsEveryStoredField)
{
    auto model = TouristModel::modelWithJSON(fullReply());
    ASSERT_TRUE(model);
    ASSERT_TRUE(AccountManager::archiverUserModel(*model));
    auto stored = AccountManager::signedInUser();
    ASSERT_TRUE(stored);

    const std::set<std::string> notStored = {"random", "password", "paypassword"};
    EXPECT_EQ(TouristModel::archivedFieldNames().size(), 38u - notStored.size());
    for (const auto& field : TouristModel::fieldTable().fields()) {
        if (notStored.count(field.name))
            EXPECT_TRUE(field.get(*stored).is_null()) << field.name << " must not be archived";
        else
            EXPECT_EQ(field.get(*stored), field.get(*model)) << field.name;
    }
    EXPECT_EQ(stored->userId, "1024");
    // No password reaches the file, and only its owner may read it.
    const auto bytes = NSFileManager::defaultManager().contentsAtPath(AccountManager::userInfoPath());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->find("value of password"), std::string::npos);
    EXPECT_EQ(bytes->find("value of paypassword"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat(AccountManager::userInfoPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

TEST_F(AccountManagerTest, TheProfileTheArchiveHoldsIsNotWrittenAgain)
{
    const auto written = [] {
        FileWriteQueue::waitUntilWritten(); // the writes go off the main thread
        struct stat info {};
        EXPECT_EQ(stat(AccountManager::userInfoPath().c_str(), &info), 0);
        return info.st_ino; // each write replaces the file
    };
    auto model = TouristModel::modelWithJSON(fullReply());
    ASSERT_TRUE(model);
    ASSERT_TRUE(AccountManager::archiverUserModel(*model));
    const auto first = written();
    ASSERT_TRUE(AccountManager::archiverUserModel(*model));
    EXPECT_EQ(written(), first) << "the same profile: the file stays";

    model->availableintegral = "2400";
    ASSERT_TRUE(AccountManager::archiverUserModel(*model));
    EXPECT_NE(written(), first) << "a changed profile is written";
    AccountManager::loadSignedInUser();
    EXPECT_EQ(AccountManager::signedInUser()->availableintegral, "2400");

    AccountManager::clearUserInfo();
    ASSERT_TRUE(AccountManager::archiverUserModel(*model));
    AccountManager::loadSignedInUser();
    ASSERT_TRUE(AccountManager::signedInUser()) << "written again once cleared";
    EXPECT_EQ(AccountManager::signedInUser()->availableintegral, "2400");
}

TEST_F(AccountManagerTest, ApprovalFlagRewritesTheArchive)
{
    TouristModel model;
    model.userId = "9";
    model.status = "1";
    AccountManager::archiverUserModel(model);
    EXPECT_TRUE(AccountManager::accountPass());
    AccountManager::saveAccountPass(false);
    EXPECT_EQ(AccountManager::signedInUser()->status, "2");
    EXPECT_FALSE(AccountManager::accountPass());
    AccountManager::saveAccountPass(true);
    EXPECT_EQ(AccountManager::signedInUser()->status, "1");

    AccountManager::clearUserInfo();
    AccountManager::saveAccountPass(true);
    EXPECT_FALSE(AccountManager::signedInUser()) << "no profile is made from nothing";
}

TEST_F(AccountManagerTest, FlagCountsOnlyWithAReadableProfile)
{
    TouristModel model;
    model.userId = "5";
    struct Case {
        const char* name;
        bool flag;
        const char* archive; // nullptr: no file; "model": a good archive; else raw bytes
        bool signedIn;
    };
    const std::vector<Case> cases = {
        {"flag and profile", true, "model", true},
        {"flag without profile", true, nullptr, false},
        {"flag with a corrupt archive", true, "garbage bytes", false},
        {"profile without flag", false, "model", false},
    };
    for (const auto& c : cases) {
        AccountManager::clearUserInfo();
        if (c.archive && std::string(c.archive) == "model")
            AccountManager::archiverUserModel(model);
        else if (c.archive)
            NSFileManager::defaultManager().createFileAtPath(AccountManager::userInfoPath(), c.archive, true);
        AccountManager::loadSignedInUser(); // as the next launch reads it
        AccountManager::saveLoginStatus(c.flag);
        EXPECT_EQ(AccountManager::loginStatus(), c.signedIn) << c.name;
    }
}

// One damaged file in the home once stopped the application at every start: a binary property list
// whose dictionary key holds a NUL (in UTF-16), as user defaults and as the archived profile.
TEST_F(AccountManagerTest, DamagedFilesInTheHomeLeaveTheUserSignedOutAndSignInStillWorks)
{
    const std::string nulKey("bplist00"
                             "\xD1\x01\x02"
                             "\x63\x00\x61\x00\x00\x00\x62"
                             "\x51v"
                             "\x08\x0B\x12"
                             "\x00\x00\x00\x00\x00\x00\x01\x01"
                             "\x00\x00\x00\x00\x00\x00\x00\x03"
                             "\x00\x00\x00\x00\x00\x00\x00\x00"
                             "\x00\x00\x00\x00\x00\x00\x00\x14",
                             55);
    const std::string defaultsPath = NSUserDefaults::standardUserDefaults().path();
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(defaultsPath, nulKey));
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(AccountManager::userInfoPath(), nulKey, true));
    NSUserDefaults::resetStandardUserDefaults();
    AccountManager::loadSignedInUser();
    EXPECT_FALSE(AccountManager::loginStatus());
    EXPECT_FALSE(AccountManager::signedInUser());
    EXPECT_FALSE(AccountManager::getLoginUserId());

    TouristModel model;
    model.userId = "8";
    ASSERT_TRUE(AccountManager::saveLoginUser(model));
    NSUserDefaults::resetStandardUserDefaults();
    EXPECT_TRUE(AccountManager::loginStatus());
    EXPECT_EQ(AccountManager::getLoginUserId(), "8");
}

// A profile of 200 KB is written with 3-byte offsets, and reads back whole.
TEST_F(AccountManagerTest, ALargeProfileReadsBackWhole)
{
    auto model = TouristModel::modelWithJSON(fullReply());
    ASSERT_TRUE(model);
    model->address = std::string();
    for (int i = 0; model->address->size() < 256 * 1024; ++i) // kept as UTF-16: about 200 KB on disk
        model->address->append("北京市朝阳区建国路" + std::to_string(i) + "号;");
    ASSERT_TRUE(AccountManager::saveLoginUser(*model));
    const std::string bytes = NSFileManager::defaultManager().contentsAtPath(AccountManager::userInfoPath()).value();
    ASSERT_GT(bytes.size(), 200u * 1024);
    EXPECT_EQ(bytes[bytes.size() - 32 + 6], 3) << "offsets of three bytes";

    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithFile(AccountManager::userInfoPath()), model->encodeWithCoder());

    // The profile read from it leaves out the address no address is as long as.
    EXPECT_TRUE(AccountManager::loginStatus());
    const auto read = AccountManager::signedInUser();
    ASSERT_TRUE(read);
    auto expected = *model;
    expected.address.reset();
    EXPECT_EQ(read->encodeWithCoder(), expected.encodeWithCoder());
}

// A profile that cannot be read while the flag says signed in is a whole sign-out, told to the screens.
TEST_F(AccountManagerTest, AnUnreadableProfileSignsOutAndSaysSo)
{
    int loggedOut = 0;
    auto& center = NSNotificationCenter::defaultCenter();
    const auto token =
        center.addObserverForName("kLoginFailureNotification", nullptr, [&](const auto&) { ++loggedOut; });
    TouristModel model;
    model.userId = "5";
    ASSERT_TRUE(AccountManager::saveLoginUser(model));
    std::string bytes = NSFileManager::defaultManager().contentsAtPath(AccountManager::userInfoPath()).value();
    bytes[bytes.size() - 32 + 6] = 9; // an offset width no list has
    NSFileManager::defaultManager().createFileAtPath(AccountManager::userInfoPath(), bytes, true);
    AccountManager::loadSignedInUser(); // the next launch

    EXPECT_FALSE(AccountManager::loginStatus());
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults().boolForKey("LoginStatus"));
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(AccountManager::userInfoPath()));
    EXPECT_TRUE(waitFor([&] { return loggedOut == 1; }));
    EXPECT_FALSE(AccountManager::loginStatus());
    clock->advance(1.0);
    EXPECT_EQ(loggedOut, 1) << "told once";
    center.removeObserver(token);
}

TEST_F(AccountManagerTest, SignInWritesTheProfileBeforeTheFlag)
{
    TouristModel model;
    model.userId = "77";
    model.role = "2";
    ASSERT_TRUE(AccountManager::saveLoginUser(model));
    EXPECT_TRUE(AccountManager::loginStatus());
    EXPECT_EQ(AccountManager::readUID(), "77");

    // When the profile cannot be written, the flag stays down.
    AccountManager::saveLoginStatus(false);
    AccountManager::clearUserInfo();
    FileWriteQueue::waitUntilWritten(AccountManager::userInfoPath()); // the removal goes off the main thread
    std::filesystem::create_directories(AccountManager::userInfoPath() + "/blocked"); // a folder in the way
    EXPECT_FALSE(AccountManager::saveLoginUser(model));
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults().boolForKey("LoginStatus"));
    std::filesystem::remove_all(AccountManager::userInfoPath());
}

// Who is signed in is set and cleared in one place: the flag, the profile and the request session
// together, and a sign-out is told once (with the server's words when it ended the session).
TEST_F(AccountManagerTest, SignInAndOutSetAndClearFlagProfileAndSessionTogether)
{
    auto& defaults = NSUserDefaults::standardUserDefaults();
    std::vector<nlohmann::json> told;
    NotificationObservation observation(NSNotificationCenter::defaultCenter().addObserverForName(
        "kLoginFailureNotification", nullptr, [&](const NSNotification& note) { told.push_back(note.userInfo); }));
    TouristModel model;
    model.userId = "9";
    struct Case {
        const char* what;
        std::optional<std::string> reason;
    };
    for (const Case& c : {Case{"settings' logout", std::nullopt}, Case{"the server ended the session", "请先登录"}}) {
        told.clear();
        ASSERT_TRUE(AccountManager::saveLoginUser(model, AccountManager::Session{"9", "session-9"})) << c.what;
        EXPECT_TRUE(AccountManager::loginStatus());
        EXPECT_EQ(AccountManager::sessionUserId(), "9");
        EXPECT_EQ(AccountManager::sessionId(), "session-9");

        EXPECT_TRUE(AccountManager::logout(c.reason)) << c.what;
        EXPECT_FALSE(AccountManager::logout(c.reason)) << c.what << ": nobody left";
        EXPECT_FALSE(AccountManager::loginStatus()) << c.what;
        EXPECT_FALSE(AccountManager::signedInUser()) << c.what;
        EXPECT_FALSE(defaults.stringForKey("kUid").has_value()) << c.what;
        EXPECT_FALSE(defaults.stringForKey("kSid").has_value()) << c.what;
        ASSERT_EQ(told.size(), 1u) << c.what;
        EXPECT_EQ(told[0].contains("resultMsg"), c.reason.has_value()) << c.what;
        EXPECT_EQ(told[0].value("resultMsg", ""), c.reason.value_or("")) << c.what;
    }

    // A sign-in whose reply named no session forgets an earlier one.
    ASSERT_TRUE(AccountManager::saveLoginUser(model, AccountManager::Session{"9", "session-9"}));
    ASSERT_TRUE(AccountManager::saveLoginUser(model));
    EXPECT_FALSE(AccountManager::sessionId());
    EXPECT_EQ(AccountManager::sessionUserId(), "");
}

} // namespace

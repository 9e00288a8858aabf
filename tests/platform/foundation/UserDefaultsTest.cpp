/*
 * Exercises a key-value store kept in a property list file, mostly by writing through one instance
 * and reading through a second one on the same path, which stands for an app restart. Setters
 * change memory at once and the file is written on another thread. A new instance, synchronize or
 * waitUntilWritten is therefore the point at which a test may rely on the file. The tests cover
 * value kinds, conversions, damaged files, failed writes, needless writes and threads.
 */
#include <gtest/gtest.h>

#include "FileWriteQueue.h"
#include "NSFileManager.h"
#include "NSUserDefaults.h"
#include "PropertyList.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder, named after the test, so files from one test are not seen by
// another.
class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = NSFileManager::temporaryDirectory() + "/defaults-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an interrupted earlier run may have left. The defaults file itself is not
        // created, so a test starts with no stored values.
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = folder + "/com.travonix.app.plist";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string folder;
    std::string path;
};

TEST_F(UserDefaultsTest, EveryKindOfValueSurvivesARestart)
{
    const nlohmann::json dictionary = {{"city", "北京"}, {"codes", {1, 2, 3}}, {"nested", {{"ok", true}}}};
    {
        NSUserDefaults defaults(path);
        defaults.setObject("token-abc", "kToken");
        defaults.setObject("", "kEmptyText");
        defaults.setBool(true, "kRemember");
        defaults.setBool(false, "kFalse");
        defaults.setInteger(-42, "kCount");
        // Above the 32-bit range, so the value shows that integers are stored in 64 bits. The
        // literal needs a platform where long has 64 bits.
        defaults.setInteger(9000000000L, "kBig");
        defaults.setDouble(2.5, "kRate");
        // A whole number set as a double must still be a floating-point number after the restart,
        // not the integer 3.
        defaults.setDouble(3.0, "kWholeRate");
        defaults.setDate(1700000000.25, "kLastRefresh");
        defaults.setObject(nlohmann::json::array({"a", "b"}), "kHistory");
        defaults.setObject(nlohmann::json::array(), "kEmptyList");
        defaults.setObject(dictionary, "kUser");
        defaults.setObject(nlohmann::json::object(), "kEmptyDict");
        // No synchronize: values set are written through.
    }
    // The first instance is gone by now, so each value below can only come from what it wrote.
    NSUserDefaults restarted(path);
    EXPECT_EQ(restarted.stringForKey("kToken"), "token-abc");
    EXPECT_EQ(restarted.stringForKey("kEmptyText"), "");
    EXPECT_TRUE(restarted.boolForKey("kRemember"));
    EXPECT_EQ(restarted.objectForKey("kFalse"), nlohmann::json(false));
    EXPECT_EQ(restarted.integerForKey("kCount"), -42);
    EXPECT_EQ(restarted.integerForKey("kBig"), 9000000000L);
    EXPECT_DOUBLE_EQ(restarted.doubleForKey("kRate"), 2.5);
    ASSERT_TRUE(restarted.objectForKey("kWholeRate"));
    EXPECT_TRUE(restarted.objectForKey("kWholeRate")->is_number_float());
    ASSERT_TRUE(restarted.objectForKey("kCount"));
    EXPECT_TRUE(restarted.objectForKey("kCount")->is_number_integer());
    // The quarter second is kept. It is exact in binary, so a plain equality check is enough.
    EXPECT_EQ(restarted.dateForKey("kLastRefresh"), 1700000000.25);
    EXPECT_EQ(restarted.objectForKey("kHistory"), nlohmann::json::array({"a", "b"}));
    EXPECT_EQ(restarted.objectForKey("kEmptyList"), nlohmann::json::array());
    EXPECT_EQ(restarted.objectForKey("kUser"), dictionary);
    EXPECT_EQ(restarted.objectForKey("kEmptyDict"), nlohmann::json::object());
}

TEST_F(UserDefaultsTest, AbsentKeysAreDistinctFromEmptyValues)
{
    NSUserDefaults defaults(path);
    defaults.setObject("", "kEmpty");
    EXPECT_EQ(defaults.objectForKey("kEmpty"), nlohmann::json(""));
    EXPECT_EQ(defaults.objectForKey("kMissing"), std::nullopt);
    EXPECT_EQ(defaults.stringForKey("kMissing"), std::nullopt);
    EXPECT_EQ(defaults.dateForKey("kMissing"), std::nullopt);
    // The typed getters fall back to false, 0 and 0.0, so they cannot tell a missing key from a
    // stored zero. Callers who need the difference have to use objectForKey.
    EXPECT_FALSE(defaults.boolForKey("kMissing"));
    EXPECT_EQ(defaults.integerForKey("kMissing"), 0);
    EXPECT_EQ(defaults.doubleForKey("kMissing"), 0.0);

    defaults.setObject("x", "kGone");
    // Setting null removes the key, just as removeObjectForKey does.
    defaults.setObject(nullptr, "kGone");
    defaults.setInteger(1, "kRemoved");
    defaults.removeObjectForKey("kRemoved");
    // The first instance is still alive and writes on another thread, yet the new one must already
    // see both removals.
    NSUserDefaults restarted(path);
    EXPECT_EQ(restarted.objectForKey("kGone"), std::nullopt);
    EXPECT_EQ(restarted.objectForKey("kRemoved"), std::nullopt);
    EXPECT_EQ(restarted.objectForKey("kEmpty"), nlohmann::json(""));
}

TEST_F(UserDefaultsTest, ReadsValuesAcrossTypes)
{
    NSUserDefaults defaults(path);
    defaults.setInteger(42, "int");
    defaults.setDouble(1.5, "real");
    defaults.setBool(true, "bool");
    defaults.setObject("12", "intText");
    defaults.setObject("YES", "yesText");
    defaults.setObject(" 3.25", "realText");
    defaults.setObject({{"a", 1}}, "dict");
    defaults.setDouble(7, "plainNumber");

    // Text is made from numbers but not from a dictionary, and the double 7 reads as "7" without a
    // fraction. In the other direction 1.5 is cut to 1, "YES" counts as true, and the leading
    // space in " 3.25" is skipped.
    EXPECT_EQ(defaults.stringForKey("int"), "42");
    EXPECT_EQ(defaults.stringForKey("real"), "1.5");
    EXPECT_EQ(defaults.stringForKey("plainNumber"), "7");
    EXPECT_EQ(defaults.stringForKey("dict"), std::nullopt);
    EXPECT_EQ(defaults.integerForKey("intText"), 12);
    EXPECT_EQ(defaults.integerForKey("real"), 1);
    EXPECT_EQ(defaults.integerForKey("bool"), 1);
    EXPECT_TRUE(defaults.boolForKey("yesText"));
    EXPECT_TRUE(defaults.boolForKey("int"));
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("realText"), 3.25);
    // A number is not a date; a date is read back as a number of seconds too.
    EXPECT_EQ(defaults.dateForKey("int"), std::nullopt);
    defaults.setDate(100.0, "date");
    EXPECT_EQ(defaults.objectForKey("date"), nlohmann::json(100.0));
    // A plain number stored over a date also drops the key's date mark, so dateForKey finds
    // nothing.
    defaults.setInteger(5, "date");
    EXPECT_EQ(defaults.dateForKey("date"), std::nullopt);
}

TEST_F(UserDefaultsTest, CorruptFileReadsAsEmptyIsReportedAndIsReplacedOnWrite)
{
    // Three kinds of damage: text in no known format, a binary header followed by two stray bytes,
    // and XML cut off right after a key.
    for (const std::string& bytes : {std::string("not a property list"), std::string("bplist00\x01\x02", 10),
                                     std::string("<?xml version=\"1.0\"?><plist><dict><key>a</key>")}) {
        // Needed on each pass, because the write at the end of the previous pass left a valid
        // file.
        ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(path, bytes));
        ::testing::internal::CaptureStderr();
        NSUserDefaults defaults(path);
        // Captured before any getter is called, so the constructor itself must read the file and
        // report the damage.
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find(path), std::string::npos) << report;
        // The cut-off XML does name the key a, so this also shows that nothing half-read is kept.
        EXPECT_EQ(defaults.objectForKey("a"), std::nullopt);

        defaults.setObject("v", "a");
        NSUserDefaults restarted(path);
        EXPECT_EQ(restarted.stringForKey("a"), "v");
    }
    // A property list that is not a dictionary is no defaults file either.
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(path, PropertyList::toXML({1, 2})));
    ::testing::internal::CaptureStderr();
    NSUserDefaults defaults(path);
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
}

TEST_F(UserDefaultsTest, WritesAPrivateBinaryPropertyListAtomically)
{
    NSUserDefaults defaults(path);
    defaults.setObject("secret-token", "kToken");
    defaults.setDate(1704067200.0, "kDate");
    EXPECT_TRUE(defaults.synchronize());

    // The word struct is required here, since stat is also the name of a function.
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Masks off the file type bits, leaving read and write for the owner and nothing for group or
    // others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
    ASSERT_TRUE(bytes);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(bytes->rfind("bplist00", 0), 0u);
    // Only the file itself is left in the folder: no temporary files.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"com.travonix.app.plist"});

    // Other readers see a plist date where the date was stored.
    nlohmann::json dates;
    // The second argument receives the keys whose values are plist dates, each marked true. kToken
    // is a string and so is not listed.
    ASSERT_TRUE(PropertyList::parseDictionary(*bytes, dates));
    EXPECT_EQ(dates, nlohmann::json({{"kDate", true}}));
}

TEST_F(UserDefaultsTest, OnlyRealChangesAreWrittenAgain)
{
    NSUserDefaults defaults(path);
    defaults.setInteger(1, "k");
    // Without this wait the file might not exist yet, or might be replaced between the two stat
    // calls.
    FileWriteQueue::waitUntilWritten(path); // written off the calling thread
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    defaults.setInteger(1, "k"); // unchanged: the file is left alone
    defaults.removeObjectForKey("absent");
    EXPECT_TRUE(defaults.synchronize()); // the file holds every value already
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // A write that puts a new file in place changes the inode number, so equal numbers show that
    // the file was left alone.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_TRUE(NSUserDefaults(path).synchronize()); // as it reads every value from the file
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);

    // Equal numbers of another kind, or a number turned date, are changes.
    defaults.setDouble(1.0, "k");
    // nlohmann::json treats 1 and 1.0 as equal, so a check with == alone would miss this change;
    // the kind has to be compared too.
    EXPECT_TRUE(NSUserDefaults(path).objectForKey("k")->is_number_float());
    // The number stays 1.0 and only its kind changes, which must still reach the file.
    defaults.setDate(1.0, "k");
    EXPECT_EQ(NSUserDefaults(path).dateForKey("k"), 1.0);
}

TEST_F(UserDefaultsTest, AWriteThatFailedIsMadeByTheNextSynchronize)
{
    // A regular file in the folder's place makes creating the folder fail for any user, whereas
    // permission bits would not stop root.
    const std::string blocked = folder + "/Preferences";
    // The temporary stream closes at the end of this statement, so the blocking file is on disk
    // before the store is opened.
    std::ofstream(blocked) << "a file where the defaults' folder should be";
    NSUserDefaults defaults(blocked + "/defaults.plist");
    ::testing::internal::CaptureStderr();
    defaults.setObject("1.0", "appVersion");
    // synchronize returns false when the write fails, but the value stays in memory for a later
    // attempt.
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
    fs::remove(blocked);
    // No value was set in between, so the store must remember that its last write failed, then
    // create the folder and write.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(NSUserDefaults(blocked + "/defaults.plist").stringForKey("appVersion"), "1.0");
}

TEST_F(UserDefaultsTest, ReloadReadsWhatAnotherInstanceWrote)
{
    NSUserDefaults first(path);
    NSUserDefaults second(path);
    first.setObject("from-first", "k");
    // Each instance works on the values it read when it was made, so another instance's write
    // stays unseen until reload.
    EXPECT_EQ(second.objectForKey("k"), std::nullopt);
    second.reload();
    EXPECT_EQ(second.stringForKey("k"), "from-first");
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing)
{
    NSUserDefaults defaults(path);
    std::vector<std::thread> threads;
    // Four threads share one instance and write 10 keys each. The keys are distinct, so no write
    // may replace another's value.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&defaults, t] {
            for (int i = 0; i < 10; ++i)
                defaults.setInteger(i, "t" + std::to_string(t) + "-" + std::to_string(i));
        });
    for (auto& thread : threads)
        thread.join();
    // Opened only after the joins, when all 40 values have been set.
    NSUserDefaults restarted(path);
    // The key ending in -9 holds 9, which cannot be mistaken for the 0 that a missing key gives.
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(restarted.integerForKey("t" + std::to_string(t) + "-9"), 9);
}

TEST_F(UserDefaultsTest, StandardDefaultsLiveInTheHomePreferencesUnderTheBundleIdentifier)
{
    // Copied into a string because setenv may invalidate the pointer from getenv. The variable
    // must already be set, as a std::string cannot be built from null.
    const std::string previous = std::getenv("TRAVONIX_HOME");
    setenv("TRAVONIX_HOME", folder.c_str(), 1);
    // Drops the shared instance, so the next call builds a new one from the changed home folder.
    NSUserDefaults::resetStandardUserDefaults();
    auto& defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.path(), folder + "/Library/Preferences/com.travonix.app.plist");
    defaults.setObject("1.0.0", "kVersion");
    FileWriteQueue::waitUntilWritten(defaults.path()); // written off the calling thread
    EXPECT_TRUE(fs::exists(defaults.path()));
    EXPECT_EQ(NSUserDefaults(defaults.path()).stringForKey("kVersion"), "1.0.0");

    // Puts the old home back for later tests. The checks above are EXPECT rather than ASSERT, so a
    // failed one still lets the test get here.
    setenv("TRAVONIX_HOME", previous.c_str(), 1);
    NSUserDefaults::resetStandardUserDefaults();
    // After the second reset the shared instance reads from the earlier home, where the key was
    // not stored.
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().objectForKey("kVersion"), std::nullopt);
}

} // namespace

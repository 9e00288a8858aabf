/*
 * Stores JSON values with NSKeyedArchiver and reads them back with NSKeyedUnarchiver, checking
 * values, types, file format and file mode. Each test works on one archive path in a folder of its
 * own, made in SetUp and removed in TearDown. Failure is a plain result on both sides: false when
 * a value cannot be written, nullopt when a file cannot be read.
 */
#include <gtest/gtest.h>

#include "NSFileManager.h"
#include "NSKeyedArchiver.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The running test's name is part of the folder, so two tests do not meet in one place.
        folder = NSFileManager::documentsDirectory() + "/archives-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // What an interrupted run left behind goes first; the test that counts files depends on an
        // empty folder.
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = folder + "/account.archive";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string folder;
    std::string path;
};

TEST_F(ArchiveTest, RecordSurvivesARestartWithItsTypes)
{
    const nlohmann::json record = {
        {"userId", 1024},
        {"balance", 12.5},
        {"wholeReal", 3.0},
        {"vip", true},
        {"nickname", "旅行者 😀"},
        {"empty", ""},
        {"negative", -7},
        {"tags", {"a", "b"}},
        {"address", {{"city", "上海"}, {"zip", "200000"}}},
        {"noItems", nlohmann::json::array()},
    };
    ASSERT_TRUE(NSKeyedArchiver::archiveRootObject(record, path));

    const auto restored = NSKeyedUnarchiver::unarchiveObjectWithFile(path);
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored, record);
    // JSON numbers compare by value, 3.0 equal to 3, so the comparison above would not notice a
    // real number that came back as an integer. The kinds are checked one by one for that reason.
    EXPECT_TRUE((*restored)["wholeReal"].is_number_float());
    EXPECT_TRUE((*restored)["userId"].is_number_integer());
    EXPECT_TRUE((*restored)["vip"].is_boolean());
}

TEST_F(ArchiveTest, FileIsAPrivateBinaryPropertyListReplacedAtomically)
{
    ASSERT_TRUE(NSKeyedArchiver::archiveRootObject({{"token", "first"}}, path));
    // The second write meets an existing file, which it must replace whole.
    ASSERT_TRUE(NSKeyedArchiver::archiveRootObject({{"token", "second"}}, path));

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // rfind with position 0 looks at the start alone, so this asks whether the file begins with
    // the binary list's header.
    EXPECT_EQ(NSFileManager::defaultManager().contentsAtPath(path)->rfind("bplist00", 0), 0u);
    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithFile(path), nlohmann::json({{"token", "second"}}));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++files;
    // One entry after two writes: no temporary file stays next to the archive.
    EXPECT_EQ(files, 1);
}

TEST_F(ArchiveTest, NullMembersAreLeftOut)
{
    // A property list has no null. A null member is dropped and the rest is kept, while a null as
    // the whole value leaves nothing to write and is refused.
    ASSERT_TRUE(NSKeyedArchiver::archiveRootObject({{"name", "x"}, {"avatar", nullptr}}, path));
    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithFile(path), nlohmann::json({{"name", "x"}}));
    EXPECT_FALSE(NSKeyedArchiver::archiveRootObject(nullptr, folder + "/null.archive"));
}

TEST_F(ArchiveTest, MissingOrCorruptFilesUnarchiveToNothing)
{
    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithFile(folder + "/missing.archive"), std::nullopt);
    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithFile(folder), std::nullopt); // a folder

    ASSERT_TRUE(NSKeyedArchiver::archiveRootObject({{"a", 1}, {"b", "two"}}, path));
    const std::string whole = *NSFileManager::defaultManager().contentsAtPath(path);
    // Four kinds of damage: an empty file, text that is no list, the first half of a good archive,
    // which has lost its trailer, and a good 8-byte header followed by 40 bytes of 0xFF, whose
    // last 32 are then read as the trailer.
    for (const std::string& bytes : {std::string(), std::string("garbage"), whole.substr(0, whole.size() / 2),
                                     whole.substr(0, 8) + std::string(40, '\xff')}) {
        ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(path, bytes));
        ::testing::internal::CaptureStderr();
        // The message names the size of the bytes, which tells the four cases apart when one
        // fails.
        EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithFile(path), std::nullopt) << bytes.size();
        ::testing::internal::GetCapturedStderr();
    }
}

TEST_F(ArchiveTest, ArchivingIntoAMissingFolderFails)
{
    // The archiver does not create the folders on the way to its file; the caller has to.
    EXPECT_FALSE(NSKeyedArchiver::archiveRootObject({{"a", 1}}, folder + "/no/such/folder/x.archive"));
}

} // namespace

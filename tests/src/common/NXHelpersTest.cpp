// The date, file and text helpers (NXDates, NXFiles, NXText), and MD5Tool.
#include "PlatformTest.h"

#include "NSFileManager.h"
#include "common/MD5Tool.h"
#include "common/NXDates.h"
#include "common/NXFiles.h"
#include "common/NXText.h"
#include "common/ObjectExtensions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Runs the test in a time zone of its choosing and puts the old one back.
class NXHelpersTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        const char* zone = std::getenv("TZ");
        // Copied into a string because the pointer from getenv may not survive the setenv that
        // follows. An empty optional records that TZ was not set.
        m_savedZone = zone ? std::optional<std::string>(zone) : std::nullopt;
        setZone("Asia/Shanghai");
    }
    // A variable that was unset is removed again, since an empty TZ does not mean the same as
    // none.
    void TearDown() override
    {
        if (m_savedZone)
            setenv("TZ", m_savedZone->c_str(), 1);
        else
            unsetenv("TZ");
        PlatformTest::TearDown();
    }
    // This changes the zone for the whole process, so it holds for the rest of the test, until
    // TearDown.
    static void setZone(const char* zone) { setenv("TZ", zone, 1); }
    // The components are read in the zone in force, so call setZone first when a test changes
    // both. They must form a real date, as the result is dereferenced unchecked.
    void setToday(int year, int month, int day, int hour = 10, int minute = 0)
    {
        clock->setNow(*NSCalendar::dateFromComponents(year, month, day, hour, minute));
    }

private:
    std::optional<std::string> m_savedZone;
};

TEST_F(NXHelpersTest, WeekdayNames)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2027-03-14", "周日"},
        {"2027-03-15", "周一"},
        {"2027-03-20", "周六"},
        {"2024-02-29", "周四"},
    };
    for (const auto& [date, name] : cases)
        EXPECT_EQ(NXDates::getWeekWithDateStr(date), name) << date;
    EXPECT_FALSE(NXDates::getWeekWithDateStr("not a date"));
    // Ten characters with dashes at the two places and elsewhere too: no day, read safely.
    for (const char* text : {"2026-1--01", "2026-12--1", "----------"})
        EXPECT_FALSE(NXDates::getWeekWithDateStr(text)) << text;
}

TEST_F(NXHelpersTest, DayStepsAreCalendarDays)
{
    // True steps back a day and false steps forward. A time after the date is accepted and dropped
    // from the result.
    EXPECT_EQ(NXDates::addOrSubtractOneDayWithDateStr("2024-03-01 08:30", true), "2024-02-29");
    EXPECT_EQ(NXDates::addOrSubtractOneDayWithDateStr("2023-12-31", false), "2024-01-01");
    // Across a daylight-saving change a fixed 86 400 seconds would land on the wrong day.
    setZone("America/New_York");
    // 14 March 2027 has 23 hours in New York, so 86 400 seconds before midnight on the 15th is
    // 23:00 on the 13th. 7 November has 25, so the same step forward from its midnight stays on
    // the 7th.
    EXPECT_EQ(NXDates::addOrSubtractOneDayWithDateStr("2027-03-15", true), "2027-03-14");
    EXPECT_EQ(NXDates::addOrSubtractOneDayWithDateStr("2027-11-07", false), "2027-11-08");
    EXPECT_FALSE(NXDates::addOrSubtractOneDayWithDateStr("someday", true));
}

TEST_F(NXHelpersTest, TodayUsesTheCalendarYear)
{
    setToday(2027, 12, 31);
    EXPECT_EQ(NXDates::getCurrentTime(), "2027-12-31");
    setToday(2029, 12, 31); // a Monday, whose week belongs to the next year
    // A format with the week-based year would print 2030-12-31 here.
    EXPECT_EQ(NXDates::getCurrentTime(), "2029-12-31");
}

TEST_F(NXHelpersTest, ServerDatesFromThirteenDigits)
{
    // The thirteen digits are milliseconds, returned as seconds. From a longer run the first
    // thirteen are taken, a shorter run such as 12345 is passed over, and twelve digits alone give
    // no date.
    EXPECT_EQ(NXDates::getDate("/Date(1500000000123)/"), 1500000000.123);
    EXPECT_EQ(NXDates::getDate("15000000001234"), 1500000000.123);
    EXPECT_EQ(NXDates::getDate("12345 x 1500000000000"), 1500000000.0);
    EXPECT_FALSE(NXDates::getDate("150000000012"));
    EXPECT_EQ(NXDates::dateToString(*NXDates::stringToDate("2027-03-15 14:30:00", "yyyy-MM-dd HH:mm:ss"), "MM月dd日"),
              "03月15日");
    EXPECT_FALSE(NXDates::stringToDate("2027/03/15", "yyyy-MM-dd"));
}

TEST_F(NXHelpersTest, RelativeTimes)
{
    setToday(2027, 3, 15);
    // Now is 10:00 on 15 March. The same day gets only the period word, even for a later hour; the
    // two days before get their own word in front; older dates of this year lose the year, and
    // other years show it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2027-03-15 00:30:00", "晚上 00:30"},     {"2027-03-15 14:30:00", "下午 14:30"},
        {"2027-03-14 23:10:00", "昨天晚上 23:10"}, {"2027-03-13 07:05:00", "前天早上 07:05"},
        {"2027-01-02 09:00:00", "01-02 09:00"},    {"2026-12-30 18:00:00", "2026-12-30 18:00"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NXDates::showTimeString(text), expected) << text;
    // "Yesterday" is the calendar day before, also on the day after a daylight-saving change.
    setZone("America/New_York");
    // The 14th had only 23 hours, so 24 hours before 00:30 is 23:30 on the 13th. Counting back in
    // seconds would miss yesterday.
    setToday(2027, 3, 15, 0, 30);
    EXPECT_EQ(NXDates::showTimeString("2027-03-14 12:00:00"), "昨天下午 12:00");
}

TEST_F(NXHelpersTest, PeriodWords)
{
    // The hours sit on both sides of each change of word. Midnight shares its word with 18 to 23,
    // not with the small hours from 1 to 5.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "晚上"},  {1, "凌晨"},  {5, "凌晨"},  {6, "早上"},  {8, "早上"},  {9, "上午"},
        {11, "上午"}, {12, "下午"}, {17, "下午"}, {18, "晚上"}, {23, "晚上"},
    };
    for (const auto& [hour, word] : cases)
        EXPECT_EQ(NXDates::timeQuantum(hour), word) << hour;
}

TEST_F(NXHelpersTest, CloudPathsAndServerDates)
{
    // An empty key gives an empty path and an absent key gives none, so the two stay distinct.
    EXPECT_EQ(NXFiles::qiniuImageDownloadpathWithKey(std::string()), std::string());
    EXPECT_FALSE(NXFiles::qiniuImageDownloadpathWithKey(std::nullopt));
    // Seconds become whole milliseconds, and the backslash before each slash is part of the text.
    EXPECT_EQ(NXDates::parseParamDate(1500000000.5), "\\/Date(1500000000500+0800)\\/");
}

TEST_F(NXHelpersTest, UserFoldersStayInsideFiles)
{
    auto path = NXFiles::getUserPathWithUserid("1024", NXFiles::UserFileType::Audio);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, NXFiles::systemDocumentFolder() + "/Files/1024/audio");
    // The test never makes this folder, so asking for the path must create it.
    EXPECT_TRUE(std::filesystem::is_directory(*path));
    // An empty id or "." would name the shared parent folder, and the others would lead elsewhere.
    // The last one passes its length of 4 because the text would otherwise end at the NUL and be
    // the valid id "1".
    for (const std::string& hostile :
         std::vector<std::string>{"", ".", "..", "../..", "a/b", "/etc", std::string("1\0/x", 4)})
        EXPECT_FALSE(NXFiles::getUserPathWithUserid(hostile, NXFiles::UserFileType::Image)) << hostile;
}

TEST_F(NXHelpersTest, FilesUnderAnEarlierDocumentsFolderStillResolve)
{
    const std::string name = "policy-test.pdf";
    NSFileManager::defaultManager().createFileAtPath(NXFiles::relativePathToAbsolutePath(name), "pdf");
    // The old prefix does not exist; the file is found by the part after Documents in the current
    // folder. A path without that folder is not redirected, as the /elsewhere/ case shows.
    EXPECT_TRUE(NXFiles::isExistFile("/old/install/Documents/" + name));
    EXPECT_FALSE(NXFiles::isExistFile("/old/install/Documents/missing.pdf"));
    EXPECT_FALSE(NXFiles::isExistFile("/elsewhere/" + name));
    EXPECT_FALSE(NXFiles::isExistFile(""));
    EXPECT_EQ(NXFiles::filePath("cache", "db", NXFiles::SearchPathDirectory::Caches),
              NSFileManager::cachesDirectory() + "/cache.db");
}

TEST_F(NXHelpersTest, BlankTextsAndObjects)
{
    // Spaces, tabs and the ideographic space U+3000 count as blank, but a newline does not. The
    // texts "(null)" and "<null>" count as blank too, and a number never does here.
    const std::vector<std::pair<nlohmann::json, bool>> cases = {
        {nullptr, true},  {"", true},    {"   ", true}, {" \t\u3000", true}, {"(null)", true},
        {"<null>", true}, {"\n", false}, {"5", false},  {" a ", false},      {7, false},
    };
    for (const auto& [value, blank] : cases)
        EXPECT_EQ(NXText::isBlankString(value), blank) << value.dump();
    EXPECT_TRUE(NXText::isBlankString(std::optional<std::string>()));
    EXPECT_FALSE(NXText::isBlankString(std::string("x")));
    EXPECT_TRUE(NXText::isBlankString(" "));

    EXPECT_EQ(NSObjectExtension::evilString("t"), "t");
    EXPECT_FALSE(NSObjectExtension::evilString(nullptr));
    // Only a text passes through: 12 is not converted, unlike in ModelMapping::textOf.
    EXPECT_FALSE(NSObjectExtension::evilString(12));
    EXPECT_TRUE(NSObjectExtension::isEmptyObject(nullptr));
    EXPECT_TRUE(NSObjectExtension::isEmptyObject(nlohmann::json::array()));
    // Zero is a value, so it is not empty.
    EXPECT_FALSE(NSObjectExtension::isEmptyObject(0));
}

TEST_F(NXHelpersTest, TextHelpers)
{
    // Tones are dropped, and each syllable is capitalised and set apart by a space.
    EXPECT_EQ(NXText::getChineseSpelling("北京"), "Bei Jing");
    // Leading spaces and a sign are allowed, but the rest must be digits to the end, so "42a"
    // fails where ModelMapping::integerOf would read 42.
    EXPECT_TRUE(NXText::isPureInt("  -42"));
    EXPECT_FALSE(NXText::isPureInt("4.2"));
    EXPECT_FALSE(NXText::isPureInt("42a"));
    EXPECT_FALSE(NXText::isPureInt(""));
}

TEST_F(NXHelpersTest, MD5OfTextsAndFiles)
{
    EXPECT_EQ(MD5Tool::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5Tool::md5("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    // Hashing stops at the first NUL, so this seven-byte text has the digest of "abc".
    EXPECT_EQ(MD5Tool::md5(std::string("abc\0def", 7)), MD5Tool::md5("abc"));
    const std::string path = NXFiles::relativePathToAbsolutePath("digest.bin");
    NSFileManager::defaultManager().createFileAtPath(path, "abc");
    EXPECT_EQ(MD5Tool::md5FromData(path), "900150983cd24fb0d6963f7d28e17f72");
    // Failure comes back as this text in place of a digest, so a caller must compare against it
    // before using the result. A folder fails the same way as a missing file.
    EXPECT_EQ(MD5Tool::md5FromData("/nonexistent/file"), "ERROR GETTING FILE MD5");
    EXPECT_EQ(MD5Tool::md5FromData(NXFiles::systemDocumentFolder()), "ERROR GETTING FILE MD5");
}

} // namespace

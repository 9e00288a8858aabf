// Hostile bytes from disk: damaged property lists, user defaults and archives, deep JSON, and the
// modes of the files and folders the application creates. Each damaged input is refused with an
// error, the process goes on, and nothing stored is lost.
#include <gtest/gtest.h>

#include "Database.h"
#include "JSONParsing.h"
#include "NSBundle.h"
#include "NSFileManager.h"
#include "NSKeyedArchiver.h"
#include "NSUserDefaults.h"
#include "PropertyList.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The lowest `size` bytes of the value, most significant first: 258 in 2 bytes gives 01 02. Higher
// bits are dropped without notice, so 300 in 1 byte gives 2C. The size may be at most 8, as a
// shift by 64 bits is undefined.
std::string bigEndian(uint64_t value, int size)
{
    std::string bytes;
    for (int i = size - 1; i >= 0; --i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

// A binary property list from its objects (object 0 is the top), with references and offsets of
// `width` bytes (references of `refWidth` when given). `declaredObjects` overrides the object count
// of the trailer.
std::string bplist(const std::vector<std::string>& objects, int width = 2, uint64_t declaredObjects = 0,
                   int refWidth = 0)
{
    std::string bytes = "bplist00";
    std::string table;
    for (const auto& object : objects) {
        // The offset is taken before the object is added, so it points at the object's first byte.
        // The first one is 8, right after the header.
        table += bigEndian(bytes.size(), width);
        bytes += object;
    }
    const uint64_t tableOffset = bytes.size();
    bytes += table;
    // The trailer has 32 bytes: six unused ones, the offset width and the reference width, then
    // three 8-byte numbers for the object count, the top object and the start of the table. The
    // widths are only declared here; the objects already hold their references, and a test may
    // make the two disagree.
    bytes += std::string(6, '\0') + static_cast<char>(width) + static_cast<char>(refWidth ? refWidth : width);
    bytes +=
        bigEndian(declaredObjects ? declaredObjects : objects.size(), 8) + bigEndian(0, 8) + bigEndian(tableOffset, 8);
    return bytes;
}

// Its default of 2 bytes matches that of bplist. Where one is changed, the other has to follow for
// the list to be well formed.
std::string ref(uint64_t index, int width = 2)
{
    return bigEndian(index, width);
}
std::string ascii(const std::string& text)
{
    // The length sits in the low four bits of the marker, so "ab" gives 52 61 62. It holds for
    // texts of up to 14 bytes, since 15 says that a length follows. The bytes are not checked,
    // which lets a test put in non-ASCII ones.
    return static_cast<char>(0x50 | text.size()) + text;
}
std::string utf16(const std::vector<uint16_t>& units)
{
    // The length counts 16-bit units, not bytes: {0x5317, 0x4EAC} gives 62 53 17 4E AC. The limit
    // is again 14.
    std::string bytes(1, static_cast<char>(0x60 | units.size()));
    for (uint16_t unit : units)
        bytes += bigEndian(unit, 2);
    return bytes;
}
std::string dict(uint64_t key, uint64_t value)
{
    // A dictionary of one pair, the key's reference before the value's: dict(1, 2) gives D1 00 01
    // 00 02. Its references have 2 bytes, so the list around it must declare that width.
    return "\xD1" + ref(key) + ref(value);
}

// Arrays nested `levels` deep in binary (each array holds the next) and in XML.
std::string nestedBinary(uint64_t levels)
{
    std::vector<std::string> objects;
    // Written as i + 1 < levels because levels is unsigned, and levels - 1 would wrap around at 0.
    // For 3 levels, object 0 holds 1, object 1 holds 2, and object 2 is the empty array added
    // after the loop.
    for (uint64_t i = 0; i + 1 < levels; ++i)
        objects.push_back("\xA1" + ref(i + 1, 4));
    objects.push_back("\xA0");
    // Four bytes are needed: at 100,000 levels both the object numbers and the offsets pass
    // 65,535, the most that 2 bytes can hold.
    return bplist(objects, 4);
}
std::string nestedXML(size_t levels)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    // The openings come first and all the closings after them, so 2 levels give two opened arrays
    // and then two closed ones.
    for (size_t i = 0; i < levels; ++i)
        xml += "<array>";
    for (size_t i = 0; i < levels; ++i)
        xml += "</array>";
    return xml + "</plist>";
}

TEST(DamagedPropertyListTest, DamagedBinaryListsAreRefusedNotFatal)
{
    // Object i holds object i+1 twice: libplist would expand 2^40 objects.
    std::vector<std::string> shared;
    // Forty such pairs make a list of just 324 bytes, so the size of the input says nothing about
    // how far it would expand.
    for (uint64_t i = 0; i < 40; ++i)
        shared.push_back("\xA2" + ref(i + 1) + ref(i + 1));
    // The last object is the integer 1, which ends the chain; there is no cycle in this case, only
    // sharing.
    shared.push_back("\x10\x01");

    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case breaks one thing. The wrong length claims 65,535 characters where two follow; its
    // literal is split so that "ab" is not read as more hex digits. The truncated table claims
    // 1000 objects and has 3 offsets. The reference past the objects names object 9 of 3. The
    // array holding itself would never end.
    const std::vector<Case> cases = {
        {"a key with a NUL byte", bplist({dict(1, 2), ascii(std::string("a\0b", 3)), ascii("v")})},
        {"a UTF-16 key with a NUL", bplist({dict(1, 2), utf16({'a', 0, 'b'}), ascii("v")})},
        {"a wrong key length", bplist({dict(1, 2),
                                       "\x5F\x11\xFF\xFF"
                                       "ab",
                                       ascii("v")})},
        {"a key that is no text", bplist({dict(1, 2), "\x10\x05", ascii("v")})},
        {"a truncated offset table", bplist({dict(1, 2), ascii("k"), ascii("v")}, 2, 1000)},
        {"a reference past the objects", bplist({dict(1, 9), ascii("k"), ascii("v")})},
        {"an array holding itself", bplist({"\xA1" + ref(0)})},
        {"shared objects expanding without end", bplist(shared)},
        {"a lone UTF-16 surrogate", bplist({dict(1, 2), ascii("k"), utf16({0xD800, 'x'})})},
        {"a text that is not UTF-8", bplist({dict(1, 2), ascii("k"), ascii("\xFF\xFE")})},
        {"nesting of 100,000 levels", nestedBinary(100000)},
        {"only a header", "bplist00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PropertyList::parse(c.bytes), std::nullopt) << c.name;
        nlohmann::json dates;
        // The dictionary entry point is tried on the same bytes, as it must refuse what parse
        // refuses.
        EXPECT_EQ(PropertyList::parseDictionary(c.bytes, dates), std::nullopt) << c.name;
    }

    // The same shapes, well formed, still read.
    EXPECT_EQ(PropertyList::parse(bplist({dict(1, 2), ascii("ab"), ascii("v")})), nlohmann::json({{"ab", "v"}}));
    // Here D83D and DE00 form a pair and read as one character; the refused case above has D800
    // without its partner.
    EXPECT_EQ(PropertyList::parse(bplist({dict(1, 2), utf16({0x5317, 0x4EAC}), utf16({0xD83D, 0xDE00})})),
              nlohmann::json({{"北京", "😀"}}));
    // Depth alone is no damage: 200 levels still read.
    EXPECT_TRUE(PropertyList::parse(nestedBinary(200)));
}

// Offsets of any width the format allows read, with references of the widths writers use; other
// widths are refused.
TEST(DamagedPropertyListTest, EveryOffsetWidthReads)
{
    for (int width = 1; width <= 8; ++width) {
        // Only the offset width changes. The references stay at 1 byte, and the 0 before the last
        // argument keeps the true object count.
        EXPECT_EQ(PropertyList::parse(bplist({"\xA2" + ref(1, 1) + ref(2, 1), ascii("a"), ascii("b")}, width, 0, 1)),
                  nlohmann::json({"a", "b"}))
            << width << "-byte offsets";
    }
    for (int width : {1, 2, 3, 4, 8}) {
        // Now the offsets stay at 2 bytes, and the reference in the array is written as wide as
        // the trailer declares.
        EXPECT_EQ(PropertyList::parse(bplist({"\xA1" + ref(1, width), ascii("a")}, 2, 0, width)), nlohmann::json({"a"}))
            << width << "-byte references";
    }
    // A reference width of 0 cannot be passed alone, because bplist takes it to mean the same as
    // the offset width. For that case both are 0, which leaves the offset table empty as well.
    for (int width : {0, 5, 9, 16})
        EXPECT_EQ(PropertyList::parse(bplist({"\xA1" + ref(1, 2), ascii("a")}, width == 0 ? 0 : 2, 0, width)),
                  std::nullopt)
            << width << "-byte references";
    std::string wide = bplist({"\xA1" + ref(1, 1), ascii("a")}, 1);
    for (const char width : {'\0', '\x09'}) {
        // The offset width follows the six unused bytes of the 32-byte trailer, so it lies 26
        // bytes before the end. It is changed in the finished list, which leaves the real table at
        // 1 byte per offset.
        wide[wide.size() - 26] = width;
        EXPECT_EQ(PropertyList::parse(wide), std::nullopt) << int(width) << "-byte offsets";
    }
}

TEST(DamagedPropertyListTest, DeepOrBrokenXMLIsRefused)
{
    // The same two depths as for binary lists: 100,000 levels are refused and 200 are read.
    EXPECT_EQ(PropertyList::parse(nestedXML(100000)), std::nullopt);
    EXPECT_TRUE(PropertyList::parse(nestedXML(200)));
    // C3 opens a character of two bytes, but 28 cannot continue it, so the text is not UTF-8.
    EXPECT_EQ(PropertyList::parse("<plist><dict><key>name</key><string>\xC3\x28</string></dict></plist>"),
              std::nullopt);
    // The reference &#0; stands for a NUL, so this key is the XML form of the key with a NUL byte
    // refused in binary.
    EXPECT_EQ(PropertyList::parse("<plist><dict><key>a&#0;b</key><string>v</string></dict></plist>"), std::nullopt);
    // Nesting inside a comment or a CDATA text is no nesting.
    const std::string commented = "<plist><!--" + std::string(2000, '<') + "array>--><array/></plist>";
    // What remains is the one empty array after the comment.
    EXPECT_EQ(PropertyList::parse(commented), nlohmann::json::array());
}

TEST(DamagedPropertyListTest, ValuesAListCannotHoldFaithfullyAreNotWritten)
{
    // libplist would cut such a text or key short without a word.
    EXPECT_EQ(PropertyList::toBinary({{"name", "ab\xFF"}}), "");
    EXPECT_EQ(PropertyList::toXML({{"name", "ab\xFF"}}), "");
    // A key with a NUL byte is refused on writing just as it is on reading.
    EXPECT_EQ(PropertyList::toBinary({{std::string("a\0b", 3), 1}}), "");
    // E2 82 are the first two bytes of a character of three, here in a value below the top level.
    EXPECT_EQ(PropertyList::toBinaryDictionary({{"k", {"\xE2\x82"}}}, nlohmann::json::object()), "");
    const auto written = PropertyList::toBinary({{"name", "张伟"}, {"list", {1, "二"}}});
    // Well-formed Chinese text and a list of mixed kinds come back unchanged, so the checks do not
    // refuse too much.
    EXPECT_EQ(PropertyList::parse(written), nlohmann::json({{"name", "张伟"}, {"list", {1, "二"}}}));
}

TEST(JSONParsingTest, NestingBeyondTheLimitIsRefusedWhileParsing)
{
    // nested(2) gives "[[]]", so the argument is the exact depth.
    const auto nested = [](size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    EXPECT_TRUE(JSONParsing::parse(nested(100000)).is_discarded());
    EXPECT_TRUE(JSONParsing::parse(nested(JSONParsing::kMaxDepth + 1)).is_discarded());
    // The limit itself is still allowed; the line before shows that one level more is refused.
    EXPECT_FALSE(JSONParsing::parse(nested(JSONParsing::kMaxDepth)).is_discarded());
    // Levels inside an object count as well, not just those of an array at the top.
    EXPECT_TRUE(JSONParsing::parse(R"({"a":)" + nested(100000) + "}").is_discarded());
    EXPECT_EQ(JSONParsing::parse(R"({"a":[1,{"b":"北京"}]})"), nlohmann::json({{"a", {1, {{"b", "北京"}}}}}));
    // An empty input, an unclosed object, text after the value and a byte that is not UTF-8: each
    // is discarded, with no part of it returned.
    for (const char* bad : {"", "{", R"({"a":1} x)", "[\"\xFF\"]"})
        EXPECT_TRUE(JSONParsing::parse(bad).is_discarded()) << bad;
}

// A number too large for a double leaves out only itself: it reads as null, and texts that look
// like one stay texts.
TEST(JSONParsingTest, ANumberTooLargeForADoubleReadsAsNull)
{
    using nlohmann::json;
    // A 1 and 400 zeros, written without an exponent. A double ends near 1.8e308, so this is too
    // large too, and looking for large exponents would not find it.
    const std::string huge = "1" + std::string(400, '0');
    const std::pair<std::string, json> cases[] = {
        {R"({"virtualsales":1e309,"price":"9.00"})", {{"virtualsales", nullptr}, {"price", "9.00"}}},
        {"[-1E+400,2,1e308]", json::array({nullptr, 2, 1e308})},
        {"[" + huge + ",-" + huge + ".5]", json::array({nullptr, nullptr})},
        {R"({"1e309":"1e309 \" 1e309"})", {{"1e309", "1e309 \" 1e309"}}},
        {"[1e-400]", json::array({0.0})},
    };
    // 1e308 still fits and stays a number, and 1e-400 is too small and becomes 0, not null. The
    // text with an escaped quote shows that \" does not end it: the 1e309 behind the quote is
    // still text.
    for (const auto& [text, value] : cases)
        EXPECT_EQ(JSONParsing::parse(text), value) << text;
    // Replacing the number does not loosen the syntax; the comma with nothing after it still
    // spoils the whole input.
    EXPECT_TRUE(JSONParsing::parse("[1e309,]").is_discarded());
}

class DamagedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = NSFileManager::temporaryDirectory() + "/damaged-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Gives the permission bits alone, without the file type. If stat fails, the test is marked as
    // failed and the result is 0, since the struct starts out zeroed.
    static mode_t modeOf(const std::string& path)
    {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 0777;
    }

    std::string folder;
};

// Files whose read fails part way, or that are no files at all, read as missing: nothing throws.
TEST_F(DamagedFileTest, FilesThatCannotBeReadReadAsMissing)
{
    auto& files = NSFileManager::defaultManager();
    // The four fail in different ways: a file that opens but cannot be read at its start, a
    // folder, a path below something that is no folder, and an empty path.
    for (const std::string& path : std::vector<std::string>{"/proc/self/mem", folder, "/dev/null/x", ""})
        EXPECT_EQ(files.contentsAtPath(path), std::nullopt) << path;
    ASSERT_TRUE(files.createFileAtPath(folder + "/a.txt", "北京"));
    EXPECT_EQ(files.contentsAtPath(folder + "/a.txt"), "北京");
    // Files under /proc report a size of 0 although they have contents, so a reader that trusts
    // the reported size would return nothing.
    EXPECT_EQ(files.contentsAtPath("/proc/self/comm").value_or("").empty(), false)
        << "a file of unknown size reads whole";
}

TEST_F(DamagedFileTest, DamagedUserDefaultsReadAsEmptyAndAreReported)
{
    const std::string path = folder + "/defaults.plist";
    for (const std::string& bytes : {bplist({dict(1, 2), utf16({'a', 0, 'b'}), ascii("v")}), nestedXML(100000)}) {
        ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(path, bytes));
        ::testing::internal::CaptureStderr();
        // The file is read while the object is built, so the capture has to begin before this
        // line.
        NSUserDefaults defaults(path);
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find(path), std::string::npos) << report;
        // The first input has the key "a", NUL, "b". Finding "a" would mean that the key had been
        // cut at the NUL.
        EXPECT_EQ(defaults.objectForKey("a"), std::nullopt);
    }
}

TEST_F(DamagedFileTest, TextsThatAreNotUTF8AreRefusedAndTheDefaultsStayWritable)
{
    const std::string path = folder + "/defaults.plist";
    NSUserDefaults defaults(path);
    defaults.setObject("张伟", "name");
    ::testing::internal::CaptureStderr();
    // A refused write changes nothing: the name set before stays, and the list is left out whole,
    // its good part included. Keys are held to the same rule as values.
    defaults.setObject("\xE5\xBC\xA0\xFF", "name");               // cut short in the middle of a character
    defaults.setObject({{"nested", {"ok", "\xC0\xAF"}}}, "list"); // an overlong form, deep inside
    defaults.setObject(1, "key\xFF");
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(defaults.stringForKey("name"), "张伟");
    EXPECT_EQ(defaults.objectForKey("list"), std::nullopt);

    defaults.setObject("1.0", "appVersion"); // the next write once threw an uncaught exception
    EXPECT_TRUE(defaults.synchronize());
    // A second object on the same path reads what is on disk, so the check does not depend on the
    // first one's memory.
    NSUserDefaults restarted(path);
    EXPECT_EQ(restarted.stringForKey("name"), "张伟");
    EXPECT_EQ(restarted.stringForKey("appVersion"), "1.0");
}

TEST_F(DamagedFileTest, ADamagedArchiveCountsAsAbsentAndIsNotOverwritten)
{
    const std::string path = folder + "/user.dat";
    const std::string damaged = bplist({dict(1, 2), ascii(std::string("id\0", 3)), ascii("1")});
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(path, damaged));
    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithFile(path), std::nullopt);
    // Reading leaves the damaged bytes as they were, so what the file still holds is not lost by
    // looking at it.
    EXPECT_EQ(NSFileManager::defaultManager().contentsAtPath(path), damaged);
}

TEST_F(DamagedFileTest, ADamagedBundleFileIsAConfigurationErrorNamingIt)
{
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(folder + "/serverConfig.plist", nestedXML(100000)));
    // Ten thousand open brackets and no closing one: too deep, and cut short as well.
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(folder + "/city.json", "[" + std::string(9999, '[')));
    const NSBundle bundle(folder);
    for (const auto& [name, read] :
         {std::pair{"serverConfig.plist", std::function([&] { return bundle.plistResource("serverConfig"); })},
          std::pair{"city.json", std::function([&] { return bundle.jsonResource("city"); })}}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(read(), std::nullopt) << name;
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find("Configuration error"), std::string::npos) << report;
        // The report has to give the full path, so that the damaged file can be found among the
        // bundle's others.
        EXPECT_NE(report.find(folder + "/" + name), std::string::npos) << report;
    }
}

TEST_F(DamagedFileTest, DatabasesAndHomeFoldersArePrivate)
{
    const std::string path = NSFileManager::documentsDirectory() + "/private-test.sqlite";
    // A file left by an earlier run would bring its old mode along; with it gone, the mode checked
    // below is the one given on creation.
    NSFileManager::defaultManager().removeItemAtPath(path);
    {
        // The inner scope closes the database before its mode is read and before it is opened
        // again.
        Database db(path);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(db.executeUpdate("CREATE TABLE t (v TEXT)", {}));
    }
    EXPECT_EQ(modeOf(path), 0600u);
    // A database left readable by an earlier version is made private when opened.
    ::chmod(path.c_str(), 0644);
    {
        Database db(path);
        ASSERT_TRUE(db.open());
    }
    EXPECT_EQ(modeOf(path), 0600u);
    NSFileManager::defaultManager().removeItemAtPath(path);

    // A home whose folders an earlier version left readable is made private when first used.
    const std::string home = folder + "/earlier-home";
    for (const char* sub : {"", "/Documents", "/Library", "/Library/Caches", "/Library/Preferences", "/tmp"}) {
        // The mode is set by chmod afterwards because create_directories is subject to the umask
        // and might not give 0755.
        fs::create_directories(home + sub);
        ::chmod((home + sub).c_str(), 0755);
    }
    // Copied before the variable changes, since the test run may have a home of its own that later
    // tests need.
    const std::string ownHome = std::getenv("TRAVONIX_HOME") ? std::getenv("TRAVONIX_HOME") : "";
    ::setenv("TRAVONIX_HOME", home.c_str(), 1);
    // This call does the work: it takes over the existing folders and narrows each from 0755 to
    // 0700.
    EXPECT_EQ(NSFileManager::homeDirectory(), home);
    for (const char* sub : {"", "/Documents", "/Library", "/Library/Caches", "/Library/Preferences", "/tmp"})
        EXPECT_EQ(modeOf(home + sub), 0700u) << sub;
    // Removed while the program runs, it is made again when next used.
    fs::remove_all(home);
    // Called for its effect alone. The folders are made again although the same home was already
    // set up once in this process.
    NSFileManager::homeDirectory();
    EXPECT_TRUE(fs::is_directory(home + "/tmp"));
    // An empty copy means there was no home to restore, so the variable is removed instead of
    // being set to an empty text.
    ownHome.empty() ? ::unsetenv("TRAVONIX_HOME") : ::setenv("TRAVONIX_HOME", ownHome.c_str(), 1);
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(folder + "/made/here"));
    // The folder made on the way is as private as the one asked for.
    EXPECT_EQ(modeOf(folder + "/made"), 0700u);
    EXPECT_EQ(modeOf(folder + "/made/here"), 0700u);
}

} // namespace

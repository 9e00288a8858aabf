/*
 * Checks how NSBundle finds and reads resources and how NSFileManager chooses its folders and
 * handles files. Most tests run on a small bundle that SetUp writes to a temporary folder named
 * after the test; the first reads the application's real bundle. The main bundle's path and the
 * environment variables belong to the whole process, so a test that changes them puts them back
 * before it ends.
 */
#include <gtest/gtest.h>

#include "NSBundle.h"
#include "NSFileManager.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope, then puts back what was there.
class ScopedEnvironment {
public:
    // A null value removes the variable for the scope. The name is kept as a pointer, not copied,
    // so it must outlive the object; the literals passed here do.
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied at once, since the text getenv returns may change with the next
        // setenv.
        if (const char* old = std::getenv(name))
            m_previous = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // A variable that was not set before is removed again, not left as an empty text; the
        // optional keeps these two cases apart.
        if (m_previous)
            setenv(m_name, m_previous->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_previous;
};

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = NSFileManager::temporaryDirectory() + "/bundle-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root);
        fs::create_directories(root + "/images");
        // The files differ in ways the tests rely on: the logo exists only as @2x, the banner only
        // under images, and broken.json ends after its first brace.
        write("Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>com.example.test</string>
<key>Build</key><integer>7</integer></dict></plist>)");
        write("cities.json", R"([{"name": "北京"}])");
        write("broken.json", "{");
        write("settings.plist", "<plist><dict><key>a</key><integer>1</integer></dict></plist>");
        write("icon_back.png", "png");
        write("logo@2x.png", "png2x");
        write("images/banner.jpg", "jpg");
        write("agreement.html", "<p>Terms</p>");
    }
    void TearDown() override { fs::remove_all(root); }

    void write(const std::string& name, const std::string& bytes)
    {
        // An ASSERT leaves only this helper. A failed write marks the test as failed, yet SetUp
        // goes on with the next file.
        ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(root + "/" + name, bytes));
    }

    std::string root;
};

TEST_F(BundleTest, MainBundleHasTheApplicationInfo)
{
    const NSBundle& bundle = NSBundle::mainBundle();
    EXPECT_TRUE(fs::exists(bundle.bundlePath() + "/Info.plist")) << bundle.bundlePath();
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleShortVersionString"), "1.0.0");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleVersion"), "1");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleIdentifier"), "com.travonix.app");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleDisplayName"), "Travonix");
    // A key that is missing reads as an empty text, not as an error.
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("NoSuchKey"), "");
}

TEST_F(BundleTest, FindsResourcesByNameAndType)
{
    const NSBundle bundle(root);
    struct Case {
        std::string name, type;
        std::optional<std::string> expected;
    };
    // A name is found as it stands, under its @2x form, or in the images folder with or without
    // that folder named. With an empty type the name carries its own extension.
    const Case cases[] = {
        {"icon_back", "png", root + "/icon_back.png"},
        {"logo", "png", root + "/logo@2x.png"},
        {"banner", "jpg", root + "/images/banner.jpg"},
        {"images/banner", "jpg", root + "/images/banner.jpg"},
        {"cities.json", "", root + "/cities.json"},
        {"icon_back", "jpg", std::nullopt},
        {"missing", "png", std::nullopt},
        {"../bundle-FindsResourcesByNameAndType/icon_back", "png", std::nullopt},
        {root + "/icon_back", "png", std::nullopt},
        {"", "png", std::nullopt},
    };
    // The case with "../" leads back to an existing icon, so it is refused for leaving the folder
    // and not for a missing file. It spells out this test's name, which is part of the root; if
    // the test is renamed, the path must follow, or the case passes for the wrong reason.
    for (const auto& c : cases)
        EXPECT_EQ(bundle.pathForResource(c.name, c.type), c.expected) << c.name << "." << c.type;
}

TEST_F(BundleTest, ReadsPlistJSONAndTextResources)
{
    const NSBundle bundle(root);
    EXPECT_EQ(bundle.jsonResource("cities"), nlohmann::json::parse(R"([{"name": "北京"}])"));
    // A resource that does not parse and one that does not exist give the caller the same answer.
    EXPECT_EQ(bundle.jsonResource("broken"), std::nullopt);
    EXPECT_EQ(bundle.jsonResource("missing"), std::nullopt);
    EXPECT_EQ(bundle.plistResource("settings"), nlohmann::json({{"a", 1}}));
    EXPECT_EQ(bundle.textResource("agreement", "html"), "<p>Terms</p>");
    EXPECT_EQ(bundle.infoDictionary(), nlohmann::json({{"CFBundleIdentifier", "com.example.test"}, {"Build", 7}}));
    // The list holds the integer 7, and this accessor hands it out as text, while infoDictionary
    // above keeps the number.
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("Build"), "7");
    // A folder without an Info.plist has an empty dictionary, so callers can look up keys without
    // a check first.
    EXPECT_EQ(NSBundle(root + "/images").infoDictionary(), nlohmann::json::object());
}

// Request cores read their property lists for every request: each is read from disk once and then
// handed out from memory, the same contents every time, without looking at the file again.
TEST_F(BundleTest, APropertyListIsReadOnceAndSharedWithoutACopy)
{
    const NSBundle bundle(root);
    const auto first = bundle.sharedPlistResource("settings");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, nlohmann::json({{"a", 1}}));
    // With the file gone, the next two reads can only be answered from memory.
    fs::remove(root + "/settings.plist");
    // Pointers are compared here, not contents: the second call must return the very same object.
    EXPECT_EQ(bundle.sharedPlistResource("settings"), first);
    EXPECT_EQ(bundle.plistResource("settings"), nlohmann::json({{"a", 1}}));
    EXPECT_EQ(bundle.sharedPlistResource("missing"), nullptr);
    // The rule against leaving the bundle holds for this way of reading too.
    EXPECT_EQ(bundle.sharedPlistResource("../settings"), nullptr);
}

TEST_F(BundleTest, MainBundleCanBePointedElsewhere)
{
    // Kept to be set again below, because later tests in the same process read the application's
    // bundle.
    const std::string original = NSBundle::mainBundle().bundlePath();
    NSBundle::setMainBundlePath(root);
    // mainBundle() is asked again after each change, so no reference taken before the change is
    // used.
    EXPECT_EQ(NSBundle::mainBundle().objectForInfoDictionaryKey("CFBundleIdentifier"), "com.example.test");
    NSBundle::setMainBundlePath(original);
    EXPECT_EQ(NSBundle::mainBundle().objectForInfoDictionaryKey("CFBundleIdentifier"), "com.travonix.app");
}

TEST_F(BundleTest, HomeComesFromTheEnvironmentAndHasItsFolders)
{
    // This folder does not exist yet, so the folders checked below must come from the calls
    // themselves.
    const std::string home = root + "/home";
    {
        ScopedEnvironment travonixHome("TRAVONIX_HOME", home.c_str());
        EXPECT_EQ(NSFileManager::homeDirectory(), home);
        for (const char* folder : {"Documents", "Library/Caches", "Library/Preferences", "tmp"})
            EXPECT_TRUE(fs::is_directory(home + "/" + folder)) << folder;
        EXPECT_EQ(NSFileManager::documentsDirectory(), home + "/Documents");
        EXPECT_EQ(NSFileManager::cachesDirectory(), home + "/Library/Caches");
        EXPECT_EQ(NSFileManager::preferencesDirectory(), home + "/Library/Preferences");
        EXPECT_EQ(NSFileManager::temporaryDirectory(), home + "/tmp");
    }
    {
        // Each scope takes away the variable that won before it: TRAVONIX_HOME comes first, then
        // XDG_DATA_HOME with /travonix added, then HOME with /.local/share/travonix added.
        ScopedEnvironment travonixHome("TRAVONIX_HOME", nullptr);
        ScopedEnvironment dataHome("XDG_DATA_HOME", (root + "/xdg").c_str());
        EXPECT_EQ(NSFileManager::homeDirectory(), root + "/xdg/travonix");
    }
    {
        ScopedEnvironment travonixHome("TRAVONIX_HOME", nullptr);
        ScopedEnvironment dataHome("XDG_DATA_HOME", nullptr);
        ScopedEnvironment userHome("HOME", (root + "/user").c_str());
        EXPECT_EQ(NSFileManager::homeDirectory(), root + "/user/.local/share/travonix");
    }
}

TEST_F(BundleTest, FileHelpersWriteAtomicallyAndReportMissingFiles)
{
    auto& files = NSFileManager::defaultManager();
    const std::string path = root + "/data/cache.bin";
    // Writing a file does not make its folder, which createDirectoryAtPath has to do first.
    EXPECT_FALSE(files.createFileAtPath(path, "x")); // no folder yet
    ASSERT_TRUE(files.createDirectoryAtPath(root + "/data"));
    // The length is given because a plain literal would end at the NUL byte and leave only "a".
    const std::string bytes("a\0b", 3);
    ASSERT_TRUE(files.createFileAtPath(path, bytes, true));
    EXPECT_EQ(files.contentsAtPath(path), bytes);
    EXPECT_EQ(files.fileSizeAtPath(path), 3);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ASSERT_TRUE(files.createFileAtPath(path, "replaced"));
    EXPECT_EQ(files.contentsAtPath(path), "replaced");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root + "/data"))
        ++entries;
    // The file was written twice and is still the only entry, so the write leaves no temporary
    // file.
    EXPECT_EQ(entries, 1);

    // Removing a folder takes its contents along, as the checks on the file inside it show.
    EXPECT_TRUE(files.removeItemAtPath(root + "/data"));
    EXPECT_FALSE(files.fileExistsAtPath(path));
    EXPECT_EQ(files.contentsAtPath(path), std::nullopt);
    // A missing file has size -1, which keeps it apart from an empty file of size 0.
    EXPECT_EQ(files.fileSizeAtPath(path), -1);
    // Removing what is no longer there reports false.
    EXPECT_FALSE(files.removeItemAtPath(path));
}

} // namespace

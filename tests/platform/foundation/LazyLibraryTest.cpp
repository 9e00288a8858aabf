// Libraries loaded on first use: their functions once found, and a clear answer when the library
// or one of its functions is missing, so that callers can fail softly.
#include "LazyLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

struct LazyLibraryTestCalls : LazyFunctions {
    decltype(&std::strlen) strlen = nullptr;
    decltype(&std::strcmp) strcmp = nullptr;
};

TEST(LazyLibraryTest, FindsFunctionsAndNamesWhatIsMissing)
{
    LazyLibrary c("libc.so.6");
    decltype(&std::strlen) length = nullptr;
    c.bind(length, "strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("seven"), 5u);
    EXPECT_TRUE(c.complete());

    decltype(&std::strlen) missing = &std::strlen;
    c.bind(missing, "travonix_no_such_function");
    EXPECT_EQ(missing, nullptr);
    EXPECT_FALSE(c.complete());
    EXPECT_NE(c.error().find("travonix_no_such_function"), std::string::npos);

    LazyLibrary absent("libtravonix-no-such-library.so.0");
    EXPECT_FALSE(absent.load());
    EXPECT_FALSE(absent.complete());
    EXPECT_EQ(absent.symbol("strlen"), nullptr);
    EXPECT_FALSE(absent.error().empty());
}

TEST(LazyLibraryTest, ATableIsBoundOnceAndTellsWhetherItIsComplete)
{
    const auto bind = [](LazyLibraryTestCalls& table, LazyLibrary& library) {
        library.bind(table.strlen, "strlen");
        library.bind(table.strcmp, "strcmp");
    };
    const LazyLibraryTestCalls& calls = lazyFunctions<LazyLibraryTestCalls>("libc.so.6", bind);
    ASSERT_TRUE(calls.complete);
    EXPECT_EQ(calls.strlen("abc"), 3u);
    EXPECT_EQ(&lazyFunctions<LazyLibraryTestCalls>("libc.so.6", bind), &calls);
}

// The program's own modules are found beside the executable or in the "bin" folder next to it and
// answer their tables (the web layout module, which calls into the executable, is loaded by the
// web page tests); a module that is not there is named in the error.
TEST(LazyLibraryTest, OurModulesAreFoundBesideTheExecutableAndLoadWhole)
{
    const std::pair<const char*, const char*> modules[] = {
        {"libtravonix-barcode.so", "travonix_read_code"},
        {"libtravonix-sandbox.so", "travonix_sandbox_functions"},
    };
    for (const auto& [file, entry] : modules) {
        const std::string path = LazyLibrary::besideExecutable(file);
        EXPECT_NE(path, file) << file << " is not beside the executable";
        LazyLibrary module(path);
        EXPECT_TRUE(module.load()) << module.error();
        EXPECT_NE(module.symbol(entry), nullptr) << module.error();
    }
    const std::string missing = LazyLibrary::besideExecutable("libtravonix-no-such-module.so");
    EXPECT_EQ(missing, "libtravonix-no-such-module.so");
    LazyLibrary absent(missing);
    EXPECT_FALSE(absent.load());
    EXPECT_NE(absent.error().find("libtravonix-no-such-module.so"), std::string::npos);
}

} // namespace

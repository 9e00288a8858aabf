// The stand-in server started on its own: its help lists every option, a malformed command line is an
// error, and a data folder it cannot use ends it with a message.
#include "ProgramOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

// Runs the program with `arguments`; its exit status and what it printed.
std::pair<int, std::string> run(const std::string& arguments)
{
    return runToEnd(std::string(TRAVONIX_SANDBOX_PROGRAM) + " " + arguments);
}

TEST(SandboxProgramTest, ADataFolderWithoutTheSampleFilesEndsItWithAMessage)
{
    const auto empty = std::filesystem::temp_directory_path() / ("travonix-empty-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    const auto [status, output] = run("--port 0 --data " + empty.string());
    std::filesystem::remove_all(empty);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("the sample data in " + empty.string() + " cannot be used"), std::string::npos) << output;
}

// --help lists each option the usage line names and exits 0 without starting a server.
TEST(SandboxProgramTest, HelpListsEveryOptionAndExitsZero)
{
    for (const char* asked : {"--help", "-h", "--port 0 --help"}) {
        SCOPED_TRACE(asked);
        const auto [status, output] = run(asked);
        EXPECT_EQ(status, 0) << output;
        ASSERT_EQ(output.rfind("usage: travonix-sandbox", 0), 0u) << output;
        const std::string usage = output.substr(0, output.find('\n'));
        size_t named = 0;
        const std::regex option("[[|](--[a-z-]+)");
        for (std::sregex_iterator it(usage.begin(), usage.end(), option), end; it != end; ++it, ++named)
            EXPECT_TRUE(std::regex_search(output, std::regex("\n  (-h, )?" + (*it)[1].str() + " ")))
                << (*it)[1].str() << " is not listed:\n"
                << output;
        EXPECT_EQ(named, 7u) << usage;
        EXPECT_EQ(output.find("listening on"), std::string::npos) << output;
    }
}

TEST(SandboxProgramTest, AMalformedCommandLineIsAnErrorWithTheUsage)
{
    for (const char* bad : {"--port", "--port 70000", "--colour blue", "--help-me now", "--users-in-memory 0",
                            "--users-in-memory many"}) {
        SCOPED_TRACE(bad);
        const auto [status, output] = run(bad);
        EXPECT_EQ(status, 2) << output;
        EXPECT_EQ(output.rfind("usage: travonix-sandbox", 0), 0u) << output;
    }
}

} // namespace

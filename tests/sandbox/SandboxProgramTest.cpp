// The stand-in server started on its own: a data folder it cannot use ends it with a message.
#include "ProgramOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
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

} // namespace

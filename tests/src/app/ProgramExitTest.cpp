// The application's program run as a person runs it, against a server started on its own: it ends
// cleanly (the leak check in sanitizer builds passes) once its script is done.
#include "ProgramOutput.h"
#include "StubServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the program with `arguments` in a home of its own; its exit status and what it printed.
std::pair<int, std::string> runProgram(const std::string& arguments)
{
    const fs::path home = fs::path(std::getenv("TRAVONIX_HOME")) / "program-home";
    fs::create_directories(home);
    return runToEnd("TRAVONIX_HOME=" + home.string() + " " + TRAVONIX_APP_PROGRAM + " " + arguments);
}

TEST(ProgramExitTest, AScriptRunAgainstASeparateServerEndsCleanly)
{
    StubServer server([](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    const fs::path script = fs::path(std::getenv("TRAVONIX_HOME")) / "wait.script";
    std::ofstream(script) << "wait 1\n";
    const auto [status, output] = runProgram("--headless --server " + server.url("") + " --script " + script.string());
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("LeakSanitizer"), std::string::npos) << output;
    EXPECT_FALSE(server.received().empty()) << "the application asked its server at launch";
}

} // namespace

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

// Runs the program with `arguments` in a fresh home of its own (a first launch); its exit status and
// what it printed.
std::pair<int, std::string> runProgram(const std::string& arguments)
{
    static int runs = 0;
    const fs::path home = fs::path(std::getenv("TRAVONIX_HOME")) / ("program-home-" + std::to_string(++runs));
    fs::create_directories(home);
    return runToEnd("TRAVONIX_HOME=" + home.string() + " " + TRAVONIX_APP_PROGRAM + " " + arguments);
}

// Each run ends with status 0 and without a leak report: against a server started on its own (the
// request workers end before the TLS library is torn down), and after screens whose drawing the
// renderer keeps (the User centre's masked cards, once signed in).
TEST(ProgramExitTest, ScriptRunsEndCleanly)
{
    StubServer server([](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    struct Run {
        const char* what;
        std::string server;
        const char* script;
    };
    const Run runs[] = {
        {"a separate server", "--server " + server.url(""), "wait 1\n"},
        {"the User centre", "--sandbox",
         "wait 1\ndrag 320 400 40 400 0.3\nwait 1\ndrag 320 400 40 400 0.3\nwait 1\ntap 187 615\nwait 1\n"
         "tap 337 642\nwait 2\ntap 187 121\nwait 3\ntap 187 187\ntype 13800138001\ntap 187 245\n"
         "type abc12345\ntap 187 344\nwait 3\n"},
    };
    for (const auto& run : runs) {
        const fs::path script = fs::path(std::getenv("TRAVONIX_HOME")) / "run.script";
        std::ofstream(script) << run.script;
        const auto [status, output] = runProgram("--headless " + run.server + " --script " + script.string());
        EXPECT_EQ(status, 0) << run.what << "\n" << output;
        EXPECT_EQ(output.find("LeakSanitizer"), std::string::npos) << run.what << "\n" << output;
    }
    EXPECT_FALSE(server.received().empty()) << "the application asked its separate server at launch";
}

} // namespace

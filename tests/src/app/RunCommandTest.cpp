// The application started as the README's run command starts it, with its in-process server and no
// script: the server answers at the address the program prints, in a window and headless.
#include "ProgramOutput.h"
#include "RunningProgram.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// How long the test waits for the program: far past what it takes, however busy the machine.
constexpr int kPatience = 120;

// The base of the server's routes, below its address.
const std::string kRoutes = "/travonix/";
const std::string kForm = "application/x-www-form-urlencoded";

// A virtual display for the window, where the machine has one (Xvfb); the display's name, or
// nothing.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        for (const char* path : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"}) {
            if (!fs::exists(path))
                continue;
            m_server.emplace(
                std::vector<std::string>{path, "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
            if (const auto number = m_server->waitFor(std::regex("^(\\d+)\\n"), 20))
                m_name = ":" + (*number)[1].str();
            return;
        }
    }
    const std::string& name() const { return m_name; }

private:
    std::optional<RunningProgram> m_server;
    std::string m_name;
};

// Starts the program with `arguments` in a fresh home, as the run command does, and asks a route of
// the server at the address it prints (kRoutes below it); the answer's status, or -1 when none came.
int answerOfItsServer(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                      std::string& printed)
{
    static int runs = 0;
    const fs::path home = fs::path(std::getenv("TRAVONIX_HOME")) / ("run-command-home-" + std::to_string(++runs));
    fs::create_directories(home);
    std::vector<std::string> command{TRAVONIX_APP_PROGRAM, "--sandbox"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<std::string> variables = environment;
    variables.push_back("TRAVONIX_HOME=" + home.string());
    RunningProgram program(command, variables);
    const auto address = program.waitFor(std::regex("sandbox serving on http://127\\.0\\.0\\.1:(\\d+)"), 60);
    int status = -1;
    if (address) {
        httplib::Client client("127.0.0.1", std::stoi((*address)[1].str()));
        // Far past what the first answer takes a program under the sanitizers on a crowded machine.
        client.set_connection_timeout(kPatience);
        client.set_read_timeout(kPatience);
        // An unsigned request is refused inside the server's envelope.
        if (const auto answer = client.Post(kRoutes + "application/retrieveVersion", "", kForm);
            answer && answer->body.find("\"resultCode\"") != std::string::npos)
            status = answer->status;
    }
    const int exit = program.end(kPatience);
    printed = program.output();
    EXPECT_EQ(exit, 0) << printed;
    EXPECT_EQ(printed.find("LeakSanitizer"), std::string::npos) << printed;
    return status;
}

// As the run command starts it without a display: the person is told that the application runs
// headless, where its server answers (the sandbox's address) and how to stop it.
TEST(RunCommandTest, TheServerAnswersHeadless)
{
    std::string printed;
    EXPECT_EQ(answerOfItsServer({"--headless"}, {}, printed), 200) << printed;
    std::smatch serving;
    ASSERT_TRUE(std::regex_search(printed, serving, std::regex("sandbox serving on (http://127\\.0\\.0\\.1:\\d+)")))
        << printed;
    EXPECT_NE(printed.find("running headless"), std::string::npos) << printed;
    // The address printed is the base of the server's routes, where they answer (the bare address
    // has nothing).
    EXPECT_NE(printed.find("its server answers at " + serving[1].str() + kRoutes + " "), std::string::npos) << printed;
    EXPECT_NE(printed.find("Ctrl-C"), std::string::npos) << printed;
}

// The help's usage line names every option its list names, the application's own among them.
TEST(RunCommandTest, TheUsageLineNamesEveryListedOption)
{
    const auto [status, printed] = runToEnd(std::string(TRAVONIX_APP_PROGRAM) + " --help");
    EXPECT_EQ(status, 0) << printed;
    std::istringstream help(printed);
    std::string usage;
    std::getline(help, usage);
    ASSERT_EQ(usage.rfind("usage: travonix", 0), 0u) << usage;
    // A listed option's line starts with its name ("  --pay HOW", "  -h, --help").
    std::vector<std::string> names;
    const std::regex listedOption("^  (-[-a-z]+)(?:, (--[-a-z]+))?");
    std::smatch listed;
    for (std::string line; std::getline(help, line) && !line.empty();)
        if (std::regex_search(line, listed, listedOption))
            for (size_t group : {1u, 2u})
                if (listed[group].matched)
                    names.push_back(listed[group].str());
    EXPECT_GE(names.size(), 12u) << printed;
    for (const auto& name : names)
        EXPECT_TRUE(std::regex_search(usage, std::regex("[[|]" + name + "[]= |]"))) << name << " in " << usage;
}

TEST(RunCommandTest, TheServerAnswersInAWindow)
{
    VirtualDisplay display;
    if (display.name().empty())
        GTEST_SKIP() << "no virtual display on this machine";
    std::string printed;
    EXPECT_EQ(answerOfItsServer({}, {"DISPLAY=" + display.name()}, printed), 200) << printed;
    EXPECT_EQ(printed.find("running headless"), std::string::npos) << "no window opened\n" << printed;
}

} // namespace

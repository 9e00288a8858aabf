// The program under a script, whose clock is its own: requests are signed with the wall clock's
// time however far the script's clock has gone, and a request the server never answers still ends
// at its time-out, as in the window.
#include "ProgramOutput.h"
#include "RawHTTPStub.h"
#include "SandboxModules.h"
#include "SandboxServer.h"
#include "SandboxSessions.h"

#include "PropertyList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The program's home for one run (a first launch).
fs::path freshHome(const std::string& name)
{
    const fs::path home = fs::path(std::getenv("TRAVONIX_HOME")) / name;
    fs::remove_all(home);
    fs::create_directories(home);
    return home;
}

// Runs the program headless on `script` in `home`, ended by force after `limit` real seconds; its
// exit status (-1 when it did not end by itself) and what it printed.
std::pair<int, std::string> runScript(const fs::path& home, const std::string& server, const std::string& script,
                                      int limit)
{
    const fs::path file = home / "run.script";
    std::ofstream(file) << script;
    return runToEnd("TRAVONIX_HOME=" + home.string() + " timeout -s KILL " + std::to_string(limit) + " " +
                    TRAVONIX_APP_PROGRAM + " --headless " + server + " --script " + file.string());
}

// The user defaults the program left in its home.
nlohmann::json userDefaultsOf(const fs::path& home)
{
    const fs::path folder = home / "Library" / "Preferences";
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".plist")
                if (auto values = PropertyList::readFile(entry.path().string()))
                    return *values;
    return nlohmann::json::object();
}

// Past the guide pages to the User centre, then a sign-in as 13800138001.
constexpr const char* kSignIn =
    "drag 320 400 40 400 0.3\nwait 1\ndrag 320 400 40 400 0.3\nwait 1\ntap 187 615\nwait 1\n"
    "tap 337 642\nwait 2\ntap 187 121\nwait 3\ntap 187 187\ntype 13800138001\ntap 187 245\n"
    "type abc12345\ntap 187 344\nwait 3\n";

// More than the server's five minutes of script time before the first tap: the sign-in is
// accepted by a server started on its own and by the one in the process, and its session kept.
TEST(ScriptClockTest, AScriptLongerThanTheRequestWindowStillSignsIn)
{
    SandboxServer separate;
    registerAllModules(separate);
    ASSERT_TRUE(separate.start());
    const std::string script = std::string("wait 310\n") + kSignIn;
    for (const bool inProcess : {false, true}) {
        const fs::path home = freshHome(inProcess ? "long-script-in-process" : "long-script-separate");
        const auto [status, output] =
            runScript(home, inProcess ? "--sandbox" : "--server " + separate.baseURL(), script, 300);
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output.find("请求已过期"), std::string::npos) << output;
        const nlohmann::json defaults = userDefaultsOf(home);
        EXPECT_EQ(defaults.value("kUid", ""), "1") << (inProcess ? "in process" : "separate") << "\n" << output;
        const std::string session = defaults.value("kSid", "");
        EXPECT_FALSE(session.empty()) << output;
        if (!inProcess) {
            EXPECT_TRUE(separate.withState(
                [&](SandboxState& state) { return state.store<SandboxSessions>().holds("1", session); }));
        }
    }
    separate.stop();
}

// A server that takes every request and never answers: the start-up's requests end at their
// time-out (a minute, as the window's) with the window's message, and the script goes on to its end.
TEST(ScriptClockTest, ARequestTheServerNeverAnswersEndsAtItsTimeOut)
{
    RawHTTPStub silent([](const std::string&) { return RawHTTPStub::Answer{}; });
    const fs::path home = freshHome("silent-server");
    const auto started = std::chrono::steady_clock::now();
    const auto [status, output] = runScript(home, "--server " + silent.url(""), "wait 55\n", 240);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("请求超时。"), std::string::npos) << output;
    EXPECT_LT(seconds, 230) << "ended by itself";
}

} // namespace

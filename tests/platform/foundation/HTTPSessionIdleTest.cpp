#include "PlatformTest.h"

#include "NSURLSession.h"
#include "StubServer.h"

#include <dirent.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

// How many times this process's session workers have gone to sleep: a sleeping thread that wakes
// and sleeps again counts one more.
long workerSleeps()
{
    long total = 0;
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return -1;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::string name;
        std::getline(std::ifstream(task + "/comm"), name);
        if (name != "travonix-http")
            continue;
        std::ifstream status(task + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
    }
    closedir(dir);
    return total;
}

} // namespace

using HTTPSessionIdleTest = PlatformTest;

// A session with nothing to send sleeps until it is asked for something: an idle application's
// workers cost no wake-ups.
TEST_F(HTTPSessionIdleTest, WorkerWithNothingToSendSleepsUntilAsked)
{
    StubServer server(
        [](const httplib::Request&, httplib::Response& response) { response.set_content("{}", "application/json"); });
    NSURLSession session;
    NSURLRequest request;
    request.method = "GET";
    request.url = server.url("/idle");
    bool done = false;
    session
        .dataTaskWithRequest(
            request, [&](const std::string&, const NSHTTPURLResponse*, const std::optional<NSError>&) { done = true; })
        ->resume();
    ASSERT_TRUE(waitFor([&] { return done; }));

    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the worker has gone to sleep
    const long before = workerSleeps();
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(workerSleeps(), before);

    // Asked again, it wakes at once.
    done = false;
    session
        .dataTaskWithRequest(
            request, [&](const std::string&, const NSHTTPURLResponse*, const std::optional<NSError>&) { done = true; })
        ->resume();
    EXPECT_TRUE(waitFor([&] { return done; }));
}

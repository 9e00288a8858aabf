#include "Dispatch.h"
#include "NSURLSession.h"
#include "StubServer.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path home()
{
    return std::getenv("TRAVONIX_HOME");
}

// Written when the process exits, after the platform's own exit handlers: the names of the threads
// other than the main one that are still there when the leak check runs.
void writeRemainingThreads()
{
    std::ofstream out(std::getenv("TRAVONIX_EXIT_THREADS"));
    const std::string self = std::to_string(getpid());
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == self)
            continue;
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        out << name << "\n";
    }
}

std::atomic<bool> g_exitBegan{false};

} // namespace

// Run by the test below in a process of its own: leaves a transfer waiting for its answer and a
// background block running, which asks for the main queue while the process ends, and ends.
TEST(ProcessExitChild, LeavesWorkInFlight)
{
    const char* url = std::getenv("TRAVONIX_EXIT_URL");
    if (!url)
        GTEST_SKIP() << "run in its own process by ProcessExitTest";
    std::atexit(writeRemainingThreads); // before the platform's handlers, so it runs after them
    NSURLRequest request;
    request.url = url;
    request.timeoutInterval = 60;
    NSURLSession::sharedSession().dataTaskWithRequest(request, [](auto&&...) {})->resume();
    dispatch_async(dispatch_get_global_queue(), [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Once the process is ending, after the exit handlers of the main queue's first use have run.
        while (!g_exitBegan)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        dispatch_async(dispatch_get_main_queue(), [] {});
    });
    dispatch_get_main_queue(); // first used after the background pool started
    std::atexit([] { g_exitBegan = true; });
    const fs::path reached = std::getenv("TRAVONIX_EXIT_REACHED");
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(reached) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(reached));
}

// A process that ends while a transfer waits for its answer and a background block runs ends within a
// few seconds, cleanly (the leak check passes), and the platform's threads have ended before the leak
// check looks at the threads.
TEST(ProcessExitTest, WorkInFlightEndsPromptlyAndCleanly)
{
    const fs::path mark = home() / "exit-reached";
    const fs::path threads = home() / "exit-threads";
    fs::remove(mark);
    std::mutex mutex;
    std::condition_variable released;
    bool done = false;
    StubServer server([&](const httplib::Request&, httplib::Response& response) {
        std::ofstream(mark).put('\n');
        std::unique_lock lock(mutex);
        released.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
        response.set_content("late", "text/plain");
    });
    struct Release {
        std::function<void()> release;
        ~Release() { release(); }
    } release{[&] {
        std::lock_guard lock(mutex);
        done = true;
        released.notify_all();
    }};

    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    environment.push_back("TRAVONIX_EXIT_URL=" + server.url("/held"));
    environment.push_back("TRAVONIX_EXIT_REACHED=" + mark.string());
    environment.push_back("TRAVONIX_EXIT_THREADS=" + threads.string());
    std::vector<char*> envp;
    for (auto& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=ProcessExitChild.*";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    int status = 0;
    std::optional<std::chrono::steady_clock::time_point> reached;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < limit) {
        if (!reached && fs::exists(mark))
            reached = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto ended = std::chrono::steady_clock::now();
    if (ended >= limit) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the process did not end";
    }
    ASSERT_TRUE(reached) << "the transfer never reached the server";
    EXPECT_LT(ended - *reached, std::chrono::seconds(5));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    std::ifstream remaining(threads);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(remaining), {}), "");
}

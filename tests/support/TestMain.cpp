// Runs the GoogleTest suites of one binary with a fresh application home in a temporary folder.
#include <gtest/gtest.h>

#include "Dispatch.h"
#include "JSContext.h"
#include "NSLog.h"
#include "NSRunLoop.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "travonix-test-XXXXXX").string();
    if (char* dir = mkdtemp(pattern.data()))
        setenv("TRAVONIX_HOME", dir, 1);
    NSRunLoop::mainRunLoop().setMainThread();
    // What a test checks must not depend on how busy the machine is: background work runs at the
    // main thread's class, where other processes cannot hold it off for minutes.
    dispatch_background_at_main_class();
    // Nor on how long a page script's renderer takes to start: no test is about that budget.
    JSContext::setTimeBudgets(JSContext::kScriptTimeBudget, std::chrono::minutes(2));
    ::testing::InitGoogleTest(&argc, argv);
    // A programmer error the platform detects fails the test that caused it.
    NSSetProgrammerErrorHandler([](const std::string& message) { ADD_FAILURE() << "programmer error: " << message; });
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return result;
}

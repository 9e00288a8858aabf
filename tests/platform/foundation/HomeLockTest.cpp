#include <gtest/gtest.h>

#include "HomeLock.h"
#include "NSFileManager.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// What another process meets when it tries the home's lock without waiting: 0 when it got the
// lock, 3 when the home is held.
int anotherProcessTries(const std::string& home)
{
    const std::string command = "flock --nonblock --conflict-exit-code 3 '" + HomeLock::lockFilePath(home) + "' true";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// One running instance to a home: a second one, in this process or another, finds it held until
// the first lets go; another home is free.
TEST(HomeLockTest, ASecondInstanceOnTheSameHomeFindsItHeld)
{
    const std::string home = NSFileManager::temporaryDirectory() + "/home-lock";
    const std::string otherHome = NSFileManager::temporaryDirectory() + "/home-lock-other";
    {
        auto first = HomeLock::acquire(home);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(HomeLock::acquire(home), nullptr);
        EXPECT_EQ(anotherProcessTries(home), 3);
        EXPECT_NE(HomeLock::acquire(otherHome), nullptr);

        struct stat info {};
        ASSERT_EQ(stat(HomeLock::lockFilePath(home).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    EXPECT_EQ(anotherProcessTries(home), 0);
    EXPECT_NE(HomeLock::acquire(home), nullptr);
    std::filesystem::remove_all(home);
    std::filesystem::remove_all(otherHome);
}

#include <gtest/gtest.h>

#include "FileWriteQueue.h"
#include "NSFileManager.h"
#include "NSUserDefaults.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

class FileWriteQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = NSFileManager::temporaryDirectory() + "/writes-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        FileWriteQueue::waitUntilWritten();
        fs::remove_all(folder);
    }

    // The file's bytes as the disk has them now, read past the platform (which would wait).
    static std::string onDisk(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    std::string folder;
};

// The writes go in order off the calling thread: while the writing thread is held, the caller goes
// on and the disk has nothing yet; the file manager's read of the file waits for its writes and
// finds the last; a removal queued after them leaves no file.
TEST_F(FileWriteQueueTest, WritesGoOffTheCallerInOrderAndReadsWaitForThem)
{
    const std::string held = folder + "/held";
    const std::string path = folder + "/state.plist";
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    FileWriteQueue::write(held, "x", false, [released](bool) { released.wait(); });
    for (int i = 0; i < 5; ++i)
        FileWriteQueue::write(path, "state " + std::to_string(i), true);
    EXPECT_FALSE(fs::exists(path)) << "nothing written by the caller";
    EXPECT_FALSE(FileWriteQueue::isIdle());
    release.set_value();
    EXPECT_EQ(NSFileManager::defaultManager().contentsAtPath(path), "state 4");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    FileWriteQueue::remove(path);
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(path));
    EXPECT_TRUE(FileWriteQueue::isIdle());
}

// A path that cannot be written is known before anything is queued: a folder in its place, or no
// folder for it.
TEST_F(FileWriteQueueTest, APathThatCannotBeWrittenIsKnownAtOnce)
{
    fs::create_directories(folder + "/taken");
    EXPECT_TRUE(FileWriteQueue::canWrite(folder + "/free"));
    EXPECT_FALSE(FileWriteQueue::canWrite(folder + "/taken"));
    EXPECT_FALSE(FileWriteQueue::canWrite(folder + "/missing/file"));
    EXPECT_FALSE(FileWriteQueue::canWrite(folder + "/"));
}

// A process that ends right after it queued its writes (large ones, and user defaults) still leaves
// every file whole: its exit waits for them.
TEST_F(FileWriteQueueTest, AnExitRightAfterTheWritesFindsThemWhole)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    environment.push_back("TRAVONIX_WRITES_FOLDER=" + folder);
    std::vector<char*> envp;
    for (auto& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=FileWriteQueueExitChild.*";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(onDisk(folder + "/archive") == std::string(8 << 20, 'z')) << "the last write, whole";
    EXPECT_TRUE(NSUserDefaults(folder + "/defaults.plist").boolForKey("LoginStatus"));
}

} // namespace

// Run by the test above in a process of its own: queues its writes and exits at once.
TEST(FileWriteQueueExitChild, QueuesWritesAndExits)
{
    const char* folder = std::getenv("TRAVONIX_WRITES_FOLDER");
    if (!folder)
        GTEST_SKIP() << "run in its own process by FileWriteQueueTest";
    for (char c : std::string("abcdefgz"))
        FileWriteQueue::write(std::string(folder) + "/archive", std::string(8 << 20, c), true);
    NSUserDefaults defaults(std::string(folder) + "/defaults.plist");
    defaults.setBool(true, "LoginStatus");
    std::exit(0);
}

// Uploads to the running server: before sign-in per address, after it per account, each pool apart
// and each share small against its pool, so that no caller takes the room a newcomer needs; the pools
// are counted from the store, not from files held in memory.
#include "FairLimitsSandboxTest.h"

#include "SandboxClock.h"
#include "SandboxStoreFile.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using SandboxUploadPoolsTest = FairLimitsSandboxTest;

// Before sign-in, each address holds a small share of a pool of its own: eight addresses that sent
// all they could leave room for a newcomer's licence, and for a second try of it.
TEST_F(SandboxUploadPoolsTest, AFewAddressesLeaveRoomForANewcomersLicence)
{
    const size_t file = SandboxUploads::kMaxFileBytes;
    for (int n = 1; n <= 8; ++n)
        for (int i = 0; i < 2; ++i)
            upload(address(1, n), file);
    struct Case {
        const char* what;
        std::string from;
        size_t bytes;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"a newcomer's licence", address(2, 1), 1536 * 1024, true},
        {"the newcomer's second try", address(2, 1), 1536 * 1024, true},
        {"another newcomer's licence as large as a file may be", address(2, 2), file, true},
        {"more from an address whose share is full", address(1, 1), 1024, false},
        {"a file over the most a file may be", address(2, 3), file + 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stored(upload(c.from, c.bytes)), c.taken) << c.what;
}

// Accounts keep their pictures in a pool of their own, each a small share of it: sixteen accounts that
// each keep an avatar and a background as large as a file may be leave room for everyone else.
TEST_F(SandboxUploadPoolsTest, AccountsKeepingTheirPicturesLeaveRoomForOthers)
{
    const size_t file = SandboxUploads::kMaxFileBytes;
    const auto keep = [&](const Caller& caller, const char* paramType, const std::string& picture) {
        return postAs(caller, path("uploadDetail"),
                      {{"userId", caller.userId}, {"paramType", paramType}, {"content", picture}});
    };
    for (int n = 1; n <= 16; ++n) {
        const Caller caller = newTraveller(address(3, n), "1390000" + std::to_string(1000 + n));
        ASSERT_FALSE(caller.sessionId.empty());
        for (const char* paramType : {"3", "4"}) {
            const std::string picture = upload(address(3, n), file, caller);
            ASSERT_TRUE(stored(picture)) << n << ": " << picture;
            ASSERT_TRUE(succeeded(keep(caller, paramType, picture))) << n;
        }
    }
    const Caller owner = signInAsTraveller();
    struct Case {
        const char* what;
        std::function<std::string()> attempt;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"another account's avatar", [&] { return upload(address(4, 1), file, owner); }, true},
        {"a newcomer's licence before sign-in", [&] { return upload(address(4, 2), file); }, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stored(c.attempt()), c.taken) << c.what;
}

// The pools are counted from the store after a restart, with no file read into memory, and files whose
// time has come are dropped whoever sent them: sixteen addresses fill the pool of files before sign-in,
// and a newcomer is refused after the restart until those have waited long enough.
TEST_F(SandboxUploadPoolsTest, ThePoolsAreCountedAfterARestartWithoutHoldingTheFilesAndLapseWhoeverSentThem)
{
    const auto settled = [&] {
        const Caller traveller = signInAsTraveller();
        EXPECT_TRUE(stored(upload(address(9, 1), 1024, traveller)));
        return residentBytes(program->pid());
    };
    const size_t started = settled();
    const size_t file = SandboxUploads::kMaxFileBytes;
    std::vector<std::string> sent;
    for (int n = 1; n <= 16; ++n) {
        sent.push_back(upload(address(5, n), file));
        ASSERT_TRUE(stored(sent.back())) << n << ": " << sent.back();
    }
    EXPECT_FALSE(stored(upload(address(6, 1), 1024))) << "the pool is full";
    stopProgram();

    startProgram();
    const size_t restarted = settled();
    EXPECT_FALSE(stored(upload(address(6, 1), 1024))) << "the pool is still full after a restart";
    EXPECT_LT(restarted, started + 32 * 1024 * 1024) << "grew by " << (restarted - started) / (1024 * 1024) << " MB of "
                                                     << sent.size() * file / (1024 * 1024) << " MB of files";
    EXPECT_EQ(download("/travonix/" + sent.front()).substr(0, 4), "200 ");
    stopProgram();

    // Half an hour on by the store's clock, the files have waited long enough: they make room.
    const std::string later = std::to_string(SandboxClock().now() + SandboxUploads::kPendingSeconds + 60);
    runSQL(folder / SandboxStoreFile::kFileName,
           "INSERT OR REPLACE INTO state_values VALUES('today', '', '', '{\"value\": " + later + "}')");
    startProgram();
    EXPECT_TRUE(stored(upload(address(6, 1), file))) << "room made";
    for (const auto& path : sent)
        EXPECT_EQ(download("/travonix/" + path).substr(0, 4), "404 ") << path;
}

} // namespace

// Uploads to the running server: before sign-in per address, after it per account, each pool apart
// and each share small against its pool, so that no caller takes the room a newcomer needs.
#include "FairLimitsSandboxTest.h"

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

} // namespace

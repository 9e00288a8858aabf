// Memory that screens leave behind goes back to the system: round after round of opening and
// leaving every screen, the process stays near what it held after the first round.
#include "ScreensWalk.h"

#include "MemoryRelease.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address checker's own allocator holds freed memory back on purpose: the memory held is
// checked in builds without it, where more rounds show the growth.
constexpr int kRounds = 2;
#else
constexpr int kRounds = 8;
#endif

class MemoryReturnsTest : public ScreensWalk {};

TEST_F(MemoryReturnsTest, RoundsOfOpeningAndLeavingEveryScreenStayNearTheFirstRound)
{
    signInByTaps("个人用户", "请输入手机号码", "13800138001");
    const uint64_t passesBefore = MemoryRelease::passes();
    ASSERT_EQ(walkEveryScreenOnce(), 17);
    const double afterFirstRound = residentMegabytes();
    EXPECT_GT(MemoryRelease::passes(), passesBefore) << "nothing was handed back after the screens were left";
    for (int round = 2; round <= kRounds; ++round)
        ASSERT_EQ(walkEveryScreenOnce(), 17) << "round " << round;
#if !defined(__SANITIZE_ADDRESS__)
    // Freed memory kept by the allocator used to grow by about 100 MB over these rounds.
    EXPECT_LE(residentMegabytes(), afterFirstRound + 40);
#else
    (void)afterFirstRound;
#endif
}

} // namespace

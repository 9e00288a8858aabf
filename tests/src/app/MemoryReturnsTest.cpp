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
    // A round, and the pass that hands back what its screens left (it runs on a worker).
    const auto walkAndHandBack = [&](int round) {
        const uint64_t passesBefore = MemoryRelease::passes();
        ASSERT_EQ(walkEveryScreenOnce(), 17) << "round " << round;
        EXPECT_TRUE(waitFor([&] { return MemoryRelease::passes() > passesBefore; }))
            << "nothing was handed back after the screens were left, round " << round;
    };
    walkAndHandBack(1);
    const double afterFirstRound = residentMegabytes();
    for (int round = 2; round <= kRounds; ++round)
        walkAndHandBack(round);
#if !defined(__SANITIZE_ADDRESS__)
    // Memory the screens freed goes back to the system: what stays resident grows by little over the rounds.
    EXPECT_LE(residentMegabytes(), afterFirstRound + 40);
#else
    (void)afterFirstRound;
#endif
}

} // namespace

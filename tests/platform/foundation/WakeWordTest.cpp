#include <gtest/gtest.h>

#include "WakeWord.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

double secondsSinceWakeWordStart(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// A sleeper wakes when another thread counts a change, whether the change comes while it sleeps or
// came before it went to sleep; with nothing counted it sleeps out its bound.
TEST(WakeWordTest, ASleeperWakesOnAChangeAndOnlyThen)
{
    struct Case {
        const char* name;
        bool changeBeforeSleeping;
        bool changeWhileSleeping;
    };
    for (const Case& c : {Case{"changed while asleep", false, true}, Case{"changed before it slept", true, false},
                          Case{"unchanged", false, false}}) {
        SCOPED_TRACE(c.name);
        const bool changes = c.changeBeforeSleeping || c.changeWhileSleeping;
        const auto bound = changes ? std::chrono::milliseconds(5000) : std::chrono::milliseconds(100);
        WakeWord word;
        const uint32_t seen = word.seen();
        if (c.changeBeforeSleeping)
            word.change();
        std::thread changer([&] {
            if (!c.changeWhileSleeping)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            word.change();
        });
        const auto start = std::chrono::steady_clock::now();
        word.sleepWhileUnchanged(seen, bound);
        while (changes && word.seen() == seen && secondsSinceWakeWordStart(start) < 5) // an early return
            word.sleepWhileUnchanged(seen, bound);
        const double slept = secondsSinceWakeWordStart(start);
        changer.join();
        EXPECT_EQ(word.seen() != seen, changes);
        if (!changes) {
            EXPECT_GE(slept, 0.09) << "slept out its bound";
        } else {
            EXPECT_LT(slept, 4) << "woken by the change, not by its bound";
        }
        if (c.changeBeforeSleeping) {
            EXPECT_LT(slept, 0.05) << "did not sleep at all";
        }
    }
}

// Two threads hand a turn back and forth many times, each sleeping until the other's change: a
// change that slipped between a sleeper's look and its sleep would leave the sleeper asleep until
// its bound.
TEST(WakeWordTest, AHandOverBackAndForthLosesNoWakeUp)
{
    constexpr uint32_t kTurns = 20000;
    constexpr auto kBound = std::chrono::seconds(2);
    WakeWord toWorker, toCaller;
    std::atomic<int> sleptToTheBound{0};
    // Sleeps until `word` moves past `turn`; counts a sleep that only its bound ended, which ends
    // the hand-over on both sides.
    const auto awaitTurn = [&](WakeWord& word, uint32_t turn) {
        while (word.seen() == turn && sleptToTheBound == 0) {
            const auto start = std::chrono::steady_clock::now();
            word.sleepWhileUnchanged(turn, kBound);
            if (word.seen() == turn && std::chrono::steady_clock::now() - start >= kBound)
                ++sleptToTheBound;
        }
    };
    std::thread worker([&] {
        for (uint32_t turn = 0; turn < kTurns && sleptToTheBound == 0; ++turn) {
            awaitTurn(toWorker, turn);
            toCaller.change();
        }
    });
    for (uint32_t turn = 0; turn < kTurns && sleptToTheBound == 0; ++turn) {
        toWorker.change();
        awaitTurn(toCaller, turn);
    }
    worker.join();
    EXPECT_EQ(sleptToTheBound.load(), 0);
}

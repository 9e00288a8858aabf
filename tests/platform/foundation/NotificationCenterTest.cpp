/*
 * Checks how a notification center picks the blocks to call for a post, in which order and on
 * which thread, and how it copes with blocks that change it while it is posting. Observers append
 * a word to a shared log, and the tests compare that log with the expected sequence. Most tests
 * post to a center of their own, while the one for NotificationObservation works on the
 * process-wide default center.
 */
#include <gtest/gtest.h>

#include "NSNotificationCenter.h"

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    // The default center outlives the fixture, and blocks registered there capture the fixture's
    // log by reference. One left behind would write to a destroyed vector when a later test posts
    // the same name.
    void TearDown() override { NSNotificationCenter::defaultCenter().removeAllObservers(); }

    NSNotificationCenter center;
    std::vector<std::string> calls;
};

TEST_F(NotificationCenterTest, CallsObserversInRegistrationOrderAndFiltersByObject)
{
    // Only the addresses matter, as identities to filter by; the values are never read.
    int sender = 0, other = 0;
    center.addObserverForName("kChanged", nullptr, [&](const NSNotification&) { calls.push_back("any1"); });
    center.addObserverForName("kChanged", &sender, [&](const NSNotification&) { calls.push_back("sender"); });
    center.addObserverForName("kOther", nullptr, [&](const NSNotification&) { calls.push_back("other-name"); });
    center.addObserverForName("kChanged", nullptr, [&](const NSNotification&) { calls.push_back("any2"); });

    struct Case {
        const void* object;
        std::vector<std::string> expected;
    };
    // An observer registered with nullptr hears every object, but a post with nullptr does not
    // reach the observer tied to &sender. The "kOther" observer appears in no row because its name
    // differs.
    const Case cases[] = {
        {&sender, {"any1", "sender", "any2"}},
        {&other, {"any1", "any2"}},
        {nullptr, {"any1", "any2"}},
    };
    for (const auto& c : cases) {
        calls.clear();
        center.postNotificationName("kChanged", c.object);
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(NotificationCenterTest, DeliversNameObjectAndUserInfo)
{
    int sender = 0;
    std::optional<NSNotification> received;
    center.addObserverForName("kLoginSuccessNotification", nullptr,
                              [&](const NSNotification& notification) { received = notification; });
    center.postNotificationName("kLoginSuccessNotification", &sender, {{"userId", 42}, {"name", "张三"}});
    ASSERT_TRUE(received);
    EXPECT_EQ(received->name, "kLoginSuccessNotification");
    EXPECT_EQ(received->object, &sender);
    EXPECT_EQ(received->userInfo["userId"], 42);
    EXPECT_EQ(received->userInfo["name"], "张三");
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalledAfterwards)
{
    // Declared before the first block, which captures it by reference: the real token exists only
    // once the second observer is added, and is read when the post runs.
    NSNotificationCenter::ObserverToken second = 0;
    center.addObserverForName("n", nullptr, [&](const NSNotification&) {
        calls.push_back("first");
        center.removeObserver(second);
    });
    second = center.addObserverForName("n", nullptr, [&](const NSNotification&) { calls.push_back("second"); });
    center.postNotificationName("n");
    // The first block now removes a token that is already gone, which has to be harmless; the log
    // gains just another "first".
    center.postNotificationName("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
}

TEST_F(NotificationCenterTest, BlocksMayAddRemoveAndPostWithoutDeadlock)
{
    NSNotificationCenter::ObserverToken self = 0;
    self = center.addObserverForName("outer", nullptr, [&](const NSNotification&) {
        calls.push_back("outer");
        center.removeObserver(self); // removes itself while running
        center.addObserverForName("outer", nullptr, [&](const NSNotification&) { calls.push_back("added"); });
        // A post nested inside a running block would hang if the center held a plain mutex while
        // calling observers. The block also still uses its captures after removing itself, so it
        // must stay alive until it returns.
        center.postNotificationName("inner");
    });
    center.addObserverForName("inner", nullptr, [&](const NSNotification&) { calls.push_back("inner"); });

    center.postNotificationName("outer");
    // An observer added during a post hears only later posts.
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
    calls.clear();
    center.postNotificationName("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST_F(NotificationCenterTest, ObserversRunOnThePostingThread)
{
    std::thread::id caller;
    center.addObserverForName("n", nullptr, [&](const NSNotification&) { caller = std::this_thread::get_id(); });
    std::thread::id poster;
    std::thread thread([&] {
        poster = std::this_thread::get_id();
        center.postNotificationName("n");
    });
    // The join makes both ids safe to read here. Had the block not run by then, caller would still
    // be the id of no thread and differ from poster.
    thread.join();
    EXPECT_EQ(caller, poster);
}

TEST_F(NotificationCenterTest, ObservationRemovesItsObserverWhenDestroyedAndMoves)
{
    auto& defaultCenter = NSNotificationCenter::defaultCenter();
    NotificationObservation kept;
    {
        NotificationObservation scoped(
            defaultCenter.addObserverForName("n", nullptr, [&](const NSNotification&) { calls.push_back("scoped"); }));
        NotificationObservation moving(
            defaultCenter.addObserverForName("n", nullptr, [&](const NSNotification&) { calls.push_back("kept"); }));
        // After the move, only kept may own the observer: moving is destroyed at the end of this
        // block and must not remove it. The first post logs "scoped" and "kept", the one after the
        // block only "kept".
        kept = std::move(moving);
        defaultCenter.postNotificationName("n");
    }
    defaultCenter.postNotificationName("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"scoped", "kept", "kept"}));

    kept = NotificationObservation(); // assigning over an observation removes the old observer
    calls.clear();
    defaultCenter.postNotificationName("n");
    EXPECT_TRUE(calls.empty());
}

} // namespace

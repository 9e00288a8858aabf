/*
 * Drives a UINavigationController inside a test window with simulated touches and a clock moved by
 * hand, and checks what its screens, its bar and the memory release do in response. The fixture
 * shows a stack holding one root screen and then empties the log, so a test's expected entries
 * begin with what the test itself causes. Screens write "name:call" entries to the log they were
 * made with, and a trailing "+" marks an animated call. Changes made without animation finish
 * inside the call; animated ones change the stack at once but hold back the did calls until the
 * clock has passed the transition, so tests advance it before expecting those.
 */
#include "ControllerTestSupport.h"

#include "MemoryRelease.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIGestureRecognizerDelegate.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScreenEdgePanGestureRecognizer.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class NavigationTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        log = makeLog();
        root = screen("root", log);
        navigation = UINavigationController::initWithRootViewController(root);
        show(navigation);
        // Showing the stack makes the root load and appear, which it logs; this has to come after
        // show() so that those entries stay out of the tests' lists.
        log->clear();
    }

    // Shared with the screens made from it, so one list holds the order of calls across screens.
    // Tests empty it in place rather than replace it, because the screens go on writing to the
    // same list.
    Log log;
    std::shared_ptr<LoggingController> root;
    std::shared_ptr<UINavigationController> navigation;
};

TEST_F(NavigationTest, ShowingTheStackLoadsAndShowsOnlyTheTopScreen)
{
    // A separate log, so that whatever the fixture's root records when the window's root
    // controller is replaced cannot mix with the expected entries.
    auto logged = makeLog();
    auto a = screen("a", logged);
    auto b = screen("b", logged);
    auto stack = std::make_shared<UINavigationController>();
    stack->setViewControllers({a, b});
    // isViewLoaded() only asks, whereas view() would load the view and spoil the check.
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_FALSE(b->isViewLoaded());

    window->setRootViewController(stack);
    EXPECT_THAT(*logged, ElementsAre("b:viewDidLoad", "b:viewWillAppear", "b:viewDidAppear"));
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_EQ(a->navigationController(), stack);
    EXPECT_EQ(stack->topViewController(), b);
}

TEST_F(NavigationTest, PushAndPopSendTheAppearanceCallsInOrder)
{
    auto second = screen("second", log);
    navigation->pushViewController(second, false);
    // The new top screen loads first, then both will calls run, then both did calls, the leaving
    // screen ahead of the arriving one in each pair.
    EXPECT_THAT(*log, ElementsAre("second:viewDidLoad", "root:viewWillDisappear", "second:viewWillAppear",
                                  "root:viewDidDisappear", "second:viewDidAppear"));
    EXPECT_EQ(second->navigationController(), navigation);
    EXPECT_EQ(second->parentViewController(), navigation);
    EXPECT_FALSE(root->viewIfLoaded()->window());
    EXPECT_EQ(second->view()->window(), window.get());

    log->clear();
    EXPECT_EQ(navigation->popViewControllerAnimated(false), second);
    EXPECT_THAT(*log, ElementsAre("second:viewWillDisappear", "root:viewWillAppear", "second:viewDidDisappear",
                                  "root:viewDidAppear"));
    EXPECT_EQ(second->navigationController(), nullptr);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    // With one screen left the pop returns null and takes nothing off.
    EXPECT_EQ(navigation->popViewControllerAnimated(false), nullptr) << "the root stays";
}

TEST_F(NavigationTest, AnAnimatedPushSendsTheDidCallsWhenTheClockPassesTheTransition)
{
    auto second = screen("second", log);
    navigation->pushViewController(second, true);
    EXPECT_THAT(*log, ElementsAre("second:viewDidLoad", "root:viewWillDisappear+", "second:viewWillAppear+"));
    EXPECT_TRUE(navigation->isTransitioning());
    EXPECT_EQ(navigation->topViewController(), second) << "the stack changes at once";

    // Two steps bracket the transition: after 0.2 s there are still just the three entries made by
    // the push, after 0.4 s the did calls have been added.
    clock->advance(0.2);
    EXPECT_EQ(log->size(), 3u);
    clock->advance(0.2);
    EXPECT_THAT(*log, ElementsAre("second:viewDidLoad", "root:viewWillDisappear+", "second:viewWillAppear+",
                                  "root:viewDidDisappear+", "second:viewDidAppear+"));
    EXPECT_FALSE(navigation->isTransitioning());
}

TEST_F(NavigationTest, APushDuringATransitionFinishesTheFirstOne)
{
    auto second = screen("second", log);
    auto third = screen("third", log);
    navigation->pushViewController(second, true);
    // The clock has not moved since the first push, so that transition is still open here. Its two
    // did calls must come before the third screen is even loaded, or a screen would get
    // viewWillDisappear without ever having had viewDidAppear.
    navigation->pushViewController(third, true);
    clock->advance(1);
    EXPECT_THAT(*log, ElementsAre("second:viewDidLoad", "root:viewWillDisappear+", "second:viewWillAppear+",
                                  "root:viewDidDisappear+", "second:viewDidAppear+", "third:viewDidLoad",
                                  "second:viewWillDisappear+", "third:viewWillAppear+", "second:viewDidDisappear+",
                                  "third:viewDidAppear+"));
}

TEST_F(NavigationTest, PopToAControllerTakesOffTheScreensAboveItAndOnlyTheTopOneDisappears)
{
    auto a = screen("a", log);
    auto b = screen("b", log);
    auto c = screen("c", log);
    // Only c, the top screen, comes on show; a and b are put on the stack unloaded. That is why
    // popping to a below logs a:viewDidLoad, and why b, which never appeared, logs nothing when it
    // is taken off.
    navigation->setViewControllers({root, a, b, c});
    log->clear();

    auto popped = navigation->popToViewController(a, false);
    // The popped screens come back in stack order, lowest first: from {root, a, b, c}, popping to
    // a returns {b, c}.
    EXPECT_THAT(popped, ElementsAre(b, c));
    EXPECT_THAT(*log, ElementsAre("a:viewDidLoad", "c:viewWillDisappear", "a:viewWillAppear", "c:viewDidDisappear",
                                  "a:viewDidAppear"));
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_THAT(navigation->popToViewController(c, false), IsEmpty()) << "not on the stack any more";

    log->clear();
    EXPECT_THAT(navigation->popToRootViewControllerAnimated(false), ElementsAre(a));
    EXPECT_THAT(*log,
                ElementsAre("a:viewWillDisappear", "root:viewWillAppear", "a:viewDidDisappear", "root:viewDidAppear"));
}

TEST_F(NavigationTest, PushingAScreenThatIsAlreadyOnAStackIsRefusedAsAProgrammerError)
{
    // Has to exist before the first refused push so that both are counted: one for a screen on
    // this same stack, one for a screen on another.
    CaughtProgrammerErrors caught;
    navigation->pushViewController(root, false);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    auto other = UINavigationController::initWithRootViewController(screen("other", log));
    navigation->pushViewController(other->topViewController(), false);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(caught.count(), 2u);
}

TEST_F(NavigationTest, TheBarShowsTheTitleAndABackButtonWithThePreviousTitle)
{
    auto bar = navigation->navigationBar();
    // Frames and titles are read after a layout pass, since the bar may not have been laid out
    // yet.
    window->layoutIfNeeded();
    EXPECT_EQ(bar->titleLabel()->text(), "root");
    EXPECT_EQ(bar->backButton(), nullptr);
    EXPECT_EQ(bar->frame(), CGRectMake(0, 20, 375, 44));

    auto second = screen("second", log);
    navigation->pushViewController(second, false);
    window->layoutIfNeeded();
    EXPECT_EQ(bar->titleLabel()->text(), "second");
    ASSERT_NE(bar->backButton(), nullptr);
    EXPECT_EQ(bar->backButton()->titleForState(UIControlStateNormal), "root");
    // The title stays centred on the bar.
    EXPECT_NEAR(CGRectGetMidX(bar->titleLabel()->frame()), 187.5, 1);

    // A back item of the previous screen gives the button its title.
    root->navigationItem()->setBackBarButtonItem(
        UIBarButtonItem::initWithTitle("返回首页", UIBarButtonItemStyle::Plain));
    // Read with no new push and no layout call in between, so the bar has to follow a change to
    // the item of the screen beneath while another screen is on top.
    EXPECT_EQ(bar->backButton()->titleForState(UIControlStateNormal), "返回首页");

    EXPECT_TRUE(UITouchSimulator::tap(bar->backButton()));
    // The tap pops with animation, so the stack is already back at the root, while the root's
    // viewDidAppear+ needs the clock to advance.
    EXPECT_EQ(navigation->topViewController(), root);
    clock->advance(1);
    EXPECT_EQ(log->back(), "root:viewDidAppear+");
}

TEST_F(NavigationTest, ALeftItemReplacesTheBackButtonAndItemsRunTheirActions)
{
    auto second = screen("second", log);
    int backTaps = 0;
    int doneTaps = 0;
    auto backButton = UIButton::create(CGRectMake(0, 0, 47, 17));
    backButton->addTarget([&](UIControl*) { ++backTaps; }, UIControlEventTouchUpInside);
    second->navigationItem()->setLeftBarButtonItem(UIBarButtonItem::initWithCustomView(backButton));
    auto done = UIBarButtonItem::initWithBarButtonSystemItem(UIBarButtonSystemItem::Done,
                                                             [&](UIBarButtonItem*) { ++doneTaps; });
    second->navigationItem()->setRightBarButtonItem(done);
    navigation->pushViewController(second, false);
    window->layoutIfNeeded();

    auto bar = navigation->navigationBar();
    EXPECT_EQ(bar->backButton(), nullptr);
    EXPECT_EQ(backButton->superview(), bar.get());
    // The 17 point high view in the 44 point bar would centre at (44 - 17) / 2 = 13.5; the
    // expected y is the whole point 13.
    EXPECT_EQ(backButton->frame(), CGRectMake(16, 13, 47, 17)) << "custom views keep their size, centred in the bar";
    EXPECT_TRUE(UITouchSimulator::tap(backButton));
    EXPECT_EQ(backTaps, 1);

    auto doneView = bar->viewForItem(done.get());
    ASSERT_NE(doneView, nullptr);
    EXPECT_NEAR(CGRectGetMaxX(doneView->frame()), 375 - 16, 0.5);
    EXPECT_TRUE(UITouchSimulator::tap(doneView));
    EXPECT_EQ(doneTaps, 1);

    // Items changed after the push show at once.
    auto add = UIBarButtonItem::initWithBarButtonSystemItem(UIBarButtonSystemItem::Add);
    second->navigationItem()->setRightBarButtonItem(add);
    EXPECT_NE(bar->viewForItem(add.get()), nullptr);
    // The local pointer still owns the replaced item, so its address is valid to look up; an item
    // no longer on the bar gives null.
    EXPECT_EQ(bar->viewForItem(done.get()), nullptr);
}

TEST_F(NavigationTest, ContentSitsBelowAnOpaqueBarAndUnderATranslucentOne)
{
    auto bar = navigation->navigationBar();
    window->layoutIfNeeded();
    EXPECT_EQ(root->view()->frame(), CGRectMake(0, 0, 375, 667)) << "translucent by default";

    bar->setTranslucent(false);
    window->layoutIfNeeded();
    // The bar starts at 20 and is 44 high, so content starts at 64 and keeps 667 - 64 = 603.
    EXPECT_EQ(root->view()->frame(), CGRectMake(0, 64, 375, 603));

    bar->setTranslucent(true);
    // The bar is translucent again, so only the screen's refusal to extend under it can move the
    // content down to 64.
    root->setEdgesForExtendedLayout(UIRectEdgeNone);
    window->layoutIfNeeded();
    EXPECT_EQ(root->view()->frame(), CGRectMake(0, 64, 375, 603));

    navigation->setNavigationBarHidden(true, true);
    EXPECT_TRUE(bar->isHidden());
    // The edges are still set to none, yet the content starts at 0: with the bar hidden nothing is
    // kept free, not even the top 20 points. The frame is final at once, without the clock moving.
    EXPECT_EQ(root->view()->frame(), CGRectMake(0, 0, 375, 667));
    EXPECT_FALSE(UIView::animationLog().empty()) << "the animated hide is recorded";
}

TEST_F(NavigationTest, ARightwardSwipeFromTheLeftEdgeOfAPushedScreenPops)
{
    auto second = screen("second", log);
    navigation->pushViewController(second, false);
    log->clear();

    // A drag that starts inside the screen belongs to what lies under it (a row's swipe, a slider).
    UITouchSimulator::swipe(*window, {120, 300}, {330, 310});
    // Starting 25 points in is already too far from the edge, while the swipe from 10 below pops.
    UITouchSimulator::swipe(*window, {25, 300}, {330, 310});
    EXPECT_EQ(navigation->topViewController(), second);
    EXPECT_TRUE(log->empty());

    UITouchSimulator::swipe(*window, {10, 300}, {330, 310});
    EXPECT_EQ(navigation->topViewController(), root);
    clock->advance(1);
    EXPECT_THAT(*log, ElementsAre("second:viewWillDisappear+", "root:viewWillAppear+", "second:viewDidDisappear+",
                                  "root:viewDidAppear+"));

    // On the root there is nothing to go back to; a leftward or short drag does nothing either.
    UITouchSimulator::swipe(*window, {5, 300}, {330, 300});
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    // The same screen can be pushed again because the pop took it off the stack; a screen still on
    // one would be refused.
    navigation->pushViewController(second, false);
    UITouchSimulator::swipe(*window, {15, 300}, {0, 300});
    UITouchSimulator::drag(*window, {5, 300}, {35, 300}, 30);
    EXPECT_EQ(navigation->topViewController(), second);
}

TEST_F(NavigationTest, TheBackSwipeTakesTheTouchFromAButtonItStartsOn)
{
    auto second = screen("second", log);
    int taps = 0;
    auto button = UIButton::create(CGRectMake(0, 250, 200, 100));
    // Registered for all touch events, so the count shows exactly what reached the button: moves
    // passed on during the swipe would push it above two.
    button->addTarget([&](UIControl*) { ++taps; }, UIControlEventAllTouchEvents);
    second->view()->addSubview(button);
    navigation->pushViewController(second, false);

    UITouchSimulator::swipe(*window, {8, 300}, {330, 300});
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_EQ(taps, 2) << "touch down, then cancel: no touch-up";
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(NavigationTest, TheEdgeGesturePopsAndKeepsItsStackSafeWithoutADelegate)
{
    auto edge = navigation->interactivePopGestureRecognizer();
    EXPECT_NE(edge->delegate(), nullptr);
    EXPECT_EQ(edge->edges(), UIRectEdgeLeft);

    // A screen clears the delegate (as the base screen does); on the root nothing happens.
    edge->setDelegate({});
    UITouchSimulator::swipe(*window, {5, 300}, {250, 300});
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    auto second = screen("second", log);
    navigation->pushViewController(second, false);
    UITouchSimulator::swipe(*window, {5, 300}, {250, 300});
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(NavigationTest, FreeMemoryIsHandedBackOnceAfterScreensAreLeftAndTheLoopIsQuiet)
{
    // The count runs on across tests, so the checks compare with its value at the start.
    const uint64_t before = MemoryRelease::passes();
    navigation->pushViewController(screen("a", log), false);
    navigation->pushViewController(screen("b", log), false);
    advance(5);
    EXPECT_EQ(MemoryRelease::passes(), before) << "nothing was left";

    // Two screens left in quick succession: one pass, a quiet moment after the second.
    navigation->popViewControllerAnimated(false);
    advance(MemoryRelease::kQuietSeconds / 2);
    navigation->popViewControllerAnimated(false);
    EXPECT_EQ(MemoryRelease::passes(), before);
    // This is 1.4 quiet periods after the first pop but 0.9 after the second. Still no pass means
    // the second pop restarted the wait; the next step takes it to 1.1.
    advance(MemoryRelease::kQuietSeconds * 0.9);
    EXPECT_EQ(MemoryRelease::passes(), before);
    advance(MemoryRelease::kQuietSeconds * 0.2);
    // The pass may finish a little after the clock reaches its time, so the count is waited for
    // rather than read once.
    EXPECT_TRUE(waitFor([&] { return MemoryRelease::passes() == before + 1; })) << "no pass after the quiet moment";
    advance(5);
    settle();
    // More time without another screen being left must not bring a second pass.
    EXPECT_EQ(MemoryRelease::passes(), before + 1);

    // A presented screen dismissed counts as left too.
    root->presentViewController(screen("modal", log), false);
    advance(5);
    root->dismissViewControllerAnimated(false);
    advance(MemoryRelease::kQuietSeconds);
    EXPECT_TRUE(waitFor([&] { return MemoryRelease::passes() == before + 2; }));
}

} // namespace

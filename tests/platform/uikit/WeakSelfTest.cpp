/*
 * Checks callbacks that hold their target weakly: a member function is wired to a button or a
 * std::function, runs while the object lives, and does nothing once it is gone. The screen owns
 * its button and the button owns the action, so a strong reference in the action would close a
 * cycle and keep the screen alive for ever. The object must be owned by a shared pointer before a
 * weak one can be taken from it.
 */
#include "ScreenTest.h"

#include "NSLog.h"
#include "UINavigationController.h"
#include "WeakSelf.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A screen with one button wired to a member function in one line.
class CountingController : public UIViewController {
public:
    void viewDidLoad() override
    {
        button = UIButton::create(CGRectMake(20, 100, 120, 44));
        button->setTitle("计数", UIControlStateNormal);
        // Both actions answer the same event, so one tap runs both. `count` takes no argument and
        // the sender is dropped; `countFrom` receives it as a UIButton.
        button->addTarget(weakAction(this, &CountingController::count), UIControlEventTouchUpInside);
        button->addTarget(weakAction(this, &CountingController::countFrom), UIControlEventTouchUpInside);
        view()->addSubview(button);
    }
    void count() { ++taps; }
    // Counts only when the sender is this very button, so a wrong or null pointer leaves the
    // number at 0.
    void countFrom(UIButton* sender) { senders += sender == button.get() ? 1 : 0; }

    std::shared_ptr<UIButton> button;
    int taps = 0;
    int senders = 0;
};

class WeakSelfTest : public ScreenTest {};

TEST_F(WeakSelfTest, ActionReachesTheMethodWithTheTypedSender)
{
    auto screen = std::make_shared<CountingController>();
    show(screen);
    EXPECT_TRUE(tap("计数"));
    EXPECT_EQ(screen->taps, 1);
    EXPECT_EQ(screen->senders, 1);
}

TEST_F(WeakSelfTest, BoundValuesComeBeforeTheCallbacksArguments)
{
    // Not a view controller: shared ownership of the object is enough for the binding to work.
    struct Recorder : std::enable_shared_from_this<Recorder> {
        std::vector<std::string> calls;
        void one(const std::string& tab) { calls.push_back(tab); }
        void two(const std::string& tab, int index) { calls.push_back(tab + std::to_string(index)); }
    };
    auto recorder = std::make_shared<Recorder>();
    std::function<void()> plain = weakAction(recorder.get(), &Recorder::one, "a");
    std::function<void(int)> extra = weakAction(recorder.get(), &Recorder::one, std::string("b"));
    std::function<void(int)> passed = weakAction(recorder.get(), &Recorder::two, "c");
    plain();
    extra(7); // the method takes only the bound value, so the callback's argument is dropped
    passed(3);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"a", "b", "c3"}));
    recorder.reset();
    plain(); // gone: nothing is called, nothing crashes
}

TEST_F(WeakSelfTest, ActionIsDroppedOnceTheObjectIsGone)
{
    auto screen = std::make_shared<CountingController>();
    // Asking for the view loads it and runs viewDidLoad, which creates the button; before that
    // `button` is null.
    screen->view();
    // This copy keeps the button alive after the screen is gone, so its actions can still be fired
    // below.
    auto button = screen->button;
    std::weak_ptr<CountingController> weak = weakSelf(screen.get());
    screen.reset();
    EXPECT_TRUE(weak.expired()); // the button's action did not keep its screen alive
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
}

TEST_F(WeakSelfTest, WeakSelfWithoutAnOwnerIsAProgrammerError)
{
    // Has to exist before the call that reports, so that the error is collected here for the
    // checks below.
    CaughtProgrammerErrors caught;
    // Lives on the stack with no shared pointer owning it, so there is nothing to take a weak
    // reference from and the result is already expired.
    CountingController unowned;
    EXPECT_TRUE(weakSelf(&unowned).expired());
    ASSERT_EQ(caught.count(), 1u);
    EXPECT_NE(caught.messages[0].find("shared owner"), std::string::npos);
}

} // namespace

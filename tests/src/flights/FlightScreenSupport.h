#pragma once

#include "FlightTestSupport.h"
#include "ScreenTest.h"

#include "UINavigationController.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "app/AppScreens.h"

#include <memory>
#include <string>

// Screen tests of the air-ticket road: the sandbox with today fixed on the manual clock's day, an
// empty cache, and the screen at the root of a navigation stack.
class FlightScreenTest : public WithSandbox<ScreenTest> {
protected:
    void SetUp() override
    {
        WithSandbox::SetUp();
        AppScreens::registerAll();
        startSandbox(kFlightTestNow);
        FlightCaches::cache().removeAllObjects();
    }
    void TearDown() override
    {
        if (window)
            window->setRootViewController(nullptr);
        navigation.reset();
        FlightCaches::cache().removeAllObjects();
        WithSandbox::TearDown();
    }

    void showInNavigation(const std::shared_ptr<UIViewController>& screen)
    {
        navigation = UINavigationController::initWithRootViewController(screen);
        show(navigation);
    }
    template <class T> std::shared_ptr<T> top() const
    {
        return std::dynamic_pointer_cast<T>(navigation->topViewController());
    }
    // Lets pushes, pops and slides finish.
    void finishTransitions() { advance(0.6); }
    // Turns the loop until `count` requests reached `path`, then lets their answers arrive.
    void awaitRequests(const std::string& path, size_t count)
    {
        ASSERT_TRUE(waitForRequests(path, count)) << path;
        ASSERT_TRUE(waitFor([this] {
            clock->advance(0);
            return true;
        }));
    }
    // Runs the loop until `condition` holds, laying the window out.
    void until(const std::function<bool()>& condition)
    {
        ASSERT_TRUE(waitFor([&] {
            clock->advance(0);
            return condition();
        }));
        settle();
    }

    std::shared_ptr<UITableViewCell> cellAt(UITableView& table, long row, long section = 0)
    {
        window->layoutIfNeeded();
        return table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, section));
    }

    std::shared_ptr<UINavigationController> navigation;
};

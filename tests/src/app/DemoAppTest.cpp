/*
 * Launches the demo application for each test and drives it by simulated taps and typing, then
 * checks the controllers and buttons that result. The fixture launches through the shared
 * UIApplication and takes the window from the delegate after the launch. Tests reach a screen
 * through the tab bar controller and find its buttons by title. They move the test clock on after
 * a push, a pop or a presentation before reading its outcome.
 */
#include "PlatformTest.h"

#include "UIApplication.h"
#include "UIButton.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITabBar.h"
#include "UITabBarController.h"
#include "UITabBarItem.h"
#include "UITextField.h"
#include "UITouchSimulator.h"
#include "UIWindow.h"
#include "app/DemoAppDelegate.h"
#include "app/DemoViewController.h"

namespace {

class DemoAppTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        delegate = std::make_shared<DemoAppDelegate>();
        UIApplication::sharedApplication().launchWithDelegate(delegate);
        window = delegate->window();
        window->layoutIfNeeded();
    }
    // Undoes the set-up in reverse order: touches first, then the application, and the platform
    // last.
    void TearDown() override
    {
        UITouchSimulator::reset();
        UIApplication::sharedApplication().reset();
        PlatformTest::TearDown();
    }

    // The button of the shown screen whose title is `title`.
    std::shared_ptr<UIButton> buttonTitled(UIView& root, const std::string& title)
    {
        for (const auto& view : root.subviews()) {
            // The search is depth-first: a view is tested before its own subviews, and a button
            // with another title is still searched inside. `root` itself is not tested, and the
            // first match wins if two buttons share a title.
            if (auto button = std::dynamic_pointer_cast<UIButton>(view);
                button && button->titleForState(UIControlStateNormal) == title)
                return button;
            if (auto found = buttonTitled(*view, title))
                return found;
        }
        return nullptr;
    }

    std::shared_ptr<DemoAppDelegate> delegate;
    std::shared_ptr<UIWindow> window;
};

TEST_F(DemoAppTest, FiveTabsOfNavigationStacks)
{
    const auto& tabs = delegate->tabBarController();
    // Asserted, since the loop below indexes five entries.
    ASSERT_EQ(tabs->viewControllers().size(), 5u);
    const char* titles[] = {"首页", "保障", "商城", "消息", "个人中心"};
    for (size_t i = 0; i < 5; ++i) {
        auto stack = std::dynamic_pointer_cast<UINavigationController>(tabs->viewControllers()[i]);
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->tabBarItem()->title(), titles[i]);
        EXPECT_EQ(stack->topViewController()->title(), titles[i]);
    }
    EXPECT_EQ(window, UIApplication::sharedApplication().keyWindow());
}

TEST_F(DemoAppTest, TheButtonPushesAScreenThatHidesTheTabBarAndTheBackButtonReturns)
{
    const auto& tabs = delegate->tabBarController();
    EXPECT_TRUE(UITouchSimulator::tap(tabs->tabBar()->buttonAtIndex(1)));
    auto stack = std::static_pointer_cast<UINavigationController>(tabs->selectedViewController());
    auto root = stack->topViewController();
    EXPECT_TRUE(UITouchSimulator::tap(buttonTitled(*root->view(), "打开下一页")));
    // Gives the push time to finish before the stack and the tab bar are read.
    clock->advance(1);
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    auto back = stack->navigationBar()->backButton();
    ASSERT_NE(back, nullptr);
    // The back button carries the title of the screen beneath, here the root of the tab at index
    // 1.
    EXPECT_EQ(back->titleForState(UIControlStateNormal), "保障");
    EXPECT_TRUE(UITouchSimulator::tap(back));
    clock->advance(1);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

TEST_F(DemoAppTest, TheAlertButtonAsksAndTheAnswerShows)
{
    auto root = std::static_pointer_cast<DemoViewController>(
        std::static_pointer_cast<UINavigationController>(delegate->tabBarController()->selectedViewController())
            ->topViewController());
    EXPECT_TRUE(UITouchSimulator::typeText(root->cityField(), "北京"));
    EXPECT_TRUE(UITouchSimulator::tap(buttonTitled(*root->view(), "显示提示框")));
    clock->advance(1);
    auto alertView = root->presentedViewController();
    ASSERT_NE(alertView, nullptr);
    EXPECT_TRUE(UITouchSimulator::tap(buttonTitled(*alertView->view(), "确定")));
    // Read without moving the clock on, so the tap on the answer must itself clear the presented
    // controller.
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_NE(buttonTitled(*root->view(), "打开下一页"), nullptr);
}

} // namespace

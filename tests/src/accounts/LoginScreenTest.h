#pragma once

#include "SandboxFixture.h"
#include "ScreenTest.h"

#include "NSRunLoop.h"
#include "PushKit.h"
#include "SocialShareKit.h"
#include "UINavigationController.h"
#include "app/AppScreens.h"

#include <memory>
#include <string>

// Screens of the sign-in flow against the sandbox in the process, with fresh kits and nobody signed in.
class LoginScreenTest : public WithSandbox<ScreenTest> {
protected:
    void SetUp() override
    {
        WithSandbox::SetUp();
        AppScreens::registerAll();
        SocialShareKit::sharedManager().reset();
        PushKit::shared().reset();
        startSandbox();
    }
    void TearDown() override
    {
        SocialShareKit::sharedManager().reset();
        PushKit::shared().reset();
        WithSandbox::TearDown();
    }

    // Presents `screen` modally in a navigation controller over a plain root screen.
    std::shared_ptr<UINavigationController> present(const std::shared_ptr<UIViewController>& screen)
    {
        root = UIViewController::create();
        show(root);
        auto navigation = UINavigationController::initWithRootViewController(screen);
        root->presentViewController(navigation, false);
        settle();
        return navigation;
    }

    // Turns the main loop (network replies) until the condition holds.
    bool waitFor(const std::function<bool()>& condition, double limit = 10.0)
    {
        const bool met = NSRunLoop::mainRunLoop().runUntil(condition, limit);
        settle();
        return met;
    }

    std::shared_ptr<UIViewController> root;
};

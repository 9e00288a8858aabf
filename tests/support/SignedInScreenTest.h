#pragma once

#include "SandboxFixture.h"
#include "ScreenTest.h"
#include "TestDay.h"

#include "UINavigationController.h"
#include "app/AppScreens.h"
#include "common/AccountManager.h"
#include "common/TouristModel.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

// A screen test of a signed-in user's screens: the sandbox in the process (its "today" on the manual
// clock's moment), every screen route bound, a stored profile the test chooses, and the screen in a
// navigation stack.
class SignedInScreenTest : public WithSandbox<ScreenTest> {
protected:
    void SetUp() override
    {
        WithSandbox::SetUp();
        AppScreens::registerAll();
        clock->setNow(testDay());
        startSandbox(clock->now());
    }
    void TearDown() override
    {
        if (window)
            window->setRootViewController(nullptr);
        navigation.reset();
        WithSandbox::TearDown();
    }

    // Stores the profile of a user (its id and role, and any further fields), a session of the
    // sandbox for the user as a sign-in gives it, and, when asked, the login flag.
    void storeProfile(const std::string& userId, const std::string& role, nlohmann::json fields = {},
                      bool signedIn = false)
    {
        nlohmann::json record = {{"id", userId}, {"role", role}, {"status", "1"}};
        if (fields.is_object())
            record.update(fields);
        auto profile = TouristModel::modelWithJSON(record);
        ASSERT_TRUE(profile);
        const std::string session =
            sandbox->withState([&](SandboxState& state) { return state.store<SandboxSessions>().open(userId); });
        ASSERT_TRUE(AccountManager::saveLoginUser(*profile, AccountManager::Session{userId, session}));
        if (signedIn)
            AccountManager::saveLoginStatus(true);
    }

    void showInNavigation(const std::shared_ptr<UIViewController>& screen)
    {
        navigation = UINavigationController::initWithRootViewController(screen);
        show(navigation);
    }

    template <class T> std::shared_ptr<T> topScreen() const
    {
        return std::dynamic_pointer_cast<T>(navigation->topViewController());
    }
    template <class T> std::shared_ptr<T> waitForTop()
    {
        waitFor([&] { return topScreen<T>() != nullptr; });
        settle();
        return topScreen<T>();
    }

    std::shared_ptr<UINavigationController> navigation;
};

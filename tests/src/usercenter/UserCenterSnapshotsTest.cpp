// Renders the User centre (signed out and as a tour guide), settings, feedback, about and the
// disclosure page at 375 x 667 and 320 x 568 into $TRAVONIX_SNAPSHOT_DIR (skipped when unset).
#include "SandboxFixture.h"
#include "ScreenTest.h"
#include "TestDay.h"

#include "UINavigationController.h"
#include "app/AppScreens.h"
#include "usercenter/AboutUsViewController.h"
#include "usercenter/FeedBackViewController.h"
#include "usercenter/SettingViewController.h"
#include "usercenter/UndisclosedInfoViewController.h"
#include "usercenter/UserCenterViewController.h"

#include <cstdlib>

namespace {

class UserCenterSnapshotsTest : public WithSandbox<ScreenTest>, public ::testing::WithParamInterface<CGSize> {
protected:
    void SetUp() override
    {
        WithSandbox::SetUp();
        if (!std::getenv("TRAVONIX_SNAPSHOT_DIR"))
            GTEST_SKIP() << "set TRAVONIX_SNAPSHOT_DIR to write the pictures";
        AppScreens::registerAll();
        clock->setNow(testDay());
        startSandbox(clock->now());
        useScreenSize(GetParam());
    }
    void TearDown() override
    {
        if (window)
            window->setRootViewController(nullptr);
        WithSandbox::TearDown();
    }
    void write(const std::shared_ptr<UIViewController>& screen, const std::string& name)
    {
        show(UINavigationController::initWithRootViewController(screen));
        waitFor([] { return false; }, 0.6);
        advance(2.5);
        snapshotIfAsked("usercenter-" + name);
    }
};

TEST_P(UserCenterSnapshotsTest, EveryScreen)
{
    write(UserCenterViewController::create(), "signed-out");
    write(SettingViewController::create(), "settings-signed-out");
    auto profile = TouristModel::modelWithJSON(
        {{"id", "2"}, {"role", "2"}, {"nickname", "导游李娜"}, {"balance", "58.50"}, {"happinessIndex", "80"}});
    ASSERT_TRUE(AccountManager::saveLoginUser(*profile));
    AccountManager::saveLoginStatus(true);
    write(UserCenterViewController::create(), "guide");
    write(SettingViewController::create(), "settings");
    // Feedback is reached from the settings, which leave the bar blue.
    show(UINavigationController::initWithRootViewController(SettingViewController::create()));
    advance(0.5);
    std::dynamic_pointer_cast<UINavigationController>(window->rootViewController())
        ->pushViewController(FeedBackViewController::create(), false);
    advance(2.5);
    snapshotIfAsked("usercenter-feedback");
    write(AboutUsViewController::create(), "about");
    write(UndisclosedInfoViewController::create(), "disclosure");
}

INSTANTIATE_TEST_SUITE_P(Sizes, UserCenterSnapshotsTest, ::testing::Values(CGSizeMake(375, 667), CGSizeMake(320, 568)));

} // namespace

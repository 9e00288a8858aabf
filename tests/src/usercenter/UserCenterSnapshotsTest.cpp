// The User centre (signed out and as a tour guide), settings, feedback, about and the disclosure
// page at 375 x 667 and 320 x 568: each shows its title and rows, and no text runs off the screen or
// is cut short. The pictures are written when asked.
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

#include <string>
#include <vector>

namespace {

class UserCenterSnapshotsTest : public WithSandbox<ScreenTest>, public ::testing::WithParamInterface<CGSize> {
protected:
    void SetUp() override
    {
        WithSandbox::SetUp();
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
    void write(const std::shared_ptr<UIViewController>& screen, const std::string& name,
               const std::vector<std::string>& texts)
    {
        show(UINavigationController::initWithRootViewController(screen));
        letRepliesArrive();
        advance(2.5);
        snapshotIfAsked("usercenter-" + name);
        EXPECT_TRUE(showsTextsThatFit(texts)) << name;
    }
};

TEST_P(UserCenterSnapshotsTest, EveryScreen)
{
    const std::vector<std::string> centre = {"登录/注册", "我的钱包",     "余额",     "积分",
                                             "个人资料",  "我的订单",     "我的收藏", "常用信息",
                                             "客服电话",  "400-820-3366", "设置"};
    const std::vector<std::string> settings = {"设置",     "当前版本", "v 1.0.0", "清除缓存",
                                               "意见反馈", "关于我们", "披露信息"};
    write(UserCenterViewController::create(), "signed-out", centre);
    write(SettingViewController::create(), "settings-signed-out", settings);
    auto profile = TouristModel::modelWithJSON(
        {{"id", "2"}, {"role", "2"}, {"nickname", "导游李娜"}, {"balance", "58.50"}, {"happinessIndex", "80"}});
    // With a session of the sandbox, as a sign-in leaves it: without one the centre's first reply
    // signs the guide out.
    const std::string session =
        sandbox->withState([](SandboxState& state) { return state.store<SandboxSessions>().open("2"); });
    ASSERT_TRUE(AccountManager::saveLoginUser(*profile, AccountManager::Session{"2", session}));
    AccountManager::saveLoginStatus(true);
    write(UserCenterViewController::create(), "guide",
          {"导游李娜", "我的钱包", "余额", "积分", "金元宝", "我的订单", "我的收藏", "常用信息"});
    EXPECT_FALSE(showsTextsThatFit({"登录/注册"})) << "the guide's centre, not the signed-out one";
    write(SettingViewController::create(), "settings", settings);
    // Feedback is reached from the settings, which leave the bar blue.
    show(UINavigationController::initWithRootViewController(SettingViewController::create()));
    advance(0.5);
    std::dynamic_pointer_cast<UINavigationController>(window->rootViewController())
        ->pushViewController(FeedBackViewController::create(), false);
    advance(2.5);
    snapshotIfAsked("usercenter-feedback");
    EXPECT_TRUE(showsTextsThatFit({"意见反馈", "提交", "0/200"})) << "feedback";
    write(AboutUsViewController::create(), "about", {"关于我们", "途安保险经纪有限公司"});
    write(UndisclosedInfoViewController::create(), "disclosure", {"披露信息"});
}

INSTANTIATE_TEST_SUITE_P(Sizes, UserCenterSnapshotsTest, ::testing::Values(CGSizeMake(375, 667), CGSizeMake(320, 568)));

} // namespace

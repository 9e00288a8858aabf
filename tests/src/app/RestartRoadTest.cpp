// The application closed and started again on the same home, its server in the process as the run
// command starts it: the person is still signed in, with the nickname they chose and their orders.
#include "ComposedAppTest.h"

#include "CatalogueStore.h"
#include "NSFileManager.h"
#include "OrderStore.h"
#include "SandboxServerModule.h"
#include "SandboxText.h"
#include "UIButton.h"
#include "usercenter/PersonalUserInfoViewController.h"

#include <filesystem>
#include <string>

namespace {

class RestartRoadTest : public ComposedAppTest {
protected:
    RestartRoadTest() { storeFolder = SandboxServerModule::storeFolder(NSFileManager::homeDirectory()); }
    void SetUp() override
    {
        std::filesystem::remove_all(storeFolder);
        ComposedAppTest::SetUp();
    }
    void TearDown() override
    {
        ComposedAppTest::TearDown();
        sandbox.reset();
        std::filesystem::remove_all(storeFolder);
    }

    // Closes the application and its server, then starts both again on the same home.
    void restartApplication()
    {
        window->setRootViewController(nullptr);
        sandbox->stop();
        sandbox.reset();
        startSandbox();
        launch();
    }

    // Renames the signed-in person on the profile screen, from the User centre.
    void renameByTaps(const std::string& nickname)
    {
        auto field = clearedNicknameField();
        ASSERT_TRUE(field);
        ASSERT_TRUE(tap(field));
        ASSERT_TRUE(type(field, nickname));
        ASSERT_TRUE(tap("确定"));
        ASSERT_TRUE(waitFor([&] {
            settle();
            return isA<PersonalUserInfoViewController>(top());
        }));
        backToRoot();
    }
};

TEST_F(RestartRoadTest, APersonIsStillSignedInWithTheirNicknameAndOrdersAfterARestart)
{
    signInByTaps("个人用户", "请输入手机号码", "13800138001");
    renameByTaps("重启也在的小王");
    // An order of theirs, new on the server.
    const std::string policyNo = "TRESTART1";
    sandbox->withState([&](SandboxState& state) {
        const auto* product = state.store<CatalogueStore>().productOfPlan("11");
        ASSERT_TRUE(product);
        state.store<OrderStore>().add({{"policyNo", policyNo},
                                       {"userId", "1"},
                                       {"productId", sandboxText(*product, "id")},
                                       {"productPlanId", "11"},
                                       {"policyUserIdJson", "[\"301\"]"},
                                       {"price", "19.74"},
                                       {"startDate", state.clock().date(1) + " 00:00:00"},
                                       {"endDate", state.clock().date(7) + " 23:59:59"}});
    });

    restartApplication();
    selectTab(kUserCentreTab);
    ASSERT_TRUE(waitFor([&] {
        settle();
        auto centre = std::dynamic_pointer_cast<UserCenterViewController>(stack()->viewControllers().front());
        return centre && centre->isLogin();
    }));
    // The profile the server answers after the restart.
    ASSERT_TRUE(tapMenuRow("个人资料"));
    EXPECT_TRUE(waitFor([&] {
        settle();
        return showsText("重启也在的小王");
    }));
    EXPECT_FALSE(showsText("请先登录"));
    backToRoot();
    ASSERT_TRUE(tapOrderKind("保险订单"));
    advance(1);
    ASSERT_TRUE(orders());
    EXPECT_TRUE(waitFor([&] {
        settle();
        return listed(orders()->shownTab(), policyNo);
    })) << "the unpaid order is listed";
    EXPECT_FALSE(showsText("请先登录"));
}

} // namespace

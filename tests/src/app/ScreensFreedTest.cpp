// A screen a person leaves is freed: nothing (its own callbacks, a timer, an observer, a view it
// owns, a request in flight once answered) keeps it alive after it is popped.
#include "ScreensWalk.h"

#include "rewards/MyGoldViewController.h"
#include "rewards/MyTeamViewController.h"

namespace {

class ScreensFreedTest : public ScreensWalk {};

TEST_F(ScreensFreedTest, EveryUserCentreScreenOfATourGuide)
{
    signInByTaps("导游", "请输入手机号码", "13800138002");
    auto reaches = userCentreReaches();
    reaches.push_back({"金元宝", [&] { return tapTile("金元宝"); }, isA<MyGoldViewController>});
    reaches.push_back({"我的团队", [&] { return tapMenuRow("我的团队"); }, isA<MyTeamViewController>});
    expectEachFreed(reaches);
}

TEST_F(ScreensFreedTest, ProductOrderFormPolicyWebPageMallAndMessages)
{
    signInByTaps("个人用户", "请输入手机号码", "13800138001");
    expectEachFreed(beyondUserCentreReaches());
}

} // namespace

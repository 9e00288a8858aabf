// The points, records, wallet, balance, gold and team screens and their overlays at 375 x 667 and
// 320 x 568: each shows the stored amounts and the sandbox's rows, the overlays lie on the screen,
// and no text runs off the screen or is cut short. The pictures are written when asked.
#include "SignedInScreenTest.h"

#include "UIBarButtonItem.h"
#include "UIImageView.h"
#include "UINavigationItem.h"
#include "rewards/ExpenditureRecordViewController.h"
#include "rewards/IntegralRuleView.h"
#include "rewards/IntegralViewController.h"
#include "rewards/MyBalanceViewController.h"
#include "rewards/MyGoldViewController.h"
#include "rewards/MyTeamShareController.h"
#include "rewards/MyTeamViewController.h"
#include "rewards/MyWalletViewController.h"

#include <string>
#include <vector>

namespace {

// Runs the whole tour of reward screens once for each screen size given at the end of the file.
// The write helper shows a screen, waits for its texts, takes the picture and checks the fit.
class RewardSnapshotsTest : public SignedInScreenTest, public ::testing::WithParamInterface<CGSize> {
protected:
    void SetUp() override
    {
        SignedInScreenTest::SetUp();
        useScreenSize(GetParam());
        // These amounts are what the points, wallet and balance screens are expected to show
        // below. The goods, records, gold and team rows come from the sandbox instead.
        storeProfile("2", "2", {{"availableintegral", "1200"}, {"allintegral", "2400"}, {"balance", "58.50"}});
    }
    void write(const std::shared_ptr<UIViewController>& screen, const std::string& name,
               const std::vector<std::string>& texts)
    {
        showInNavigation(screen);
        letRepliesArrive();
        advance(2.5);
        // A busy machine may bring the rows later.
        waitFor([&] { return showsTextsThatFit(texts); });
        settle();
        // The picture is taken before the check, so a screen that fails it still leaves a picture
        // to look at. The result of the wait above is dropped for the same reason: the check after
        // this line reports the failure, with the screen's name.
        snapshotIfAsked("rewards-" + name);
        EXPECT_TRUE(showsTextsThatFit(texts)) << name;
    }
};

TEST_P(RewardSnapshotsTest, EveryScreenAndOverlay)
{
    auto points = IntegralViewController::create();
    write(points, "points",
          {"我的积分", "积分明细", "可用积分", "1200", "总积分：2400", "积分使用规则", "名称：旅行颈枕", "库存：25个",
           "所需积分：300分", "立即兑换"});
    tap(label("积分使用规则"));
    letRepliesArrive();
    snapshotIfAsked("rewards-points-rules");
    auto rules = find<IntegralRuleView>();
    ASSERT_NE(rules, nullptr);
    // The overlay has to lie wholly within the window at both sizes.
    EXPECT_TRUE(ViewRelations::isInside(*rules, *window));
    EXPECT_TRUE(showsTextsThatFit({"积分使用规则"}));
    // The overlay is taken down by hand before the next screen is shown.
    rules->deleteRuleView();

    // The first text of each kind is also the title the screen is created with. The rows are
    // written out, so a change to the sample orders has to be followed here. 01:31:00 is the
    // moment that the record list test shows as 09:31:00 in Asia/Shanghai, eight hours ahead, so
    // these times hold for a device zone of UTC.
    const std::pair<ExpenditureRecordType, std::vector<std::string>> kinds[] = {
        {ExpenditureRecordTypeExpenditure,
         {"支出记录", "2026年11月支出:", "11-12 12:00:00", "-18.41", "2026年10月支出:"}},
        {ExpenditureRecordTypeRefund, {"退款记录", "2026年11月退款:", "11-15 12:00:00", "+18.41", "2026年10月退款:"}},
        {ExpenditureRecordTypePoints, {"积分明细", "2026年11月积分:", "11-20 01:31:00", "+128", "-200"}}};
    for (const auto& [kind, texts] : kinds) {
        auto records = ExpenditureRecordViewController::create({.type = kind, .title = texts.front()});
        // The kind's number goes into the name, which keeps the three pictures apart.
        write(records, "records-" + std::to_string(kind), texts);
    }
    write(MyWalletViewController::create(), "wallet",
          {"我的钱包", "余额", "积分", "¥ 58.50", "1200", "支出记录", "退款记录"});
    write(MyBalanceViewController::create(), "balance", {"我的余额", "现金余额(元)", "58.50"});
    auto gold = MyGoldViewController::create();
    write(gold, "gold",
          {"金元宝", "剩余金元宝", "2500", "冻结中金元宝", "300", "已提出金元宝", "1200.5", "提现", "提现规则",
           "*2000金元宝以上才可以提现"});
    // Opened by a direct call, not a tap. This overlay is found by the name of its image.
    gold->showRuleView();
    settle();
    snapshotIfAsked("rewards-gold-rules");
    auto goldRules = imageView("userCenter_ruleImg");
    ASSERT_NE(goldRules, nullptr);
    EXPECT_TRUE(ViewRelations::isInside(*goldRules, *window));
    gold->hiddenRuleView();
    write(MyTeamViewController::create(), "team",
          {"我的团队", "招募成员", "我的团队成员", "王芳", "导游证号码:D-2201-318456", "陈磊",
           "导游证号码:D-2201-402277"});
    auto share = MyTeamShareController::create();
    write(share, "team-share", {"招募成员", "分享二维码，招募你的团队，会有神奇的事情发生"});
    // The share panel appears on this tap, and its five targets must fit the narrow screen too.
    tap(imageButton("guarantee_detail_share"));
    settle();
    snapshotIfAsked("rewards-team-share-panel");
    EXPECT_TRUE(showsTextsThatFit({"QQ好友", "QQ空间", "微信好友", "朋友圈", "新浪微博"}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, RewardSnapshotsTest, ::testing::Values(CGSizeMake(375, 667), CGSizeMake(320, 568)));

} // namespace

// Renders the points, records, wallet, balance, gold and team screens and their overlays at
// 375 x 667 and 320 x 568 into $TRAVONIX_SNAPSHOT_DIR (skipped when unset).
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

#include <cstdlib>

namespace {

class RewardSnapshotsTest : public SignedInScreenTest, public ::testing::WithParamInterface<CGSize> {
protected:
    void SetUp() override
    {
        SignedInScreenTest::SetUp();
        if (!std::getenv("TRAVONIX_SNAPSHOT_DIR"))
            GTEST_SKIP() << "set TRAVONIX_SNAPSHOT_DIR to write the pictures";
        useScreenSize(GetParam());
        storeProfile("2", "2", {{"availableintegral", "1200"}, {"allintegral", "2400"}, {"balance", "58.50"}});
    }
    void write(const std::shared_ptr<UIViewController>& screen, const std::string& name)
    {
        showInNavigation(screen);
        letRepliesArrive(0.6);
        advance(2.5);
        snapshotIfAsked("rewards-" + name);
    }
};

TEST_P(RewardSnapshotsTest, EveryScreenAndOverlay)
{
    auto points = IntegralViewController::create();
    write(points, "points");
    tap(label("积分使用规则"));
    letRepliesArrive(0.6);
    snapshotIfAsked("rewards-points-rules");
    if (auto overlay = find<IntegralRuleView>())
        overlay->deleteRuleView();

    const std::pair<ExpenditureRecordType, const char*> kinds[] = {{ExpenditureRecordTypeExpenditure, "支出记录"},
                                                                   {ExpenditureRecordTypeRefund, "退款记录"},
                                                                   {ExpenditureRecordTypePoints, "积分明细"}};
    for (const auto& [kind, title] : kinds) {
        auto records = ExpenditureRecordViewController::create({.type = kind, .title = title});
        write(records, "records-" + std::to_string(kind));
    }
    write(MyWalletViewController::create(), "wallet");
    write(MyBalanceViewController::create(), "balance");
    auto gold = MyGoldViewController::create();
    write(gold, "gold");
    gold->showRuleView();
    settle();
    snapshotIfAsked("rewards-gold-rules");
    gold->hiddenRuleView();
    write(MyTeamViewController::create(), "team");
    auto share = MyTeamShareController::create();
    write(share, "team-share");
    tap(imageButton("guarantee_detail_share"));
    settle();
    snapshotIfAsked("rewards-team-share-panel");
}

INSTANTIATE_TEST_SUITE_P(Sizes, RewardSnapshotsTest, ::testing::Values(CGSizeMake(375, 667), CGSizeMake(320, 568)));

} // namespace

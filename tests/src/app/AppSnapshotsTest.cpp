// Writes the first launch's guide pages and the result page at 375 x 667 and 320 x 568 into
// $TRAVONIX_SNAPSHOT_DIR (skipped when unset).
#include "AppTestSupport.h"

#include "NSAttributedString.h"
#include "UIApplication.h"
#include "UINavigationController.h"
#include "app/AppDelegate.h"
#include "catalogue/ExchangeResultViewController.h"

namespace {

class AppSnapshotsTest : public AppScreenTest, public testing::WithParamInterface<CGSize> {
protected:
    void SetUp() override
    {
        AppScreenTest::SetUp();
        // Applied after the base fixture is ready and before a test launches or shows anything.
        useScreenSize(GetParam());
    }
};

TEST_P(AppSnapshotsTest, GuidePages)
{
    SKIP_UNLESS_SNAPSHOTS_ASKED();
    // The same steps as a launch in AppLaunchTest. SetUp removed the stored version, so this
    // counts as a first launch and the guide pages come up.
    window->setRootViewController(nullptr);
    UIApplication::sharedApplication().reset();
    auto delegate = std::make_shared<AppDelegate>();
    UIApplication::sharedApplication().launchWithDelegate(delegate);
    // The delegate made its own window; the drags and pictures below need that one.
    window = delegate->window();
    settle();
    snapshotIfAsked("guide-1");
    const double w = window->bounds().size.width, h = window->bounds().size.height;
    // Drags leftwards at half height, from 335 to 40 on the 375-point screen and from 280 to 40 on
    // the 320-point one. Each drag turns one page, and the second after it lets the page come to
    // rest, so two drags lead from guide-1 to guide-3.
    drag(CGPointMake(w - 40, h / 2), CGPointMake(40, h / 2), 0.3);
    advance(1);
    drag(CGPointMake(w - 40, h / 2), CGPointMake(40, h / 2), 0.3);
    advance(1);
    snapshotIfAsked("guide-3");
}

TEST_P(AppSnapshotsTest, ResultPages)
{
    SKIP_UNLESS_SNAPSHOTS_ASKED();
    startSandbox();
    auto paid = ExchangeResultViewController::create(
        {.pageTitle = "支付结果",
         .isSuccess = true,
         .resultAlert = "恭喜您支付成功啦!",
         .resultDescrip = NSAttributedString("您本次消费所获得的保险积分将于保单生效次日转入会员积分账户")});
    show(UINavigationController::initWithRootViewController(paid));
    // The page's insurance list arrives from the sandbox after the page is shown; a picture taken
    // earlier would lack it.
    ASSERT_TRUE(waitFor([&] { return !paid->insuranceArray().empty(); }));
    settle();
    snapshotIfAsked("result-paid");

    auto failed =
        ExchangeResultViewController::create({.pageTitle = "支付结果", .isSuccess = false, .resultAlert = "支付失败"});
    show(UINavigationController::initWithRootViewController(failed));
    snapshotIfAsked("result-failed");
}

INSTANTIATE_TEST_SUITE_P(BothSizes, AppSnapshotsTest, testing::Values(CGSizeMake(375, 667), CGSizeMake(320, 568)));

} // namespace

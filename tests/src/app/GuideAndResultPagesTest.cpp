// The first launch's guide pages and the payment result pages at 375 x 667 and 320 x 568.
#include "AppTestSupport.h"
#include "ViewRelations.h"

#include "NSAttributedString.h"
#include "UIApplication.h"
#include "UIImageView.h"
#include "UINavigationController.h"
#include "UIPageControl.h"
#include "UITextView.h"
#include "app/AppDelegate.h"
#include "app/GuidePageController.h"
#include "app/GuidePageScrollView.h"
#include "catalogue/ExchangeResultViewController.h"

namespace {

class GuideAndResultPagesTest : public AppScreenTest, public testing::WithParamInterface<CGSize> {
protected:
    void SetUp() override
    {
        AppScreenTest::SetUp();
        useScreenSize(GetParam());
    }
    // The result's headline shows whole, right of the picture `picture`.
    void expectHeadlineBesidePicture(const std::string& text, const std::string& picture)
    {
        auto headline = label(text);
        auto beside = imageView(picture);
        ASSERT_NE(headline, nullptr) << text;
        ASSERT_NE(beside, nullptr) << picture;
        EXPECT_TRUE(ViewRelations::isLeftOf(*beside, *headline)) << text;
        EXPECT_TRUE(ViewRelations::fitsText(*headline)) << text;
    }
};

// A first launch opens on the guide's first page; two swipes to the left bring its last page, with
// the button that enters the application.
TEST_P(GuideAndResultPagesTest, AFirstLaunchIsSwipedToTheGuidesLastPage)
{
    window->setRootViewController(nullptr);
    UIApplication::sharedApplication().reset();
    auto delegate = std::make_shared<AppDelegate>();
    UIApplication::sharedApplication().launchWithDelegate(delegate);
    window = delegate->window();
    settle();
    snapshotIfAsked("guide-1");
    ASSERT_NE(std::dynamic_pointer_cast<GuidePageController>(window->rootViewController()), nullptr);
    auto pages = find<GuidePageScrollView>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->pageControl->currentPage(), 0);
    ASSERT_NE(button("立即体验"), nullptr);
    EXPECT_FALSE(CGRectIntersectsRect(ViewRelations::onScreen(*button("立即体验")), window->bounds()))
        << "the button stands on the last page only";
    const double w = window->bounds().size.width, h = window->bounds().size.height;
    drag(CGPointMake(w - 40, h / 2), CGPointMake(40, h / 2), 0.3);
    advance(1);
    drag(CGPointMake(w - 40, h / 2), CGPointMake(40, h / 2), 0.3);
    advance(1);
    snapshotIfAsked("guide-3");
    EXPECT_EQ(pages->pageControl->currentPage(), 2);
    auto enter = button("立即体验");
    ASSERT_NE(enter, nullptr);
    EXPECT_TRUE(ViewRelations::isInside(*enter, *window));
}

// A paid result shows its headline and description beside the success picture and recommends
// products; a failed one shows its headline beside the failure picture and no description.
TEST_P(GuideAndResultPagesTest, PaidAndFailedResultPages)
{
    startSandbox();
    auto paid = ExchangeResultViewController::create(
        {.pageTitle = "支付结果",
         .isSuccess = true,
         .resultAlert = "恭喜您支付成功啦!",
         .resultDescrip = NSAttributedString("您本次消费所获得的保险积分将于保单生效次日转入会员积分账户")});
    show(UINavigationController::initWithRootViewController(paid));
    ASSERT_TRUE(waitFor([&] { return !paid->insuranceArray().empty(); }));
    settle();
    snapshotIfAsked("result-paid");
    expectHeadlineBesidePicture("恭喜您支付成功啦!", "userCenter_exchangeSuccess");
    auto description = find<UITextView>();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->text(), "您本次消费所获得的保险积分将于保单生效次日转入会员积分账户");
    EXPECT_TRUE(showsText("保险产品推荐"));

    auto failed =
        ExchangeResultViewController::create({.pageTitle = "支付结果", .isSuccess = false, .resultAlert = "支付失败"});
    show(UINavigationController::initWithRootViewController(failed));
    snapshotIfAsked("result-failed");
    expectHeadlineBesidePicture("支付失败", "userCenter_exchangeFailed");
    EXPECT_EQ(find<UITextView>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothSizes, GuideAndResultPagesTest,
                         testing::Values(CGSizeMake(375, 667), CGSizeMake(320, 568)));

} // namespace

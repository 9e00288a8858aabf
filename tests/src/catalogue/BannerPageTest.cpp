// A banner's web page as the root of its stack, at 375 x 667 and 320 x 568.
#include "../app/AppTestSupport.h"
#include "ViewRelations.h"

#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UIWebView.h"
#include "catalogue/BannerDetailViewController.h"

namespace {

class BannerPageTest : public AppScreenTest, public testing::WithParamInterface<CGSize> {};

// The page fills the screen's width under the bar and shows its text.
TEST_P(BannerPageTest, ThePageFillsTheScreenUnderTheBar)
{
    useScreenSize(GetParam());
    startSandbox();
    auto page = BannerDetailViewController::create({.url = sandbox->baseURL() + "/travonixweb/activity/spring.html"});
    auto navigation = UINavigationController::initWithRootViewController(page);
    show(navigation);
    ASSERT_TRUE(waitFor([&] { return !page->webView()->isLoading(); }));
    settle();
    snapshotIfAsked("banner-page");
    const auto& web = *page->webView();
    EXPECT_NE(web.pageText().find("春季出游特惠"), std::string::npos);
    EXPECT_NE(web.pageText().find("周末出游短期意外险 · 立即投保"), std::string::npos);
    EXPECT_EQ(ViewRelations::onScreen(web).size.width, GetParam().width);
    EXPECT_TRUE(ViewRelations::isInside(web, *window));
    EXPECT_TRUE(ViewRelations::isBelow(web, *navigation->navigationBar()));
}

INSTANTIATE_TEST_SUITE_P(BothSizes, BannerPageTest, testing::Values(CGSizeMake(375, 667), CGSizeMake(320, 568)));

} // namespace

// Writes a banner's web page at 375 x 667 and 320 x 568 into $TRAVONIX_SNAPSHOT_DIR (skipped when unset).
#include "../app/AppTestSupport.h"

#include "UINavigationController.h"
#include "UIWebView.h"
#include "catalogue/BannerDetailViewController.h"

namespace {

// The parameter is the screen size, so the test body runs once for each size listed at the end.
class WebPageSnapshotsTest : public AppScreenTest, public testing::WithParamInterface<CGSize> {};

TEST_P(WebPageSnapshotsTest, BannerPage)
{
    SKIP_UNLESS_SNAPSHOTS_ASKED();
    // The size is set before the screen is created and shown, so that its first layout already
    // uses it.
    useScreenSize(GetParam());
    startSandbox();
    auto page = BannerDetailViewController::create({.url = sandbox->baseURL() + "/travonixweb/activity/spring.html"});
    show(UINavigationController::initWithRootViewController(page));
    // A snapshot taken during the load could miss parts of the page.
    ASSERT_TRUE(waitFor([&] { return !page->webView()->isLoading(); }));
    settle();
    snapshotIfAsked("banner-page");
}

INSTANTIATE_TEST_SUITE_P(BothSizes, WebPageSnapshotsTest, testing::Values(CGSizeMake(375, 667), CGSizeMake(320, 568)));

} // namespace

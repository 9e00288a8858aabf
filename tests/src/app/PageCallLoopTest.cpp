// A server's banner page whose scripts call the application's bridge in a loop, at load or on a
// tap: a person opens it by taps, and the page opens at most one screen for that (a product's
// detail, which asks the server for the product), and once its screen closed nothing it calls
// happens.
#include "ComposedAppTest.h"
#include "ScriptAnswers.h"

#include "NSFileManager.h"
#include "UIWebView.h"
#include "catalogue/AdvertisementView.h"
#include "catalogue/BannerDetailViewController.h"
#include "catalogue/GuaranteeDetailViewController.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Each call would push a product's detail screen: the loop makes hundreds of them.
constexpr const char* kBurst = "function burst() { for (var i = 0; i < 300; ++i) { AndroidView.FromJs('product', "
                               "'1', 'loop'); } }";

struct LoopPage {
    const char* name;
    std::string script; // what the page runs as it loads
    bool tapped;        // the person taps the page once it shows
};

// The application over the sandbox's samples, the first banner of the 保障 tab naming the loop page.
class PageCallLoopTest : public ComposedAppTest, public ::testing::WithParamInterface<LoopPage> {
protected:
    void SetUp() override
    {
        const fs::path data = fs::path(NSFileManager::temporaryDirectory()) / "loop-data";
        fs::remove_all(data);
        fs::copy(TRAVONIX_SANDBOX_DATA, data, fs::copy_options::recursive);
        std::ofstream(data / "web/activity/loop.html")
            << "<html><head><meta charset=\"utf-8\"><title>循环</title><script>" << kBurst << GetParam().script
            << "</script></head><body style=\"margin: 0\"><a href=\"javascript:burst()\" style=\"display: block; "
               "height: 2000px\">立即投保</a></body></html>";
        nlohmann::json pictures = nlohmann::json::parse(std::ifstream(data / "picturelists/circleImages.json"));
        pictures["4"][0]["pictureurl"] = "{base}/travonixweb/activity/loop.html";
        std::ofstream(data / "picturelists/circleImages.json") << pictures.dump();
        sandboxData = data.string();
        ComposedAppTest::SetUp();
    }

    size_t detailScreens() const
    {
        size_t count = 0;
        for (const auto& screen : stack()->viewControllers())
            count += isA<GuaranteeDetailViewController>(screen) ? 1 : 0;
        return count;
    }
};

TEST_P(PageCallLoopTest, APageOpensAtMostOneScreenAndNothingOnceClosed)
{
    ASSERT_TRUE(firstBannerShown());
    sandbox->clearReceivedRequests();
    ASSERT_TRUE(tapOver(find<AdvertisementView>()));
    settle();
    // A page that calls at load may already have pushed its one screen over its own.
    std::shared_ptr<BannerDetailViewController> page;
    for (const auto& screen : stack()->viewControllers())
        page = page ? page : std::dynamic_pointer_cast<BannerDetailViewController>(screen);
    ASSERT_TRUE(page);
    std::shared_ptr<UIWebView> web = page->webView();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !web->isLoading() && web->pageTitle() == "循环";
    }));
    advance(1);
    if (GetParam().tapped) {
        EXPECT_EQ(detailScreens(), 0u);
        const CGRect shown = web->convertRect(web->bounds(), nullptr);
        ASSERT_TRUE(tapAt(CGPointMake(CGRectGetMidX(shown), CGRectGetMidY(shown))));
        // The page's renderer answers what the tap reached on a later turn of the run loop.
        EXPECT_TRUE(waitFor([&] {
            settle();
            return detailScreens() > 0;
        }));
        advance(1);
    }
    settle();
    EXPECT_EQ(detailScreens(), 1u);
    ASSERT_TRUE(waitFor([&] {
        settle();
        auto detail = std::dynamic_pointer_cast<GuaranteeDetailViewController>(top());
        return detail && detail->insuranceModel().has_value();
    }));
    EXPECT_LT(sandbox->receivedRequests().size(), 10u) << "the requests of one detail screen";

    // Its screen closed, what the page still calls does nothing.
    backToRoot();
    page.reset();
    ASSERT_TRUE(letRepliesArrive()); // the detail's own requests end before the count starts
    sandbox->clearReceivedRequests();
    advance(2);
    ScriptAnswers::evaluate(web, "burst()");
    advance(2);
    EXPECT_EQ(stack()->viewControllers().size(), 1u);
    EXPECT_TRUE(sandbox->receivedRequests().empty());
}

INSTANTIATE_TEST_SUITE_P(Pages, PageCallLoopTest,
                         ::testing::Values(LoopPage{"AtLoad", "burst();", false}, LoopPage{"OnATap", "", true}),
                         [](const ::testing::TestParamInfo<LoopPage>& info) { return std::string(info.param.name); });

} // namespace

// A server's banner page with a button whose click handler calls the application's bridge: a
// person opens the page and taps the button, and the product it names opens.
#include "ComposedAppTest.h"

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

// The application over the sandbox's samples, the first banner of the 保障 tab naming the page.
class PageButtonTest : public ComposedAppTest {
protected:
    // Builds a private copy of the sample data and edits it before the base SetUp runs, because
    // sandboxData has to name the finished directory by then.
    void SetUp() override
    {
        const fs::path data = fs::path(NSFileManager::temporaryDirectory()) / "button-data";
        // A copy left by an earlier run would make the recursive copy fail, since existing files
        // are not overwritten.
        fs::remove_all(data);
        fs::copy(TRAVONIX_SANDBOX_DATA, data, fs::copy_options::recursive);
        // The button spans y 40 to 2040 at full width, so the middle of the web view falls on it:
        // in a view 600 high, y 300. The '2' in its handler is the ID the test expects at the end.
        std::ofstream(data / "web/activity/button.html")
            << "<html><head><meta charset=\"utf-8\"><title>春季特惠</title></head><body style=\"margin: 0\">"
               "<p style=\"height: 40px; margin: 0\">出行保障</p>"
               "<button onclick=\"AndroidView.FromJs(0,'2','x')\" style=\"display: block; width: 100%; "
               "height: 2000px\">立即投保</button></body></html>";
        nlohmann::json pictures = nlohmann::json::parse(std::ifstream(data / "picturelists/circleImages.json"));
        pictures["4"][0]["pictureurl"] = "{base}/travonixweb/activity/button.html";
        // The parse above has already read and closed this file, so truncating it here loses
        // nothing.
        std::ofstream(data / "picturelists/circleImages.json") << pictures.dump();
        sandboxData = data.string();
        ComposedAppTest::SetUp();
    }
};

TEST_F(PageButtonTest, ATappedButtonThatCallsTheBridgeOpensItsProduct)
{
    ASSERT_TRUE(firstBannerShown());
    ASSERT_TRUE(tapOver(find<AdvertisementView>()));
    settle();
    auto page = std::dynamic_pointer_cast<BannerDetailViewController>(top());
    ASSERT_TRUE(page);
    std::shared_ptr<UIWebView> web = page->webView();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !web->isLoading() && web->pageTitle() == "春季特惠";
    }));
    // Leaves time for a screen opened by loading alone to appear, so the later push can be
    // credited to the tap.
    advance(1);
    EXPECT_EQ(top(), page) << "nothing opens before the tap";

    const CGRect shown = web->convertRect(web->bounds(), nullptr);
    ASSERT_TRUE(tapAt(CGPointMake(CGRectGetMidX(shown), CGRectGetMidY(shown))));
    // The cast gives null until the detail screen is on top, and insuranceModel stays empty until
    // it is filled, so both are polled.
    ASSERT_TRUE(waitFor([&] {
        settle();
        auto detail = std::dynamic_pointer_cast<GuaranteeDetailViewController>(top());
        return detail && detail->insuranceModel().has_value();
    }));
    auto detail = std::dynamic_pointer_cast<GuaranteeDetailViewController>(top());
    ASSERT_TRUE(detail->model().has_value());
    EXPECT_EQ(detail->model()->ID, "2");
}

} // namespace

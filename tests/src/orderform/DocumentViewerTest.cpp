/*
 * Drives the document viewer through its kinds of input: markup, the address of a policy PDF, the
 * customer notice and the service note. Each test pushes a viewer onto the navigation stack, waits
 * for its page or its downloaded file, and then checks what is on screen, on disk or at the
 * servers. The script bridge is judged by the top of the stack: a call that works pushes a product
 * page, a call that is ignored leaves the viewer there. Drawing tests first ask for a frame, wait
 * until the PDF document has finished drawing, and only then measure pixels. The recorded
 * hand-overs of files are shared by the whole process, so they are cleared around each test.
 */
#include "FileText.h"
#include "ScriptAnswers.h"
#include "SubFormScreenTest.h"
#include "ViewRelations.h"

#include "JSContext.h"
#include "NSFileManager.h"
#include "PDFDocument.h"
#include "PageBudgets.h"
#include "PolicyDocuments.h"
#include "UIDocumentInteractionController.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIScrollView.h"
#include "UITextView.h"
#include "UIWebView.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeWebViewController.h"
#include "net/PolicyFileCore.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

// Adds to the base screen test a second server that stands for a foreign host, and helpers that
// open a viewer, wait for its page and run scripts in it.
class DocumentViewerTest : public SubFormScreenTest {
protected:
    // What a document shows and its scripts do, however busy the machine.
    PageBudgetsPastAnyLoad budgets;
    ScriptBudgetsPastAnyLoad scriptBudgets;

    void SetUp() override
    {
        SubFormScreenTest::SetUp();
        UIDocumentInteractionController::clearPresentations();
    }
    void TearDown() override
    {
        // The foreign server goes first, while the rest of the fixture still stands. The
        // presentations are cleared here as well as in SetUp, so the record is empty for whatever
        // test runs next.
        foreign.reset();
        UIDocumentInteractionController::clearPresentations();
        SubFormScreenTest::TearDown();
    }

    std::shared_ptr<GuaranteeWebViewController> open(GuaranteeWebViewController::Input input)
    {
        auto viewer = GuaranteeWebViewController::create(std::move(input));
        push(viewer);
        return viewer;
    }
    // The assertion sits in a helper, so a timeout marks the test as failed but returns only from
    // here; the calling test goes on with its next line.
    void waitForPage(const std::shared_ptr<GuaranteeWebViewController>& viewer)
    {
        ASSERT_TRUE(waitFor([&] { return !viewer->webView()->isLoading(); }));
        settle();
    }
    void run(const std::shared_ptr<GuaranteeWebViewController>& viewer, const std::string& script)
    {
        // The script's answer is not looked at. The second that follows gives a push started by
        // the bridge time to reach the top of the stack, where the tests look for its effect.
        ScriptAnswers::evaluate(viewer->webView(), script);
        advance(1);
    }
    // A server of another host serving `body` at every path.
    void startForeign(const std::string& body, const std::string& type)
    {
        // Body and type are copied into the responder, which outlives this call. A server from an
        // earlier call is destroyed by the assignment.
        foreign = std::make_unique<StubServer>(
            [body, type](const httplib::Request&, httplib::Response& response) { response.set_content(body, type); });
    }

    // Null until a test starts it, so only tests that call startForeign or assign it may use its
    // address.
    std::unique_ptr<StubServer> foreign;
};

TEST_F(DocumentViewerTest, AnHtmlDocumentShowsItsTitleAndItsScriptsOpenAProduct)
{
    auto viewer = open({.titleStr = "产品条款",
                        .htmlStr = "<html><body><h1>第一条 保险责任</h1>"
                                   "<script>function openProduct(id) { AndroidView.FromJs('detail', id, ''); }</script>"
                                   "</body></html>"});
    waitForPage(viewer);
    EXPECT_EQ(viewer->title(), "产品条款");
    EXPECT_NE(viewer->webView()->pageText().find("保险责任"), std::string::npos);
    // Both calls must leave the stack alone. They run before the call that works, so a wrongly
    // opened page would show up as a changed top.
    run(viewer, "AndroidView.FromJs('detail', null, '')");
    run(viewer, "AndroidView.backToAPP()");
    EXPECT_EQ(top(), viewer) << "no product id, and the back call does nothing here";

    // This goes through the page's own function, which proves that the document's script was run
    // and can reach the bridge.
    run(viewer, "openProduct('3')");
    auto detail = std::dynamic_pointer_cast<GuaranteeDetailViewController>(top());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->model()->ID, "3");
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(top(), viewer);
}

TEST_F(DocumentViewerTest, AForeignPageGetsNoWorkingBridge)
{
    startForeign("<html><head><title>别处</title></head><body>广告</body></html>", "text/html");
    auto viewer =
        open({.titleStr = "投保须知", .htmlStr = "<a href=\"" + foreign->url("/ad.html") + "\">了解更多</a>"});
    waitForPage(viewer);
    NSURLRequest request;
    request.url = foreign->url("/ad.html");
    // The address is loaded directly instead of tapping the link, which puts the foreign page in
    // the same web view that first showed the application's markup.
    viewer->webView()->loadRequest(request); // where the link leads
    waitForPage(viewer);
    // The bridge object is still there on a foreign page. The unchanged top below therefore shows
    // that the call itself is ignored, not that the script failed for lack of the object.
    ASSERT_NE(viewer->jsContext()->objectForKeyedSubscript("AndroidView"), nullptr);
    run(viewer, "AndroidView.FromJs('detail', '3', '')");
    EXPECT_EQ(top(), viewer);
}

TEST_F(DocumentViewerTest, TheElectronicPolicyIsDownloadedIntoItsOwnFileAndHandedOn)
{
    const auto addresses = policyAddresses();
    // Two different policies are needed to show that the second download does not overwrite the
    // first.
    ASSERT_GE(addresses.size(), 2u);
    auto first = open({.htmlStr = addresses[0], .isShare = true});
    // No title was passed in, so this is the viewer's own title for a shared policy.
    EXPECT_EQ(first->title(), "电子保单");
    ASSERT_NE(first->navigationItem()->rightBarButtonItem(), nullptr);
    // The tap comes before the file has arrived: the viewer asks the user to wait and hands
    // nothing on.
    ASSERT_TRUE(tapRightBarButton(first));
    settle();
    EXPECT_TRUE(showsText("请稍后"));
    EXPECT_TRUE(UIDocumentInteractionController::presentations().empty());

    ASSERT_TRUE(waitFor([&] { return first->pdfPath().has_value(); }));
    waitForPage(first);
    const std::string path = *first->pdfPath();
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(NSFileManager::documentsDirectory()));
    // The stem is the last part of the address without its extension, so ".../EP1.pdf" gives
    // "EP1". The file's name has to contain it.
    const std::string number = std::filesystem::path(addresses[0]).stem().string();
    EXPECT_NE(path.find(number), std::string::npos) << path;
    EXPECT_EQ(fileText(path).substr(0, 5), "%PDF-");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions. 0600 lets only the file's
    // owner read and write the policy.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_NE(first->webView()->pdfDocument(), nullptr);
    EXPECT_GE(first->webView()->pdfDocument()->pageCount(), 1);

    // The policy file is no page of the application: its bridge opens nothing.
    ScriptAnswers::evaluate(first->jsContext(), "AndroidView.FromJs('detail', '3', '')");
    advance(1);
    EXPECT_EQ(top(), first);

    auto second = open({.htmlStr = addresses[1], .isShare = true});
    ASSERT_TRUE(waitFor([&] { return second->pdfPath().has_value(); }));
    EXPECT_NE(*second->pdfPath(), path);
    EXPECT_TRUE(std::filesystem::exists(path)) << "the first policy is kept";
    advance(2.5);
    ASSERT_TRUE(tapRightBarButton(second));
    // The hand-over is recorded even though no application takes the file, so both the attempt and
    // the message that follows it can be checked.
    ASSERT_EQ(UIDocumentInteractionController::presentations().size(), 1u);
    settle();
    EXPECT_TRUE(showsText(GuaranteeWebViewController::kNoApplicationText)) << "no application took the file";
    EXPECT_EQ(UIDocumentInteractionController::presentations()[0].path, *second->pdfPath());
}

// The share of the web view's pixels (at one pixel a point) that are not white, as drawn now.
double inkedShare(const std::shared_ptr<UIView>& view)
{
    const CGSize size = view->bounds().size;
    UIGraphicsBeginImageContextWithOptions(size, true, 1.0);
    view->drawViewHierarchyInRect(view->bounds(), true);
    auto drawn = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    // Without an image there is no ink to count, so the callers' lower limits fail on 0.
    if (!drawn)
        return 0;
    long inked = 0;
    // Any pixel that is not fully opaque white counts as ink, the soft edges of letters included.
    for (int y = 0; y < drawn->pixelHeight(); ++y)
        for (int x = 0; x < drawn->pixelWidth(); ++x)
            inked += drawn->pixelAt(x, y) != 0xFFFFFFFFu;
    return static_cast<double>(inked) / (drawn->pixelWidth() * drawn->pixelHeight());
}

// Each downloaded policy is drawn: its page shows ink, not only a page count. So is a policy
// opened again from the file an earlier viewer left (as at a second launch on the same home),
// and a page drawn again in a later frame.
TEST_F(DocumentViewerTest, EveryDownloadedPolicyIsDrawnOnItsPage)
{
    const auto addresses = policyAddresses();
    ASSERT_GE(addresses.size(), 2u);
    // The first address comes round again at the end, when its file already exists from the first
    // pass. That covers a policy opened from a kept file.
    for (const auto& address : {addresses[0], addresses[1], addresses[0]}) {
        SCOPED_TRACE(address);
        auto viewer = open({.htmlStr = address, .isShare = true});
        ASSERT_TRUE(waitFor([&] { return viewer->webView()->pdfDocument() != nullptr; }));
        waitForPage(viewer);
        ASSERT_GE(viewer->webView()->pdfDocument()->pageCount(), 1);
        // The first frame asks for the page; it comes from the document's renderer.
        inkedShare(viewer->webView());
        ASSERT_TRUE(waitFor([&] { return !viewer->webView()->pdfDocument()->drawing(); }));
        const double first = inkedShare(viewer->webView());
        // The limit is low because text covers little of a page: of 100,000 pixels, more than 200
        // must be inked.
        EXPECT_GT(first, 0.002) << "the policy's text is drawn";
        EXPECT_DOUBLE_EQ(inkedShare(viewer->webView()), first) << "a later frame draws the same page";
    }
}

// The window as a person sees it at both screen sizes: white while the policy downloads, then the
// policy's page (its blue title band and its text), in that frame and the next.
TEST_F(DocumentViewerTest, TheWindowShowsThePolicyPageOnceItArrivesAtBothSizes)
{
    const auto addresses = policyAddresses();
    ASSERT_FALSE(addresses.empty());
    for (const CGSize size : {CGSizeMake(375, 667), CGSizeMake(320, 568)}) {
        SCOPED_TRACE(size.width);
        // The old root is taken off before the size changes, and a new navigation stack is built
        // after it, so everything shown is laid out for the new size.
        window->setRootViewController(nullptr);
        useScreenSize(size);
        navigation = UINavigationController::initWithRootViewController(BaseViewController::create());
        show(navigation);
        auto viewer = open({.htmlStr = addresses[0], .isShare = true});
        const auto& page = viewer->webView();
        // The page's area under the bar's hairline.
        const CGRect area = UIEdgeInsetsInsetRect(page->convertRect(page->bounds(), window.get()), {2, 0, 0, 0});
        // A point inside the page's title band, and the share of the page area that is not white.
        const auto band = [&](const std::shared_ptr<UIImage>& shown) {
            // The picture is taken at one pixel a point, so window coordinates serve directly as
            // pixel positions. Ten points in from the corner lies within the title band.
            return shown->pixelAt(static_cast<int>(area.origin.x + 10), static_cast<int>(area.origin.y + 10));
        };
        const auto inked = [&](const std::shared_ptr<UIImage>& shown) {
            long count = 0;
            for (int y = static_cast<int>(area.origin.y); y < static_cast<int>(CGRectGetMaxY(area)); ++y)
                for (int x = static_cast<int>(area.origin.x); x < static_cast<int>(CGRectGetMaxX(area)); ++x)
                    count += shown->pixelAt(x, y) != 0xFFFFFFFFu;
            return static_cast<double>(count) / (area.size.width * area.size.height);
        };
        // The download may already be done by now, so the white page is checked only while there
        // is no document yet.
        if (!page->pdfDocument()) {
            EXPECT_EQ(inked(picture(1.0)), 0) << "nothing shows while the policy downloads";
        }
        ASSERT_TRUE(waitFor([&] { return page->pdfDocument() != nullptr; }));
        // This picture is thrown away: taking it asks for the page to be drawn, and the wait below
        // lasts until that is done.
        picture(1.0);
        ASSERT_TRUE(waitFor([&] { return !page->pdfDocument()->drawing(); }));
        for (int frame = 0; frame < 2; ++frame) {
            const auto shown = picture(1.0);
            const uint32_t blue = band(shown);
            // A pixel holds red in its top byte, then green, then blue. The band is expected at
            // 50, 169, 225, so a pixel such as 0x32A9E1FF fits, and each part may be off by 3 for
            // rounding in the drawing.
            EXPECT_NEAR(static_cast<int>(blue >> 24), 50, 3) << std::hex << blue;
            EXPECT_NEAR(static_cast<int>((blue >> 16) & 0xFF), 169, 3) << std::hex << blue;
            EXPECT_NEAR(static_cast<int>((blue >> 8) & 0xFF), 225, 3) << std::hex << blue;
            EXPECT_GT(inked(shown), 0.05) << "the title band and the policy's lines";
            advance(0.5);
        }
    }
}

// A home whose path holds characters that mean something in an address ("#", "?", "%", a space):
// the downloaded policy is still read back from its file and shown, and handed on by its path.
TEST_F(DocumentViewerTest, APolicyUnderAHomeWithAddressCharactersIsShown)
{
    const std::string home = NSFileManager::homeDirectory();
    // Read as an address, this path would be cut at "#", or split at "?", and "%41" would turn
    // into "A". Any of these would lead to a different file.
    const std::string odd = home + "/tmp/a #1?x=%41 b";
    std::filesystem::create_directories(odd);
    setenv("TRAVONIX_HOME", odd.c_str(), 1);
    // The variable belongs to the whole process. Restoring it in a destructor also covers an
    // assertion that leaves the test early.
    struct HomeBack {
        std::string home;
        ~HomeBack() { setenv("TRAVONIX_HOME", home.c_str(), 1); }
    } back{home};
    const auto addresses = policyAddresses();
    ASSERT_FALSE(addresses.empty());
    auto viewer = open({.htmlStr = addresses[0], .isShare = true});
    ASSERT_TRUE(waitFor([&] { return viewer->pdfPath().has_value(); }));
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // path begins with the odd home's Documents directory.
    EXPECT_EQ(viewer->pdfPath()->rfind(odd + "/Documents/", 0), 0u) << *viewer->pdfPath();
    ASSERT_TRUE(waitFor([&] { return viewer->webView()->pdfDocument() != nullptr; }));
    waitForPage(viewer);
    inkedShare(viewer->webView());
    ASSERT_TRUE(waitFor([&] { return !viewer->webView()->pdfDocument()->drawing(); }));
    EXPECT_GT(inkedShare(viewer->webView()), 0.002);
    advance(2.5);
    ASSERT_TRUE(tapRightBarButton(viewer));
    ASSERT_EQ(UIDocumentInteractionController::presentations().size(), 1u);
    EXPECT_EQ(UIDocumentInteractionController::presentations()[0].path, *viewer->pdfPath());
}

TEST_F(DocumentViewerTest, OnlyTheApplicationsOwnServerGetsTheSignedRequest)
{
    // Both servers serve the same bytes, so the address is the only difference between the two
    // downloads.
    const std::string pdf = makePolicyDocument({{"policyNo", "TRX1"}}, {{"epolicyno", "EP1"}, {"name", "张伟"}});
    answerWith(pdf); // the application's own server
    startForeign(pdf, "application/pdf");
    for (const auto& address : {stub->url("/travonixweb/policies/EP1.pdf"), foreign->url("/EP2.pdf")}) {
        auto viewer = open({.htmlStr = address, .isShare = true});
        ASSERT_TRUE(waitFor([&] { return viewer->pdfPath().has_value(); })) << address;
    }
    // Exactly one request reached each server, so the first entry is the download itself and there
    // was no second try with other parameters.
    ASSERT_EQ(stub->received().size(), 1u);
    EXPECT_TRUE(stub->received()[0].hasParam("sign"));
    ASSERT_EQ(foreign->received().size(), 1u);
    EXPECT_FALSE(foreign->received()[0].hasParam("sign"));
    EXPECT_FALSE(foreign->received()[0].hasParam("requestTime"));
    EXPECT_FALSE(foreign->received()[0].hasHeader("x-travonix-req"));
}

TEST_F(DocumentViewerTest, AFailedDownloadSaysSoAndSharingWaits)
{
    const std::string policy = makePolicyDocument({{"policyNo", "TRX1"}}, {{"epolicyno", "EP1"}, {"name", "张伟"}});
    // The policy is padded with as many spaces as the limit allows in all, so the body exceeds it
    // by the policy's own length while still beginning like a real PDF.
    const std::string enormous = policy + std::string(PolicyFileCore::kMaximumPolicyFileSize, ' ');
    // Every case is served as application/pdf, and three of them with status 200. Neither the type
    // nor the status is enough to tell these bodies from a policy; the content and its size have
    // to be judged.
    const struct {
        const char* name;
        std::string body;
        int status;
    } cases[] = {
        {"a page", "<html>服务器维护中</html>", 200},
        {"not found", "", 404},
        {"a damaged PDF", "%PDF-1.4\n%\xE2\xE3\n1 0 obj garbage endobj\ntrailer\n%%EOF\n", 200},
        {"a PDF over the limit", enormous, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        foreign = std::make_unique<StubServer>([&c](const httplib::Request&, httplib::Response& response) {
            response.status = c.status;
            response.set_content(c.body, "application/pdf");
        });
        auto viewer = open({.htmlStr = foreign->url("/EP9.pdf"), .isShare = true});
        // The failure message marks the end of the attempt. Only after it does a missing path,
        // file or document mean that the download was refused and not merely unfinished.
        ASSERT_TRUE(waitFor([&] { return showsText(GuaranteeWebViewController::kDownloadFailedText); }));
        EXPECT_FALSE(viewer->pdfPath().has_value());
        // Nothing that cannot be shown stays in Documents.
        EXPECT_FALSE(std::filesystem::exists(PolicyFileCore::policyFilePath(foreign->url("/EP9.pdf"))));
        EXPECT_EQ(viewer->webView()->pdfDocument(), nullptr);
        // The next case waits for the same words, so this viewer is popped and time moved on
        // before it starts.
        navigation->popToRootViewControllerAnimated(false);
        advance(2.5);
    }
    // A number that was never issued is not served.
    auto viewer = open({.htmlStr = sandbox->baseURL() + "/travonixweb/policies/EPNOSUCH-1.pdf", .isShare = true});
    ASSERT_TRUE(waitFor([&] { return showsText(GuaranteeWebViewController::kDownloadFailedText); }));
}

TEST_F(DocumentViewerTest, TheCustomerNoticeScrollsWithTheContactsAndTheServiceNoteHasItsTitle)
{
    auto notice = open({.titleStr = "客户告知书", .isDic = true});
    EXPECT_EQ(notice->title(), "客户告知书");
    auto text = find<UITextView>();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text().find("公司名称："), std::string::npos);
    EXPECT_NE(text->text().find("附：各分支机构联系方式"), std::string::npos);
    // The contacts' picture is picked out among the image views by having an image and standing 5
    // points from the left; moving it sideways in the viewer breaks this search.
    auto contacts = find<UIImageView>([](UIImageView& v) { return v.image() != nullptr && v.frame().origin.x == 5; });
    ASSERT_NE(contacts, nullptr);
    const auto& scroll = notice->webView()->scrollView();
    // The contacts' picture follows the text, and the notice scrolls to the picture's end.
    EXPECT_TRUE(ViewRelations::isBelow(*contacts, *text));
    // The picture's bottom edge is converted into the scroll view's coordinates before it is
    // compared with the content height, since its own frame is relative to its parent.
    EXPECT_NEAR(scroll->contentSize().height,
                CGRectGetMaxY(contacts->convertRectToView(contacts->bounds(), scroll.get())), ViewRelations::kSlack);
    EXPECT_GT(scroll->contentSize().height, scroll->frame().size.height);

    auto note = open({.titleStr = "产品条款", .isService = true});
    // The service note's title wins over the one passed in.
    EXPECT_EQ(note->title(), "增值服务");
    EXPECT_TRUE(showsText(GuaranteeWebViewController::serviceNoteText()));
}

} // namespace

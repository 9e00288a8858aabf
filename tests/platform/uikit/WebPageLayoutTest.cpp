// Web pages laid out with their styles: where each element lands, what the picture shows, link
// taps through the delegate, and the content height as the page and its pictures change.
#include "PageAnswers.h"
#include "PageBudgets.h"
#include "ScreenTest.h"
#include "ScriptAnswers.h"
#include "StubServer.h"

#include "NSFileManager.h"
#include "Renderer.h"
#include "UIImage.h"
#include "UIScrollView.h"
#include "UIWebView.h"
#include "WebDocumentView.h"
#include "internal/web/WebPage.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Notes what the web view asks before a load, the address and how the load was started, and allows
// it by answering true. Loads begun by a test's own load() land in `asked` too, so a test clears
// the list before the tap it wants to watch.
class Recorder : public UIWebViewDelegate {
public:
    std::vector<std::pair<std::string, UIWebViewNavigationType>> asked;
    bool shouldStartLoadWithRequest(UIWebView*, const NSURLRequest& request, UIWebViewNavigationType type) override
    {
        asked.emplace_back(request.url, type);
        return true;
    }
};

// Encodes a picture of one colour as PNG bytes, for a file in the page's folder or the body of a
// server's reply. A single colour lets a test check the picture by reading one pixel.
std::string pngOf(const UIColor& color, CGSize size)
{
    return UIImagePNGRepresentation(UIImage::imageWithColor(color, size));
}

CGPoint centre(CGRect r)
{
    return CGPointMake(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

// Straight RGBA parts of a pixel of a picture rendered at scale 2, at a point of the page.
struct Pixel {
    int r, g, b;
};
// The red part is the top byte of the pixel and the lowest byte, the alpha, is dropped. The point
// (28, 115) reads the pixel (56, 230); the value 0xFF0000FF there gives 255, 0, 0.
Pixel pixelAt(const UIImage& picture, CGPoint point)
{
    const uint32_t p = picture.pixelAt(static_cast<int>(point.x * 2), static_cast<int>(point.y * 2));
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
}

// Whether any pixel of the box matches.
bool anyPixel(const UIImage& picture, CGRect box, const std::function<bool(Pixel)>& match)
{
    // Half a point is one pixel at scale 2, so a strip 3 points wide is tried in six columns. The
    // right and bottom edges are left out, and a box without width or height matches nothing.
    for (double y = box.origin.y; y < box.origin.y + box.size.height; y += 0.5)
        for (double x = box.origin.x; x < box.origin.x + box.size.width; x += 0.5)
            if (match(pixelAt(picture, CGPointMake(x, y))))
                return true;
    return false;
}

// Puts a web view over the whole of a shown screen and gives it a folder holding pic.png. A test
// loads HTML with a base address in that folder, so that relative names in the page resolve to
// files there, then reads boxes in page coordinates through PageAnswers and colours from a
// rendered picture.
class WebPageLayoutTest : public ScreenTest {
protected:
    // What a page shows and its scripts do, however busy the machine.
    PageBudgetsPastAnyLoad budgets;
    // Both budgets are members, so they exist before SetUp makes the web view and last until the
    // fixture is destroyed.
    ScriptBudgetsPastAnyLoad scriptBudgets;

    void SetUp() override
    {
        ScreenTest::SetUp();
        folder = NSFileManager::temporaryDirectory() + "/webpage";
        // The folder comes first, because pic.png is written into it on the next line.
        NSFileManager::defaultManager().createDirectoryAtPath(folder);
        NSFileManager::defaultManager().createFileAtPath(folder + "/pic.png", pngOf(UIColor::rgb(255, 0, 0), {40, 30}));
        auto screen = UIViewController::create();
        show(screen);
        web = UIWebView::create(screen->view()->bounds());
        // The delegate is set before the first load, so no ask goes unrecorded.
        web->setDelegate(recorder);
        screen->view()->addSubview(web);
        settle();
    }
    void load(const std::string& html, const std::string& baseURL)
    {
        web->loadHTMLString(html, baseURL);
        // A failed assertion leaves only this method, not the test that called it. The wait cannot
        // end too early, since a web view is loading from the moment loadHTMLString returns.
        ASSERT_TRUE(waitFor([&] { return !web->isLoading(); }));
        settle();
    }
    // Writes the picture where a person can look at it when TRAVONIX_TEST_PICTURES names a folder.
    static void keep(UIView& view, const std::string& name)
    {
        // Without the variable nothing is written. The outcome is not asserted, so keeping
        // pictures does not change whether a test passes.
        if (const char* dir = std::getenv("TRAVONIX_TEST_PICTURES"))
            UIRenderer::snapshot(view, std::string(dir) + "/" + name + ".png");
    }

    std::string folder;
    std::shared_ptr<UIWebView> web;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

// Two tests share this page and rely on its make-up: one h1, three p, three li, two th, two td,
// one img and one link. Adding an element shifts the counts and the indexes they use. Both
// addresses in it are relative and need a base address in the test's folder.
const char* kClausePage = R"HTML(<html><head><title>保险条款</title>
<style>td { padding: 4px 8px; } .note { color: #666666; }</style></head><body>
<h1>境内旅行保险条款</h1>
<p class="note">第一条 本条款适用于在中国境内旅行的被保险人。</p>
<ul><li>意外身故</li><li>意外医疗</li><li>行李损失</li></ul>
<table border="1"><tr><th>保障项目</th><th>保额</th></tr><tr><td>意外身故</td><td>100000</td></tr></table>
<p><img src="pic.png"></p>
<p><a href="second.html">查看下一页</a></p>
</body></html>)HTML";

TEST_F(WebPageLayoutTest, HeadingsParagraphsListsTablesPicturesAndLinksLandWhereTheyBelong)
{
    load(kClausePage, "file://" + folder + "/clause.html");
    auto page = web->page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(web->pageTitle(), "保险条款");

    const auto h1 = PageAnswers::boxes(page, "h1"), p = PageAnswers::boxes(page, "p"),
               li = PageAnswers::boxes(page, "li"), cells = PageAnswers::boxes(page, "td");
    const auto heads = PageAnswers::boxes(page, "th"), img = PageAnswers::boxes(page, "img"),
               link = PageAnswers::boxes(page, "a");
    // The counts are asserted before the boxes are indexed, since an index past the end of a
    // vector is undefined.
    ASSERT_EQ(h1.size(), 1u);
    ASSERT_EQ(p.size(), 3u);
    ASSERT_EQ(li.size(), 3u);
    ASSERT_EQ(cells.size(), 2u);
    ASSERT_EQ(heads.size(), 2u);
    ASSERT_EQ(img.size(), 1u);
    ASSERT_EQ(link.size(), 1u);

    EXPECT_GE(h1[0].size.height, 32) << "a heading is twice the body's size";
    EXPECT_EQ(h1[0].origin.x, 8) << "the body's margin";
    EXPECT_GT(p[0].origin.y, CGRectGetMaxY(h1[0]));
    for (size_t i = 0; i < li.size(); ++i) {
        // 48 is the body's margin of 8 plus the 40 a browser indents a list by default.
        EXPECT_EQ(li[i].origin.x, 48) << "lists are indented";
        if (i) {
            EXPECT_GE(li[i].origin.y, CGRectGetMaxY(li[i - 1])) << "items stack";
        }
    }
    EXPECT_GT(li[0].origin.y, CGRectGetMaxY(p[0]));
    EXPECT_EQ(heads[0].origin.y, heads[1].origin.y) << "a row's cells side by side";
    EXPECT_GT(heads[1].origin.x, CGRectGetMaxX(heads[0]));
    // The one point taken off lets the cell begin exactly at the heading row's lower edge, or a
    // fraction above it, and still pass a strict comparison.
    EXPECT_GT(cells[0].origin.y, CGRectGetMaxY(heads[0]) - 1);
    EXPECT_GT(heads[0].origin.y, CGRectGetMaxY(li[2]));
    EXPECT_EQ(img[0].size, CGSizeMake(40, 30)) << "a picture from the page's folder, at its own size";
    EXPECT_GT(img[0].origin.y, CGRectGetMaxY(cells[0]));
    EXPECT_GT(link[0].origin.y, CGRectGetMaxY(img[0]));
    EXPECT_GT(link[0].size.width, 60) << "an inline link covers its text";

    keep(*web, "clause-page");
    // The scale has to stay 2.0, because pixelAt doubles the coordinates it is given.
    auto picture = PageAnswers::settledImage(*web, web->page(), 2.0);
    const Pixel inPicture = pixelAt(*picture, centre(img[0]));
    EXPECT_EQ(inPicture.r, 255);
    EXPECT_EQ(inPicture.g, 0);
    // The limit of 80 accepts black text with softened edges but not the note's grey, #666666,
    // which is 102 in each part.
    auto dark = [](Pixel x) { return x.r < 80 && x.g < 80 && x.b < 80; };
    EXPECT_TRUE(anyPixel(*picture, h1[0], dark)) << "the heading's text";
    // The items' text starts at 48, so the strip from 28 to 48 can hold only the marker, and the
    // second item's own height keeps the neighbours' markers out.
    EXPECT_TRUE(anyPixel(*picture, CGRectMake(28, li[1].origin.y, 20, li[1].size.height), dark))
        << "the item's marker left of its text";
    // #666666 is 102 in each part, inside the range of 71 to 139; equal red and blue rule out the
    // link's colour.
    EXPECT_TRUE(anyPixel(*picture, p[0], [](Pixel x) { return x.r > 70 && x.r < 140 && x.r == x.b; }))
        << "the paragraph in its grey";
    EXPECT_TRUE(anyPixel(*picture, link[0], [](Pixel x) { return x.b > 180 && x.r < 80 && x.g < 80; }))
        << "the link in blue";
    // The border is looked for in the 3 points left of the heading cell's box, as a grey from 101
    // to 159, which neither the black text nor the white page meets.
    EXPECT_TRUE(anyPixel(*picture, CGRectMake(heads[0].origin.x - 3, heads[0].origin.y, 3, heads[0].size.height),
                         [](Pixel x) { return x.r > 100 && x.r < 160 && x.r == x.g; }))
        << "the table's grey cell border";
}

TEST_F(WebPageLayoutTest, ATappedLinkAsksTheDelegateAndLoadsTheNextPage)
{
    // The target is written before the tap, since the link's relative address leads to this file.
    NSFileManager::defaultManager().createFileAtPath(folder + "/second.html",
                                                     "<title>第二页</title><p>第二页的内容</p>");
    load(kClausePage, "file://" + folder + "/clause.html");
    const CGRect link = PageAnswers::boxes(web->page(), "a").at(0);
    // Drops the ask made by load() itself, so that the count of one below is the tap's alone.
    recorder->asked.clear();

    // With the page scrolled by 40, a tap placed without converting from the document to the
    // window would land 40 points off the link.
    web->scrollView()->setContentOffset(CGPointMake(0, 40));
    settle();
    tapAt(web->documentView()->convertPoint(centre(link), window.get()));
    ASSERT_TRUE(waitFor([&] { return !recorder->asked.empty(); }));
    ASSERT_EQ(recorder->asked.size(), 1u);
    EXPECT_EQ(recorder->asked[0].first, "file://" + folder + "/second.html");
    EXPECT_EQ(recorder->asked[0].second, UIWebViewNavigationType::LinkClicked);
    ASSERT_TRUE(waitFor([&] { return !web->isLoading(); }));
    EXPECT_EQ(web->pageTitle(), "第二页");
    EXPECT_EQ(web->request().url, "file://" + folder + "/second.html");

    // A tap beside any link does nothing.
    recorder->asked.clear();
    tapAt(web->documentView()->convertPoint(CGPointMake(300, 300), window.get()));
    // That nothing is asked cannot be waited for, so the page is given time to settle before the
    // list is checked.
    PageAnswers::settle(web->page());
    EXPECT_TRUE(recorder->asked.empty());

    // A script link runs in the page (a page's way back to the application) without a load; a
    // new page starts at its top.
    load("<p><a href=\"javascript:window.back%20=%20'yes'\">返回</a></p>", "about:blank");
    EXPECT_EQ(web->scrollView()->contentOffset(), CGPointMake(0, 0));
    recorder->asked.clear();
    tapAt(web->documentView()->convertPoint(centre(PageAnswers::boxes(web->page(), "a").at(0)), window.get()));
    ASSERT_TRUE(ScriptAnswers::tapHandled(web));
    // The %20 in the link's address are decoded before the script runs, so it executes window.back
    // = 'yes'.
    EXPECT_EQ(ScriptAnswers::evaluate(web, "window.back"), "yes");
    EXPECT_TRUE(recorder->asked.empty());
    EXPECT_FALSE(web->isLoading());
}

TEST_F(WebPageLayoutTest, TheContentHeightFollowsThePageAndItsRemotePictures)
{
    // The picture is answered once the page was measured without it.
    std::atomic<bool> answer{false};
    // The server is declared after `answer` and so destroyed before it, which keeps the flag alive
    // while a handler may still read it. The flag is atomic because the handler and the test run
    // on different threads.
    StubServer server([&](const httplib::Request& request, httplib::Response& response) {
        const auto waitingSince = std::chrono::steady_clock::now();
        // The limit of 30 seconds lets the handler return even when a failed assertion ends the
        // test with `answer` still false.
        while (!answer && std::chrono::steady_clock::now() - waitingSince < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (request.path == "/tall.png")
            response.set_content(pngOf(UIColor::rgb(0, 128, 0), {100, 900}), "image/png");
        else
            response.status = 404;
    });
    load("<div style=\"height: 1000px\">长页</div>", "about:blank");
    // 1000 for the block plus 8 for each of the body's margins, above and below.
    EXPECT_EQ(web->scrollView()->contentSize().height, 1016) << "the block and the body's margins";

    load("<p>图片</p><img src=\"/tall.png\"><p>之后</p>", server.url("/notice.html"));
    // The server still holds the picture back here, so the load has to finish without it.
    const double before = web->scrollView()->contentSize().height;
    EXPECT_EQ(before, web->bounds().size.height) << "a short page is as tall as the view";
    answer = true;
    // The picture alone is 900 points tall, so the content that includes it has to pass 900.
    ASSERT_TRUE(waitFor([&] { return web->scrollView()->contentSize().height > 900; }));
    EXPECT_GT(PageAnswers::boxes(web->page(), "p").at(1).origin.y, 900) << "the text after the picture moved down";
    web->scrollView()->setContentOffset(CGPointMake(0, 400));
    settle();
    keep(*web, "remote-picture");
    auto picture = PageAnswers::settledImage(*web, web->page(), 2.0);
    // With the page scrolled to 400, this point of the view shows the page at (50, 500), well
    // inside the picture of 100 by 900.
    const Pixel green = pixelAt(*picture, CGPointMake(50, 100));
    EXPECT_EQ(green.g, 128) << "the picture scrolled into view";
}

TEST_F(WebPageLayoutTest, AWordDocumentSavedAsAWebPageIsLaidOutAndABinaryOneShowsNothing)
{
    NSFileManager::defaultManager().createFileAtPath(
        folder + "/agreement.doc", "\xEF\xBB\xBF<html><body><h2>用户注册协议</h2><p>第一条</p></body></html>");
    // The length is given because the bytes contain NULs, at the first of which a plain C string
    // would end.
    NSFileManager::defaultManager().createFileAtPath(folder + "/binary.doc", std::string("\xD0\xCF\x11\xE0\0\0\1", 7));
    NSURLRequest request;
    request.url = "file://" + folder + "/agreement.doc";
    web->loadRequest(request);
    ASSERT_TRUE(waitFor([&] { return !web->isLoading(); }));
    ASSERT_NE(web->page(), nullptr);
    EXPECT_EQ(PageAnswers::boxes(web->page(), "h2").size(), 1u);
    EXPECT_EQ(web->pageText(), "用户注册协议\n\n第一条");

    request.url = "file://" + folder + "/binary.doc";
    web->loadRequest(request);
    ASSERT_TRUE(waitFor([&] { return !web->isLoading(); }));
    // The load ends normally, but with no text, and the content falls back to the height of the
    // view.
    EXPECT_EQ(web->pageText(), "");
    EXPECT_EQ(web->scrollView()->contentSize().height, web->bounds().size.height);
}

} // namespace

// A page from the server with cells spanning a million columns or rows is laid out at once, with
// its cells side by side as a page that asks for fewer.
TEST_F(WebPageLayoutTest, CellsThatSpanAMillionColumnsOrRowsAreLaidOutAtOnce)
{
    // With colspan a row of ten cells asks for ten million columns; with rowspan each cell reaches
    // far beyond the table's five rows.
    for (const char* span : {"colspan", "rowspan"}) {
        std::string rows;
        for (int row = 0; row < 5; ++row) {
            rows += "<tr>";
            for (int cell = 0; cell < 10; ++cell)
                rows += std::string("<td ") + span + "=\"1000000\">格</td>";
            rows += "</tr>";
        }
        load("<table>" + rows + "</table><p>表格之后</p>", "about:blank");
        // Laid out by its renderer within its processor time, not shown as its text.
        ASSERT_NE(web->page(), nullptr) << span;
        EXPECT_FALSE(web->page()->showsText()) << span;
        const auto cells = PageAnswers::boxes(web->page(), "td");
        // Five rows of ten cells: each cell keeps one box, whatever span it asks for.
        ASSERT_EQ(cells.size(), 50u) << span;
        EXPECT_GT(cells[1].origin.x, cells[0].origin.x) << span;
        EXPECT_EQ(PageAnswers::boxes(web->page(), "p").size(), 1u) << span;
    }
}

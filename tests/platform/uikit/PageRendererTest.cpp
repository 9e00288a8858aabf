// Server pages are read, laid out and drawn by a renderer program of their own. A page its
// renderer never finishes, or whose renderer is killed, leaves the application as it was: the
// page shows as its text or its place says it cannot be shown with a retry, the next page has a
// fresh renderer, and the application's own text draws as before. The messages between the two
// are read as outside bytes.
#include "ScreenTest.h"

#include "Renderer.h"
#include "UIWebView.h"
#include "internal/web/PageLimits.h"
#include "internal/web/RendererMessage.h"
#include "internal/web/WebPage.h"

#include <csignal>
#include <string>
#include <vector>

namespace {

using RendererMessage::Kind;
using RendererMessage::Reader;
using RendererMessage::Writer;

std::string repeated(const std::string& piece, size_t times)
{
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

size_t inkOf(UIView& view)
{
    auto picture = UIRenderer::renderToImage(view, 2.0);
    size_t ink = 0;
    for (int y = 0; y < picture->pixelHeight(); ++y)
        for (int x = 0; x < picture->pixelWidth(); ++x)
            ink += (picture->pixelAt(x, y) & 0xFF) > 128 ? 1 : 0;
    return ink;
}

class PageRendererTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        auto screen = UIViewController::create();
        show(screen);
        web = UIWebView::create(screen->view()->bounds());
        screen->view()->addSubview(web);
        label = UILabel::create(CGRectMake(0, 0, 200, 40));
        label->setText("保障计划 Plan");
        labelInk = inkOf(*label);
    }
    void TearDown() override
    {
        WebPage::setTimeBudgets(PageLimits::kFirstDrawSeconds, PageLimits::kFrameSeconds);
        ScreenTest::TearDown();
    }
    void load(const std::string& html)
    {
        web->loadHTMLString(html, "http://127.0.0.1:9/plan.html");
        ASSERT_TRUE(waitFor([&] { return !web->isLoading(); }, 60));
        settle();
        UIRenderer::renderToImage(*web, 2.0);
        settle();
    }
    bool showsFailure() const
    {
        return web->failureView() && !web->failureView()->isHidden() && showsText("页面无法显示");
    }

    std::shared_ptr<UIWebView> web;
    std::shared_ptr<UILabel> label;
    size_t labelInk = 0;
};

TEST_F(PageRendererTest, APageItsRendererNeverFinishesShowsAMessageWithARetryAndTheNextPageShows)
{
    // Formatting tags the parser opens again for every piece of the megabytes of text after them:
    // the parser takes far longer than any budget, and the page has no text to fall back on.
    WebPage::setTimeBudgets(1, 1);
    const std::string hostile = repeated("<b>", 20000) + repeated("保障 plan text ", 200000);
    load(hostile);
    ASSERT_TRUE(waitFor([&] { return showsFailure(); }, 20));
    EXPECT_TRUE(web->page()->failed());
    EXPECT_EQ(inkOf(*label), labelInk);

    // The retry loads the page again, in a fresh renderer, which fails on it as before.
    ASSERT_TRUE(tap("重试"));
    ASSERT_TRUE(waitFor([&] { return !web->isLoading(); }, 60));
    ASSERT_TRUE(waitFor([&] { return showsFailure(); }, 20));

    WebPage::setTimeBudgets(PageLimits::kFirstDrawSeconds, PageLimits::kFrameSeconds);
    load("<p>之后的页面</p>");
    EXPECT_TRUE(web->failureView()->isHidden());
    ASSERT_FALSE(web->page()->failed());
    EXPECT_EQ(web->page()->boxes("p").size(), 1u);
    EXPECT_EQ(web->pageText(), "之后的页面");
}

TEST_F(PageRendererTest, APageWhoseRendererIsKilledShowsAsItsTextInANewOne)
{
    load("<h1>标题</h1><p>正文</p>");
    auto page = web->page();
    ASSERT_GT(page->rendererPid(), 0);
    ASSERT_EQ(page->boxes("h1").size(), 1u);
    const int first = page->rendererPid();
    kill(first, SIGKILL);
    EXPECT_EQ(page->boxes("pre").size(), 1u) << "the page's text, laid out by a new renderer";
    EXPECT_TRUE(page->showsText());
    EXPECT_NE(page->rendererPid(), first);
    UIRenderer::renderToImage(*web, 2.0);
    settle();
    EXPECT_FALSE(showsFailure());
    EXPECT_NE(web->pageText().find("正文"), std::string::npos);
}

TEST_F(PageRendererTest, APageThatTakesMoreMemoryThanItsRendererMayShowsAsItsText)
{
    // One selector chaining thousands of combinators: its style takes memory growing with the
    // square of its length, past the renderer's address space.
    load("<style>" + repeated("div > ", 2700) + "p { color: red }</style><p>条款正文</p>");
    ASSERT_TRUE(web->page());
    EXPECT_TRUE(web->page()->showsText() || web->page()->failed());
    EXPECT_NE(web->pageText().find("条款正文"), std::string::npos);
    EXPECT_EQ(inkOf(*label), labelInk);
}

TEST(RendererMessageTest, AReaderTakesNoFieldPastItsMessageOrItsBound)
{
    const std::string whole = Writer(Kind::Link).u32(1).text("http://a/b").frame().substr(4);
    {
        Reader in(whole);
        uint32_t found = 0;
        std::string url;
        EXPECT_TRUE(in.u32(found) && in.text(url) && in.complete());
        EXPECT_EQ(url, "http://a/b");
    }
    struct Case {
        const char* what;
        std::string body;
        size_t limit;
    };
    const std::vector<Case> cases = {
        {"cut short", whole.substr(0, whole.size() - 1), 1024},
        {"a text longer than its bound", whole, 4},
        {"a length past the message", std::string(1, char(Kind::Link)) + std::string("\1\0\0\0\xff\xff\xff\x7f", 8),
         size_t(-1)},
        {"empty", std::string(), 1024},
    };
    for (const Case& c : cases) {
        Reader in(c.body);
        uint32_t found = 0;
        std::string url;
        EXPECT_FALSE(in.u32(found) && in.text(url, c.limit) && in.complete()) << c.what;
        EXPECT_FALSE(in.ok() && in.complete()) << c.what;
    }
}

} // namespace

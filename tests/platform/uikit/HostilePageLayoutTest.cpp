// Pages from a server that would cost more to lay out and draw than any page may: nesting hidden
// from a tokenizer that reads the page otherwise than the parser, tables in tables, formatting the
// parser re-opens in every paragraph, a text size no font has, picture bombs and megabytes of
// words. Each is laid out and drawn within its renderer's processor time, holds no more than the
// page limits, and the application's own text draws as before.
#include "PageAnswers.h"
#include "ScreenTest.h"
#include "SpareRenderer.h"
#include "StubServer.h"

#include "Renderer.h"
#include "UIWebView.h"
#include "internal/web/PageLimits.h"
#include "internal/web/RendererMessage.h"
#include "internal/web/RendererProcess.h"
#include "internal/web/WebPage.h"
#include "layout/PageWriter.h"
#include "layout/ParsedPage.h"

#include <atomic>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using RendererMessage::Kind;
using RendererMessage::Reader;
using RendererMessage::Writer;

std::string repeated(const std::string& piece, size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The processor time of this thread, in seconds.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Pixels of a view's drawing that are mostly opaque: the ink of a label's text.
size_t inkOf(UIView& view)
{
    auto picture = UIRenderer::renderToImage(view, 2.0);
    size_t ink = 0;
    for (int y = 0; y < picture->pixelHeight(); ++y)
        for (int x = 0; x < picture->pixelWidth(); ++x)
            ink += (picture->pixelAt(x, y) & 0xFF) > 128 ? 1 : 0;
    return ink;
}

class HostilePageLayoutTest : public ScreenTest {
protected:
    // Wall-clock budgets that no load reaches, so that what a page within the limits shows is what
    // the limits shape: a page here is bounded by its renderer's processor time, which the system
    // counts however busy the machine is (past it the renderer ends and the page shows as its
    // text). Each page took far longer (or crashed) before it was bounded.
    static constexpr double kBudget = 120;
    // For a page whose renderer never finishes: long enough for the renderer that then shows the
    // page as its text to start and lay it out on a machine several times oversubscribed.
    static constexpr double kNeverFinishesBudget = 15;
    // For a page whose renderer never finishes, in processor time: several times what reading the
    // page takes it.
    static constexpr rlim_t kNeverFinishesProcessorSeconds = 8;

    // The idle renderer, which the next page takes, is ended by the system past `seconds` of
    // processor time in all.
    static void limitTheIdleRenderersProcessorTime(rlim_t seconds)
    {
        auto renderer = takeSpareRenderer();
        ASSERT_NE(renderer, nullptr);
        const rlimit bound{seconds, seconds};
        ASSERT_EQ(prlimit(renderer->pid(), RLIMIT_CPU, &bound, nullptr), 0);
        RendererProcess::giveBack(std::move(renderer));
    }

    void SetUp() override
    {
        ScreenTest::SetUp();
        WebPage::setTimeBudgets(kBudget, kBudget);
        auto screen = UIViewController::create();
        show(screen);
        web = UIWebView::create(screen->view()->bounds());
        screen->view()->addSubview(web);
        label = UILabel::create(CGRectMake(0, 0, 200, 40));
        label->setText("保障计划 Plan");
        label->setFont(UIFont::systemFontOfSize(17));
        labelInk = inkOf(*label);
        ASSERT_GT(labelInk, 100u);
    }
    void TearDown() override
    {
        useTheApplicationsBudgets();
        ScreenTest::TearDown();
    }
    static void useTheApplicationsBudgets()
    {
        WebPage::setTimeBudgets(PageLimits::kFirstDrawSeconds, PageLimits::kFrameSeconds);
    }

    // Loads the page as a server's, lays it out and draws it; false unless its renderer laid it
    // out and drew it within its processor time.
    bool showsWithinBudget(const std::string& html, const std::string& what)
    {
        if (!loaded(html, what))
            return false;
        PageAnswers::settledImage(*web, web->page(), 2.0);
        EXPECT_GT(web->page()->contentSize().height, 0) << what;
        // A page changes nothing of how the application draws its own text.
        EXPECT_EQ(inkOf(*label), labelInk) << what;
        return laidOutByItsRenderer(what);
    }
    bool loaded(const std::string& html, const std::string& what)
    {
        web->loadHTMLString(html, server.url("/plan.html"));
        if (!waitFor([&] { return !web->isLoading(); }, 2 * kBudget)) {
            ADD_FAILURE() << what << ": the page did not finish";
            return false;
        }
        settle();
        EXPECT_NE(web->page(), nullptr) << what;
        return web->page() != nullptr;
    }
    bool laidOutByItsRenderer(const std::string& what) const
    {
        EXPECT_FALSE(web->page()->failed()) << what;
        EXPECT_FALSE(web->page()->showsText()) << what << ": its renderer ran out of processor time";
        return !web->page()->failed() && !web->page()->showsText();
    }
    size_t count(const char* selector) const { return PageAnswers::boxes(web->page(), selector).size(); }

    std::atomic<int> pictureRequests{0};
    StubServer server{[this](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/big.png") {
            response.set_content(bigPicture, "image/png");
        } else if (request.path == "/picture.png") {
            ++pictureRequests;
            response.set_content(picture, "image/png");
        } else {
            response.status = 404;
        }
    }};
    // 2048 x 2048 pixels in 16 KB, and 256 x 256 in 1 KB.
    const std::string bigPicture =
        UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::rgb(200, 30, 30), {2048, 2048}));
    const std::string picture =
        UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::rgb(30, 200, 30), {256, 256}));
    std::shared_ptr<UIWebView> web;
    std::shared_ptr<UILabel> label;
    size_t labelInk = 0;
};

TEST_F(HostilePageLayoutTest, NestingHiddenFromATokenizerIsBoundedOnTheTreeTheParserBuilds)
{
    struct Case {
        const char* what;
        std::string page;
    };
    const std::string divs = repeated("<div>", 20000);
    const std::vector<Case> cases = {
        {"a comment the parser ends at once", "<!-->" + repeated("<div>", 100000) + "x<!-- -->-->"},
        {"a comment ended by --!>", "<!-- --!>" + divs + "x"},
        {"an unquoted attribute holding a quote", "<div x=a\">" + divs + "x"},
        {"a declaration holding a quote", "<!x\">" + divs + "x"},
        {"noscript", "<noscript>" + divs + "x"},
        {"an svg title", "<svg><title>" + divs + "x"},
        {"plain nesting", divs + "x"},
    };
    for (const Case& c : cases) {
        if (!showsWithinBudget(c.page, c.what))
            continue;
        // html and body are two of the levels.
        EXPECT_LE(count("div"), PageLimits::kDepth - 2) << c.what;
        EXPECT_GT(count("div"), PageLimits::kDepth / 2) << c.what;
    }
}

TEST_F(HostilePageLayoutTest, TablesInTablesElementsTheParserAddsTextAndFontSizesAreBounded)
{
    const size_t n = 20;
    ASSERT_TRUE(showsWithinBudget(repeated("<table><tr><td>", n) + "x" + repeated("</td></tr></table>", n),
                                  "tables in tables"));
    EXPECT_EQ(count("table"), PageLimits::kTableNesting);
    EXPECT_EQ(count("td"), PageLimits::kTableNesting);
    const auto cells = PageAnswers::boxes(web->page(), "td");
    EXPECT_GT(cells.back().size.height, 0) << "the innermost cell holds the text";

    std::string reopened = "<p>";
    for (int i = 0; i < 250; ++i)
        reopened += "<b id=" + std::to_string(i) + ">";
    reopened += "</p>" + repeated("<p>x</p>", 2000);
    ASSERT_TRUE(showsWithinBudget(reopened, "formatting the parser re-opens in every paragraph"));
    EXPECT_LE(count("b") + count("p"), PageLimits::kElements);
    EXPECT_GT(count("p"), 10u) << "the page as far as its elements go";

    ASSERT_TRUE(showsWithinBudget("<div style=\"font-size:100000px\">BIG</div><p>之后</p>", "a text size no font has"));
    EXPECT_LE(PageAnswers::boxes(web->page(), "div").at(0).size.height, 3 * PageLimits::kFontSize);

    std::string words;
    for (int i = 0; words.size() < (6400u << 10); ++i)
        words += "w" + std::to_string(i) + " ";
    ASSERT_TRUE(showsWithinBudget("<p>" + words + "</p>", "megabytes of distinct words"));
    ASSERT_TRUE(showsWithinBudget("<p>" + std::string(6u << 20, 'a') + "</p>", "one word of megabytes"));
    EXPECT_GT(PageAnswers::boxes(web->page(), "p").at(0).size.height, 100) << "the word goes on over lines";
}

TEST_F(HostilePageLayoutTest, APageWithinTheLimitsThatTakesLongerToStyleShowsAsItsText)
{
    // A selector that never matches, tried on every way up a deep page: more combinations than
    // any budget allows.
    WebPage::setTimeBudgets(kNeverFinishesBudget, kNeverFinishesBudget);
    ASSERT_TRUE(loaded("<style>span div div div div div div div { color: red }</style>" +
                           repeated("<div>", PageLimits::kDepth) + "深处的文字",
                       "a selector tried on every way up"));
    PageAnswers::settledImage(*web, web->page(), 2.0);
    EXPECT_EQ(inkOf(*label), labelInk);
    EXPECT_FALSE(web->page()->failed());
    EXPECT_TRUE(web->page()->showsText());
    EXPECT_EQ(count("div"), 0u);
    EXPECT_EQ(count("pre"), 1u);
    EXPECT_NE(web->pageText().find("深处的文字"), std::string::npos);
}

TEST_F(HostilePageLayoutTest, APageCostsTheApplicationNoTimeHoweverLongItsRendererTakes)
{
    // A page nested 100,000 deep, read as far as the parser's tree holds, then a selector tried on
    // every way up what is left: its renderer never ends styling it, and is stopped.
    const std::string page = "<style>span div div div div div div div { color: red }</style><p>开头的文字</p>" +
                             repeated("<div>", 100000) + "x";
    // It is ended by the system once past its processor time, as long as the machine is busy: a
    // wall-clock budget would end it earlier or later depending on the load, before it read the page
    // on a crowded machine.
    limitTheIdleRenderersProcessorTime(kNeverFinishesProcessorSeconds);
    const double start = threadSeconds();
    web->loadHTMLString(page, server.url("/plan.html"));
    ASSERT_TRUE(waitFor([&] { return !web->isLoading(); }, 2 * kBudget));
    settle();
    // The application only waited: reading, styling and laying out were the renderer's.
    EXPECT_LT(threadSeconds() - start, 1.0);
    EXPECT_TRUE(web->page()->showsText());
    EXPECT_EQ(count("pre"), 1u);
    EXPECT_NE(web->pageText().find("开头的文字"), std::string::npos);
}

TEST_F(HostilePageLayoutTest, PicturesAreHeldAtTheSizeTheyAreDrawnWithinThePagesBudget)
{
    // Held at their own size they would take more than the page's budget.
    std::string page;
    for (int i = 0; i < 300; ++i)
        page += "<img width=10 height=10 src=\"/picture.png?" + std::to_string(i) + "\">";
    ASSERT_TRUE(showsWithinBudget(page + "<p>图片之后</p>", "300 pictures of 256 x 256"));
    ASSERT_TRUE(waitFor([&] { return pictureRequests == 300; }, 60));
    // Each held at its drawn size in the densest screen's pixels: 30 x 30.
    ASSERT_TRUE(waitFor([&] { return PageAnswers::picturePixels(web->page()) == 300u * 900u; }, 90))
        << PageAnswers::picturePixels(web->page());
    settle();
    PageAnswers::settledImage(*web, web->page(), 2.0);
    EXPECT_TRUE(laidOutByItsRenderer("300 pictures, drawn"));

    // A picture of 2048 x 2048 drawn small is held small; one drawn large at most at the limit of
    // one picture.
    ASSERT_TRUE(showsWithinBudget("<img width=20 height=10 src=\"/big.png\">", "one of 2048 x 2048 drawn small"));
    ASSERT_TRUE(waitFor([&] { return PageAnswers::picturePixels(web->page()) > 0; }, 30));
    EXPECT_LE(PageAnswers::picturePixels(web->page()), 60u * 30u) << "its proportions kept within the pixels drawn";
    ASSERT_TRUE(showsWithinBudget("<img style=\"width:5000px;height:5000px\" src=\"/big.png\">", "drawn large"));
    ASSERT_TRUE(waitFor([&] { return PageAnswers::picturePixels(web->page()) > 0; }, 30));
    EXPECT_LE(PageAnswers::picturePixels(web->page()), PageLimits::kPicturePixels);
}

// A page its renderer never finishes, or whose renderer is killed, leaves the application as it
// was: the page shows as its text or its place says it cannot be shown with a retry, the next page
// has a fresh renderer, and the application's own text draws as before.
class PageRendererTest : public HostilePageLayoutTest {
protected:
    void load(const std::string& html)
    {
        web->loadHTMLString(html, "http://127.0.0.1:9/plan.html");
        ASSERT_TRUE(waitFor([&] { return !web->isLoading(); }, 60));
        settle();
        PageAnswers::settledImage(*web, web->page(), 2.0);
        settle();
    }
    bool showsFailure() const
    {
        return web->failureView() && !web->failureView()->isHidden() && showsText("页面无法显示");
    }
};

TEST_F(PageRendererTest, APageItsRendererNeverFinishesShowsAMessageWithARetryAndTheNextPageShows)
{
    // Formatting tags open around as much text as the parser reads: the parser looks through them
    // for each character, seconds in all, and the page has no text to fall back on before it ends.
    WebPage::setTimeBudgets(0.5, 0.5);
    const std::string hostile = repeated("<b>", 500) + repeated("保障 plan text ", 1000000);
    load(hostile);
    ASSERT_TRUE(waitFor([&] { return showsFailure(); }, 20));
    EXPECT_TRUE(web->page()->failed());
    EXPECT_EQ(inkOf(*label), labelInk);

    // The retry loads the page again, in a fresh renderer, which fails on it as before.
    ASSERT_TRUE(tap("重试"));
    ASSERT_TRUE(waitFor([&] { return !web->isLoading(); }, 60));
    ASSERT_TRUE(waitFor([&] { return showsFailure(); }, 20));

    WebPage::setTimeBudgets(kBudget, kBudget);
    load("<p>之后的页面</p>");
    EXPECT_TRUE(web->failureView()->isHidden());
    ASSERT_FALSE(web->page()->failed());
    EXPECT_EQ(PageAnswers::boxes(web->page(), "p").size(), 1u);
    EXPECT_EQ(web->pageText(), "之后的页面");
}

// The failure's message and its retry fit the page's place: inside a 45-point plan section, and
// below the status strip when the page fills the screen; the retry there loads the page again.
TEST_F(PageRendererTest, TheFailureFitsThePagesPlaceAndItsRetryIsTapped)
{
    struct Case {
        const char* name;
        CGRect frame;
    };
    const CGRect whole = web->superview()->bounds();
    const std::string page = "<p>保障计划</p>" + repeated("<div></div>", 100000);
    for (const Case& c :
         {Case{"a 45-point plan section", CGRectMake(0, 300, whole.size.width, 45)}, Case{"the whole screen", whole}}) {
        SCOPED_TRACE(c.name);
        web->setFrame(c.frame);
        // A page of a hundred thousand empty boxes takes its renderer far more than a millisecond,
        // however late the main thread looks at the answer: the page and its text both fail.
        WebPage::setTimeBudgets(0.001, 0.001);
        web->loadHTMLString(page, "http://127.0.0.1:9/plan.html");
        ASSERT_TRUE(waitFor([&] { return showsFailure(); }, 20));
        auto retry = button("重试");
        auto message = ScreenTest::label("页面无法显示");
        ASSERT_TRUE(retry && message);
        const CGRect place = web->convertRectToView(web->bounds(), nullptr);
        const CGRect retryPlace = retry->convertRectToView(retry->bounds(), nullptr);
        const CGRect messagePlace = message->convertRectToView(message->bounds(), nullptr);
        EXPECT_TRUE(CGRectContainsRect(place, retryPlace)) << "the retry within the page's place";
        EXPECT_TRUE(CGRectContainsRect(place, messagePlace)) << "the message within the page's place";
        EXPECT_GE(retryPlace.origin.y, UIStatusBarHeight) << "the retry below the status strip";
        EXPECT_GE(messagePlace.origin.y, UIStatusBarHeight) << "the message below the status strip";

        WebPage::setTimeBudgets(kBudget, kBudget);
        ASSERT_TRUE(tap(retry));
        ASSERT_TRUE(waitFor([&] { return !web->isLoading() && !web->page()->failed(); }, 60));
        EXPECT_TRUE(web->failureView()->isHidden()) << "the page loaded again";
        EXPECT_EQ(web->pageText(), "保障计划");
    }
}

TEST_F(PageRendererTest, APageWhoseRendererIsKilledShowsAsItsTextInANewOne)
{
    load("<h1>标题</h1><p>正文</p>");
    auto page = web->page();
    ASSERT_GT(page->rendererPid(), 0);
    ASSERT_EQ(PageAnswers::boxes(page, "h1").size(), 1u);
    const int first = page->rendererPid();
    kill(first, SIGKILL);
    EXPECT_EQ(PageAnswers::boxes(page, "pre").size(), 1u) << "the page's text, laid out by a new renderer";
    EXPECT_TRUE(page->showsText());
    EXPECT_NE(page->rendererPid(), first);
    PageAnswers::settledImage(*web, web->page(), 2.0);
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

TEST_F(PageRendererTest, ARendererCanNeitherShrinkNorGrowTheDrawingAreaTheApplicationReads)
{
    load("<h1>标题</h1><p>正文</p>");
    const int pid = web->page()->rendererPid();
    ASSERT_GT(pid, 0);
    // The renderer's own descriptor for the area, as the renderer would change it.
    const int area = open(("/proc/" + std::to_string(pid) + "/fd/4").c_str(), O_RDWR);
    ASSERT_GE(area, 0);
    EXPECT_NE(ftruncate(area, 0), 0) << "shrunk: the application's next reading of it would fault";
    EXPECT_NE(ftruncate(area, off_t(RendererMessage::kDrawingBytes) * 2), 0);
    EXPECT_NE(fcntl(area, F_GET_SEALS) & F_SEAL_SEAL, 0) << "the seals stay as they are";
    close(area);
    EXPECT_EQ(PageAnswers::boxes(web->page(), "h1").size(), 1u);
    PageAnswers::settledImage(*web, web->page(), 2.0);
    EXPECT_FALSE(web->page()->failed());
}

size_t occurrences(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

// The renderer reads a page's bytes with the HTML parser once, whatever the page: a page whose tree
// would pass the parser's budget is read as far as the parser got, not parsed again shorter, and
// the page written out for the layout is not parsed again to be measured.
TEST(PageWriterTest, APageIsParsedOnceAndAPagePastTheParsersBudgetIsReadAsFarAsItGot)
{
    std::string reopened = "<p>开头的文字</p><p>";
    for (int i = 0; i < 250; ++i)
        reopened += "<b id=" + std::to_string(i) + ">";
    reopened += "</p>" + repeated("<p>x</p>", 2000);
    struct Case {
        const char* what;
        std::string page;
        bool pastTheBudget;
    };
    const std::vector<Case> cases = {
        {"a plain page", "<title>条款</title><p>开头的文字</p><ul><li>一<li>二</ul>", false},
        {"nesting past the parser's nodes", "<p>开头的文字</p>" + repeated("<div>", 100000) + "x", true},
        {"formatting the parser re-opens in every paragraph", reopened, true},
        {"megabytes of text",
         "<p>开头的文字</p><p>" + repeated("保障 plan text ", 200000) + "</p>" + repeated("<div>", 30000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            const auto page =
                ParsedPage::parse(c.page, PageLimits::kParseBytes, PageLimits::kParseNodes, PageLimits::kParseDepth);
            ASSERT_NE(page->document(), nullptr);
            EXPECT_EQ(page->cut(), c.pastTheBudget);
        }
        const size_t before = ParsedPage::parsedCount();
        const PageWriter::Written written = PageWriter::bounded(c.page);
        EXPECT_EQ(ParsedPage::parsedCount() - before, 1u) << "parsed once";
        // The page's start, within the limits.
        EXPECT_EQ(written.text.compare(0, 15, "开头的文字"), 0) << written.text.substr(0, 40);
        EXPECT_EQ(written.content.text.compare(0, 15, "开头的文字"), 0);
        EXPECT_LE(occurrences(written.html, "<div>"), PageLimits::kDepth);
        EXPECT_LE(occurrences(written.html, "<b ") + occurrences(written.html, "<p>"), PageLimits::kElements);
    }
}

// The parser looks through the open elements down to the innermost formatting one for each
// character of text: how deep a formatting element opens is bounded in the parser, so megabytes of
// text under thousands of tags cost it a few times what the same text costs it flat, not thousands
// of times.
TEST(PageWriterTest, TextUnderThousandsOfOpenTagsCostsTheParserAFewTimesTheSameTextFlat)
{
    const std::string text = repeated("保障 plan text ", 200000);
    // The processor time of the parse (the process's: its other threads wait meanwhile).
    const auto parseSeconds = [](const std::string& page) {
        const auto start = std::clock();
        const auto parsed =
            ParsedPage::parse(page, PageLimits::kParseBytes, PageLimits::kParseNodes, PageLimits::kParseDepth);
        EXPECT_NE(parsed->document(), nullptr);
        return double(std::clock() - start) / CLOCKS_PER_SEC;
    };
    const double flat = parseSeconds("<p>" + text + "</p>");
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"500 <b>", repeated("<b>", 500)},
        {"20000 <b>", repeated("<b>", 20000)},
        {"20000 <div> and a <b>", repeated("<div>", 20000) + "<b>"},
    };
    for (const auto& [what, tags] : cases) {
        const double deep = parseSeconds(tags + text);
        EXPECT_LT(deep, 10 * flat + 0.1) << what << ": flat " << flat << " s, under the tags " << deep << " s";
    }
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
        {"a length past the message",
         std::string(1, char(Kind::Link)) + std::string("\0\0\0\0\1\0\0\0\xff\xff\xff\x7f", 12), size_t(-1)},
        {"no room for its id", std::string(1, char(Kind::Link)) + std::string("\0\0\0", 3), 1024},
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

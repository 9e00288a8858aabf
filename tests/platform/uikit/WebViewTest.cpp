#include "PageAnswers.h"
#include "PageBudgets.h"
#include "PlatformTest.h"
#include "PolicyPDF.h"
#include "ScriptAnswers.h"
#include "SpareRenderer.h"
#include "StubServer.h"

#include "JSContext.h"
#include "NSFileManager.h"
#include "PDFDocument.h"
#include "UIApplication.h"
#include "UIScrollView.h"
#include "UIWebView.h"
#include "internal/web/RendererProcess.h"
#include "internal/web/WebPage.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The bridge a page talks to: "FromJs" with a product id as second argument, and "backToAPP".
class Bridge : public JSExport {
public:
    std::vector<std::string> products;
    int backs = 0;
    std::function<void()> onBack;

    std::map<std::string, Method> exportedMethods() override
    {
        return {
            {"FromJs",
             [this](const JSArguments& args) {
                 if (args[1].isPresent())
                     products.push_back(args[1].toString() + "|" + args[2].toString());
                 return JSValue();
             }},
            {"backToAPP",
             [this](const JSArguments&) {
                 ++backs;
                 if (onBack)
                     onBack();
                 return JSValue::boolean(true);
             }},
        };
    }
};

// A screen hosting a web view: it installs the bridge at the start of every load (or only at
// the finish) and notes the titles and events.
class PageScreen : public UIWebViewDelegate {
public:
    std::shared_ptr<Bridge> bridge = std::make_shared<Bridge>();
    bool installAtStart = true;
    std::vector<std::string> events;
    std::vector<std::string> titles;
    std::vector<std::string> refused;

    bool shouldStartLoadWithRequest(UIWebView*, const NSURLRequest& request, UIWebViewNavigationType) override
    {
        events.push_back("should:" + request.url);
        return std::find(refused.begin(), refused.end(), request.url) == refused.end();
    }
    void webViewDidStartLoad(UIWebView* web) override
    {
        events.push_back("start");
        titles.push_back(web->pageTitle());
        if (installAtStart)
            web->javaScriptContext()->setObject(bridge, "AndroidView");
    }
    void webViewDidFinishLoad(UIWebView* web) override
    {
        events.push_back("finish");
        titles.push_back(web->pageTitle());
        web->javaScriptContext()->setObject(bridge, "AndroidView");
    }
    void didFailLoadWithError(UIWebView*, const NSError& error) override
    {
        events.push_back("fail:" + std::to_string(error.code));
    }
};

class UIWebViewTest : public PlatformTest {
protected:
    // What a page shows and its scripts do, however busy the machine.
    PageBudgetsPastAnyLoad budgets;
    ScriptBudgetsPastAnyLoad scriptBudgets;

    void SetUp() override
    {
        PlatformTest::SetUp();
        UIApplication::sharedApplication().reset();
        web = UIWebView::create(CGRectMake(0, 0, 375, 603));
        web->setDelegate(screen);
    }
    bool loaded()
    {
        return waitFor([&] { return !web->isLoading(); });
    }

    std::shared_ptr<UIWebView> web;
    std::shared_ptr<PageScreen> screen = std::make_shared<PageScreen>();
};

TEST_F(UIWebViewTest, PageScriptsCallTheObjectsTheApplicationInstalledAtTheStart)
{
    web->loadHTMLString("<html><head><title>活动详情</title></head><body><p>春季出行</p>"
                        "<script>AndroidView.FromJs('a', '1024', 'c'); AndroidView.FromJs('a');"
                        "AndroidView.FromJs('a', undefined, 'c');</script></body></html>");
    EXPECT_TRUE(web->isLoading());
    EXPECT_EQ(screen->events, std::vector<std::string>{"should:about:blank"}) << "the load starts on a later turn";
    ASSERT_TRUE(loaded());
    EXPECT_EQ(screen->events, (std::vector<std::string>{"should:about:blank", "start", "finish"}));
    EXPECT_EQ(screen->bridge->products, std::vector<std::string>{"1024|c"});
    EXPECT_EQ(screen->titles, (std::vector<std::string>{"", "活动详情"}))
        << "at the start the title is the document being left";
    EXPECT_EQ(web->pageTitle(), "活动详情");
    EXPECT_EQ(web->pageText(), "春季出行");

    // A second page: the title at its start is the first page's.
    web->loadHTMLString("<title>第二页</title><script>document.title = '改过的标题';</script>");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(screen->titles, (std::vector<std::string>{"", "活动详情", "活动详情", "改过的标题"}));

    // What a page's link does on a tap: scripts evaluated in the page reach the bridge too (a
    // second after the page's own call: a page calls out once a second without taps).
    clock->advance(1);
    EXPECT_EQ(ScriptAnswers::evaluate(web, "AndroidView.backToAPP()"), "true");
    EXPECT_EQ(screen->bridge->backs, 1);
    EXPECT_EQ(ScriptAnswers::evaluate(web, "1 + 1"), "2");
    EXPECT_EQ(ScriptAnswers::evaluate(web, "undefinedName.call()"), "");
    EXPECT_TRUE(web->javaScriptContext()->exception().has_value());
}

TEST_F(UIWebViewTest, ObjectsInstalledAfterALoadAreInPlaceFromTheStartOfTheNext)
{
    screen->installAtStart = false; // the document viewer installs its bridge only when a load finishes
    web->loadHTMLString("<script>if (typeof AndroidView !== 'undefined') AndroidView.FromJs(0, 'early');</script>");
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(screen->bridge->products.empty()) << "the first page ran before anything was installed";

    web->loadHTMLString("<script>throw new Error('broken');</script>"
                        "<script>AndroidView.FromJs(0, 'p-7', 'x');</script>");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(screen->bridge->products, std::vector<std::string>{"p-7|x"})
        << "carried into the new page's context; a failing script does not stop the next";
}

TEST_F(UIWebViewTest, PagesLoadOverHTTPAndTheContentHeightFollowsTheirText)
{
    std::string longPage = "<html><head><title>保险条款</title></head><body>";
    for (int i = 0; i < 80; ++i)
        longPage += "<p>第" + std::to_string(i + 1) + "条 保险责任与责任免除的说明。</p>";
    longPage += "</body></html>";
    StubServer server([&](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/clause.html")
            response.set_content(longPage, "text/html; charset=utf-8");
        else
            response.status = 404;
    });

    NSURLRequest request;
    request.url = server.url("/clause.html");
    web->loadRequest(request);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(screen->events.back(), "finish");
    EXPECT_EQ(web->pageTitle(), "保险条款");
    EXPECT_EQ(web->request().url, request.url);
    const double height = web->scrollView()->contentSize().height;
    EXPECT_GT(height, 80 * 20);
    EXPECT_EQ(web->scrollView()->contentSize().width, 375);

    // A short page is still as tall as the web view.
    web->loadHTMLString("<p>短</p>");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(web->scrollView()->contentSize().height, 603);

    request.url = server.url("/missing.html");
    web->loadRequest(request);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(screen->events.back().rfind("fail:", 0), 0u);
    EXPECT_EQ(web->pageTitle(), "") << "the failed page's context stays empty";

    // A refused request changes nothing.
    screen->refused = {server.url("/clause.html")};
    request.url = server.url("/clause.html");
    web->loadRequest(request);
    EXPECT_FALSE(web->isLoading());
}

TEST_F(UIWebViewTest, APDFFileLoadsAsItsPagesAndOtherSchemesGoToTheApplication)
{
    const std::string path = NSFileManager::documentsDirectory() + "/dianzibaodan.pdf";
    NSFileManager::defaultManager().createDirectoryAtPath(NSFileManager::documentsDirectory());
    writePolicyPDF(path, 3);

    web->setScalesPageToFit(true);
    NSURLRequest request;
    request.url = "file://" + path;
    web->loadRequest(request);
    ASSERT_TRUE(loaded());
    ASSERT_NE(web->pdfDocument(), nullptr);
    EXPECT_EQ(web->pdfDocument()->pageCount(), 3);
    const double pageHeight = std::ceil(842 * 375.0 / 595);
    EXPECT_EQ(web->scrollView()->contentSize().height, 3 * pageHeight);

    request.url = "file://" + NSFileManager::documentsDirectory() + "/missing.pdf";
    web->loadRequest(request);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(screen->events.back(), "fail:-1100");

    request.url = "tel://400-888-1234";
    const size_t before = screen->events.size();
    web->loadRequest(request);
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), std::vector<std::string>{"tel://400-888-1234"});
    EXPECT_EQ(screen->events.size(), before + 1) << "only asked, never started";
}

TEST_F(UIWebViewTest, APageThatClosesItsScreenFromAScriptLeavesNothingDangling)
{
    screen->bridge->onBack = [&] { web.reset(); }; // the screen pops and drops its web view
    web->loadHTMLString("<script>AndroidView.backToAPP(); AndroidView.FromJs(0, 'after');</script>");
    ASSERT_TRUE(waitFor([&] { return screen->bridge->backs == 1; }));
    NSRunLoop::mainRunLoop().drain();
    EXPECT_EQ(web, nullptr);
    EXPECT_TRUE(screen->bridge->products.empty()) << "once its view is gone, the page calls nothing";
}

// What a page's scripts see of it is what is laid out: comments end where the HTML parser ends
// them, however a page writes them, and a script after one runs.
TEST_F(UIWebViewTest, ScriptsSeeThePageAsItIsLaidOut)
{
    struct Case {
        const char* html;
        const char* text;
        const char* title;
    };
    for (const auto& c : {
             Case{"<!--><p>a</p>", "a", ""},
             Case{"<p>a<!-- --!>b</p>", "ab", ""},
             Case{"<!--><script>document.title = 'ran';</script><p>a</p>", "a", "ran"},
             Case{"<title>x &amp; y</title><p>a&nbsp;b</p><p>c<br>d</p>", "a b\n\nc\nd", "x & y"},
         }) {
        SCOPED_TRACE(c.html);
        web->loadHTMLString(c.html);
        ASSERT_TRUE(loaded());
        EXPECT_EQ(web->pageText(), c.text);
        EXPECT_EQ(web->pageTitle(), c.title);
        ASSERT_NE(web->page(), nullptr);
        EXPECT_FALSE(PageAnswers::boxes(web->page(), "p").empty()) << "laid out";
    }
}

TEST_F(UIWebViewTest, ScriptsCanRestyleTheBody)
{
    web->loadHTMLString("<body>通知</body>");
    ASSERT_TRUE(loaded());
    ScriptAnswers::evaluate(web, "document.getElementsByTagName('body')[0].style.background='#003e62'");
    EXPECT_EQ(ScriptAnswers::evaluate(web, "document.body.style.background"), "#003e62");
}

// When a process started, in clock ticks since the machine booted.
long long startTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    return std::atoll(field.c_str());
}

long long ticksSinceBoot()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const long perSecond = sysconf(_SC_CLK_TCK);
    return static_cast<long long>(now.tv_sec) * perSecond + now.tv_nsec / (1000000000 / perSecond);
}

// A PDF takes the renderer started ahead and starts the next one, so that the page after it does not
// wait for a renderer to start.
TEST(PDFRendererTest, APDFLeavesARendererStartedForTheNextPage)
{
    const std::string path = NSFileManager::temporaryDirectory() + "/ahead.pdf";
    writePolicyPDF(path, 1, "");
    const auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
    ASSERT_TRUE(bytes);
    const auto pdf = PageAnswers::openPDF(*bytes);
    ASSERT_TRUE(pdf);
    // The process clock ticks on, so that a renderer started from now on is seen as later.
    const long long opened = ticksSinceBoot();
    while (ticksSinceBoot() == opened)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const long long asked = ticksSinceBoot();
    const auto next = takeSpareRenderer();
    ASSERT_TRUE(next);
    EXPECT_LT(startTicks(next->pid()), asked);
}

// A page's script that asks for more memory than its renderer may hold meets an error it can catch,
// or ends its renderer; either way the context goes on running scripts.
TEST(JSContextTest, AScriptsMemoryIsBoundedByItsRenderer)
{
    auto context = JSContext::create();
    const JSValue caught =
        ScriptAnswers::evaluate(context, "var s = 'x'; try { for (var i = 0; i < 40; ++i) s = s + s; 'no "
                                         "limit'; } catch (e) { s = null; 'caught ' + e.name; }");
    EXPECT_NE(caught.toString(), "no limit");
    EXPECT_EQ(ScriptAnswers::evaluate(context, "'北京'.length + 1").toNumber(), 3);
}

} // namespace

// Pages as a hostile server may send them: naming files of the device, nesting without end, and
// scripts that never end. The web view shows each page without crashing or holding the main thread.
#include "PlatformTest.h"
#include "ScriptAnswers.h"

#include "JSContext.h"
#include "NSFileManager.h"
#include "PageAnswers.h"
#include "PageBudgets.h"
#include "UIApplication.h"
#include "UIScrollView.h"
#include "UIWebView.h"
#include "WebDocumentView.h"
#include "internal/web/PageLimits.h"
#include "internal/web/WebPage.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The application's bridge: one method, and one that runs a script of the page again.
class PageBridge : public JSExport {
public:
    std::weak_ptr<JSContext> context;
    std::string script;
    int calls = 0;

    std::map<std::string, Method> exportedMethods() override
    {
        return {
            {"call",
             [this](const JSArguments&) {
                 ++calls;
                 return JSValue::boolean(true);
             }},
            {"run",
             [this](const JSArguments&) {
                 if (auto c = context.lock())
                     c->evaluateScript(script);
                 return JSValue();
             }},
        };
    }
};

class HostileScreen : public UIWebViewDelegate {
public:
    std::shared_ptr<PageBridge> bridge = std::make_shared<PageBridge>();
    std::vector<std::string> events;

    void webViewDidStartLoad(UIWebView* web) override
    {
        events.push_back("start");
        bridge->context = web->javaScriptContext();
        web->javaScriptContext()->setObject(bridge, "AndroidView");
    }
    void webViewDidFinishLoad(UIWebView*) override { events.push_back("finish"); }
};

class HostilePageTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        folder = NSFileManager::temporaryDirectory() + "/pages";
        UIApplication::sharedApplication().reset();
        web = UIWebView::create(CGRectMake(0, 0, 375, 603));
        web->setDelegate(screen);
        NSFileManager::defaultManager().createDirectoryAtPath(folder);
        NSFileManager::defaultManager().createFileAtPath(folder + "/tall.css", "p { margin-top: 900px; }");
    }
    void load(const std::string& html)
    {
        web->loadHTMLString(html);
        ASSERT_TRUE(waitFor([&] { return !web->isLoading(); }, 240));
        ASSERT_EQ(screen->events.back(), "finish");
    }
    double firstParagraphTop() { return PageAnswers::boxes(web->page(), "p").at(0).origin.y; }

    // What these pages show is what the limits shape, however busy the machine.
    PageBudgetsPastAnyLoad budgets;
    std::shared_ptr<UIWebView> web;
    std::shared_ptr<HostileScreen> screen = std::make_shared<HostileScreen>();
    std::string folder;
};

TEST_F(HostilePageTest, APageFromTheServerReachesNoFileOfTheDevice)
{
    // Pictures and style sheets named by device paths are left out; so is a style sheet among the
    // application's own files.
    load("<img src=\"file:///proc/self/mem\"><img src=\"/proc/self/mem\">"
         "<link rel=\"stylesheet\" href=\"file:///proc/self/pagemap\">"
         "<link rel=\"stylesheet\" href=\"file://" +
         folder + "/tall.css\"><p>条款</p>");
    EXPECT_EQ(web->pageText(), "条款");
    EXPECT_LT(firstParagraphTop(), 100);

    // A page the application opened from its own files uses the style sheet beside it.
    NSFileManager::defaultManager().createFileAtPath(folder + "/page.html",
                                                     "<link rel=\"stylesheet\" href=\"tall.css\"><p>条款</p>");
    NSURLRequest request;
    request.url = "file://" + folder + "/page.html";
    web->loadRequest(request);
    ASSERT_TRUE(waitFor([&] { return !web->isLoading(); }));
    EXPECT_GT(firstParagraphTop(), 800);

    // The address of a device file is refused as one of an unknown scheme is: offered to the
    // system, never loaded.
    const std::vector<std::string> deviceFiles = {"file:///proc/self/mem", "file:///etc/passwd",
                                                  "FILE:///proc/self/pagemap",
                                                  "file://" + folder + "/../../../../proc/self/mem"};
    for (const std::string& url : deviceFiles) {
        const size_t events = screen->events.size();
        request.url = url;
        web->loadRequest(request);
        EXPECT_FALSE(web->isLoading()) << url;
        EXPECT_EQ(UIApplication::sharedApplication().openedURLs().back(), url);
        NSRunLoop::mainRunLoop().drain();
        EXPECT_EQ(screen->events.size(), events) << url;
    }
}

TEST_F(HostilePageTest, PagesOfAnyDepthAreLaidOutWithTheirNestingBounded)
{
    // html and body are two of the levels.
    for (const size_t depth : {size_t{20000}, PageLimits::kDepth - 1}) {
        std::string page;
        for (size_t i = 0; i < depth; ++i)
            page += "<div>";
        load(page + "x");
        EXPECT_EQ(web->pageText(), "x");
        EXPECT_EQ(PageAnswers::boxes(web->page(), "div").size(), PageLimits::kDepth - 2) << depth;
        EXPECT_GT(web->page()->contentSize().height, 0);
    }
    // Items, paragraphs, rows and cells whose end tags HTML implies stand side by side: a long list
    // keeps every item.
    std::string list = "<ul>";
    for (int i = 0; i < 300; ++i)
        list += "<li><p>项目" + std::to_string(i);
    std::string table = "<table>";
    for (int i = 0; i < 300; ++i)
        table += "<tr><td>" + std::to_string(i) + "<td>元";
    load(list + "</ul>" + table + "</table>");
    EXPECT_EQ(PageAnswers::boxes(web->page(), "li").size(), 300u);
    EXPECT_EQ(PageAnswers::boxes(web->page(), "p").size(), 300u);
    EXPECT_EQ(PageAnswers::boxes(web->page(), "td").size(), 600u);
}

// What only shapes a page never fails it: a title longer than the application reads is cut, and a
// page taller than any drawing is drawn to a height.
TEST_F(HostilePageTest, WhatShapesAPageDoesNotFailIt)
{
    struct Case {
        const char* name;
        std::string html;
        std::function<void()> check;
    };
    std::string longTitle;
    for (int i = 0; i < 30000; ++i)
        longTitle += "保障";
    const Case cases[] = {
        {"a title of 180 KB", "<title>" + longTitle + "</title><p>正文</p>",
         [&] {
             const std::string title = web->page()->title();
             EXPECT_GT(title.size(), size_t{60} << 10);
             EXPECT_LE(title.size(), size_t{64} << 10);
             EXPECT_EQ(title.compare(0, 6, "保障"), 0);
             EXPECT_EQ(title.size() % 3, 0u) << "cut between characters";
         }},
        {"a page 20 000 000 px tall", "<p>正文</p><div style=\"height: 20000000px\"></div><p>末尾</p>",
         [&] {
             EXPECT_GE(web->page()->contentSize().height, 9e6);
             EXPECT_LE(web->page()->contentSize().height, 1e7);
             EXPECT_EQ(PageAnswers::boxes(web->page(), "p").size(), 2u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.html);
        ASSERT_TRUE(waitFor([&] { return web->page()->contentSize().height > 0 || web->page()->failed(); }));
        ASSERT_FALSE(web->page()->failed());
        EXPECT_FALSE(web->page()->showsText());
        EXPECT_TRUE(!web->failureView() || web->failureView()->isHidden()) << "no 页面无法显示";
        EXPECT_EQ(web->pageText().compare(0, 6, "正文"), 0);
        c.check();
    }
}

TEST_F(HostilePageTest, PageScriptsThatRunPastTheirTimeAreStoppedAndThePageShows)
{
    struct Case {
        const char* what;
        std::string script;
    };
    const std::vector<Case> cases = {
        {"a loop without end", "for (;;) {}"},
        {"a regular expression that backtracks", "/(a+)+b/.test('" + std::string(40, 'a') + "')"},
        {"a title that never answers",
         "Object.defineProperty(document, 'title', { get: function () { for (;;) {} } })"},
        {"native code running such a script", "AndroidView.run()"},
    };
    screen->bridge->script = "for (;;) {}";
    for (const Case& c : cases) {
        clock->advance(1); // a page's bridge takes one call a second
        load("<title>条款</title><p>正文</p>"
             "<script>document.title = '前'; document.body.style.background = '#003e62';</script>"
             "<script>" +
             c.script +
             "</script><script>document.title = '后';</script>"
             "<script>document.addEventListener('load', function () { AndroidView.call(); });</script>");
        EXPECT_EQ(web->pageTitle(), "前") << c.what << ": what the scripts did before the stop";
        EXPECT_EQ(web->documentView()->title(), "前") << c.what;
        EXPECT_EQ(web->documentView()->backgroundColor(), UIColor::colorWithHexString("#003e62")) << c.what;
        EXPECT_EQ(web->pageText(), "正文") << c.what;
        EXPECT_EQ(screen->bridge->calls, 0) << c.what << ": nothing after the stop";
        // The page's bridge goes on: scripts run and reach the application's objects.
        clock->advance(1);
        EXPECT_EQ(ScriptAnswers::evaluate(web, "AndroidView.call()"), "true") << c.what;
        EXPECT_EQ(ScriptAnswers::evaluate(web, "document.body.style.background"), "#003e62");
        screen->bridge->calls = 0;
    }
}

// A script stopped past its time leaves the context empty but for the application's objects.
TEST(JSContextTimeTest, AStoppedScriptLeavesAFreshContextWithTheInstalledObjects)
{
    auto context = JSContext::create();
    auto bridge = std::make_shared<PageBridge>();
    context->setObject(bridge, "AndroidView");
    ScriptAnswers::evaluate(context, "var kept = 1;");
    EXPECT_EQ(ScriptAnswers::evaluate(context, "for (;;) {}").type(), JSValue::Type::Undefined);
    EXPECT_EQ(context->restarts(), 1u);
    EXPECT_TRUE(context->exception().has_value());
    EXPECT_EQ(ScriptAnswers::evaluate(context, "typeof kept").toString(), "undefined");
    EXPECT_EQ(ScriptAnswers::evaluate(context, "AndroidView.call()").toBool(), true);
    EXPECT_EQ(bridge->calls, 1);
    // Each evaluation has its own time: short ones one after another are never stopped.
    for (int i = 0; i < 50; ++i)
        ScriptAnswers::evaluate(context, "var s = 0; for (var i = 0; i < 1000; ++i) s += i;");
    EXPECT_EQ(context->restarts(), 1u);
}

} // namespace

// What a page's scripts do after it loads, as in a browser: click handlers run on a tap of their
// element, and timers run on their own and change what the view shows.
#include "PageAnswers.h"
#include "PageBudgets.h"
#include "ScreenTest.h"
#include "ScriptAnswers.h"

#include "JSContext.h"
#include "UIColor.h"
#include "UIWebView.h"
#include "WebDocumentView.h"
#include "internal/web/WebPage.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

// The bridge a page calls: "FromJs" with a product id as second argument.
class Bridge : public JSExport {
public:
    // One entry for each call, in call order: second and third arguments joined by a bar, so
    // FromJs(0, '2', 'x') leaves "2|x". The first argument is ignored.
    std::vector<std::string> products;

    std::map<std::string, Method> exportedMethods() override
    {
        return {{"FromJs", [this](const JSArguments& args) {
                     products.push_back(args[1].toString() + "|" + args[2].toString());
                     return JSValue();
                 }}};
    }
};

class PageEventsTest : public ScreenTest {
protected:
    // The budgets stand before `web` so that they are constructed before SetUp makes the view and
    // destroyed only after the fixture has let go of it.
    PageBudgetsPastAnyLoad budgets;
    ScriptBudgetsPastAnyLoad scriptBudgets;

    void SetUp() override
    {
        ScreenTest::SetUp();
        auto screen = UIViewController::create();
        show(screen);
        web = UIWebView::create(screen->view()->bounds());
        screen->view()->addSubview(web);
        settle();
    }
    // A failed ASSERT in here returns from this helper only; the test that called it runs on.
    void load(const std::string& html)
    {
        web->loadHTMLString(html, "about:blank");
        ASSERT_TRUE(waitFor([&] { return !web->isLoading(); }));
        // The bridge is installed once loading has ended, so the pages in these tests name
        // AndroidView only inside click handlers, which run at a later tap. A script calling it
        // while the page loads could not count on finding it.
        web->javaScriptContext()->setObject(bridge, "AndroidView");
        settle();
    }
    // A tap on the middle of the first element `selector` finds.
    void tapOn(const std::string& selector)
    {
        const auto boxes = PageAnswers::boxes(web->page(), selector);
        ASSERT_FALSE(boxes.empty()) << selector;
        const CGRect box = boxes[0];
        // The element's box is in the document view's coordinates and the tap is given in the
        // window's, hence the conversion.
        tapAt(web->documentView()->convertPoint(CGPointMake(CGRectGetMidX(box), CGRectGetMidY(box)), window.get()));
        // What the tap reaches is asked of the page's renderer; its handlers run when it answers.
        ASSERT_TRUE(ScriptAnswers::tapHandled(web));
        settle();
    }
    std::string evaluate(const std::string& script) { return ScriptAnswers::evaluate(web, script); }

    std::shared_ptr<UIWebView> web;
    std::shared_ptr<Bridge> bridge = std::make_shared<Bridge>();
};

TEST_F(PageEventsTest, ClickHandlersRunOnATapOfTheirElementOnly)
{
    // Fixed heights and no body margin keep the three elements apart, so a tap on the middle of
    // one cannot land on another.
    load(R"HTML(<body style="margin: 0">
<button id="buy" onclick="AndroidView.FromJs(0, '2', 'x')" style="display: block; width: 200px; height: 60px">立即投保</button>
<div id="more" style="height: 60px; margin-top: 40px">更多产品</div>
<p id="note" style="height: 200px; margin: 0">说明文字</p>
<script>
document.getElementById('more').addEventListener('click', function (event) {
  AndroidView.FromJs(0, '5', this.id + ':' + event.target.id);
});
</script></body>)HTML");
    EXPECT_TRUE(bridge->products.empty());

    tapOn("#buy");
    EXPECT_EQ(bridge->products, std::vector<std::string>{"2|x"}) << "the onclick attribute";
    tapOn("#more");
    // The listener reports both `this` and the event's target; they agree here because the tapped
    // div has no child element that could be the target instead.
    EXPECT_EQ(bridge->products, (std::vector<std::string>{"2|x", "5|more:more"})) << "a click listener";
    tapOn("#note");
    EXPECT_EQ(bridge->products.size(), 2u) << "a tap elsewhere runs neither";
}

TEST_F(PageEventsTest, AClickBubblesFromTheElementHitUntilAHandlerStopsIt)
{
    // A tap on #free passes four levels: its own handler throws, which must not end the bubbling,
    // then #outer runs its attribute before its later listener, then the document, then the
    // window. A tap on #stopping logs its id and nothing above it hears of the click. #after lies
    // outside #outer, so only document and window log.
    load(R"HTML(<body style="margin: 0"><script>var log = [];</script>
<div id="outer" onclick="log.push('outer-attribute')">
  <p id="free" style="height: 50px; margin: 0">一</p>
  <p id="stopping" onclick="log.push(this.id); event.stopPropagation()" style="height: 50px; margin: 0">二</p>
</div>
<p id="after" style="height: 50px; margin: 0">三</p>
<script>
document.getElementById('outer').addEventListener('click', function (e) { log.push('outer:' + e.target.id); });
document.addEventListener('click', function () { log.push('document'); });
window.onclick = function () { log.push('window'); };
document.getElementById('free').onclick = function () { throw new Error('a broken handler'); };
</script></body>)HTML");

    const struct {
        const char* tapped;
        const char* log;
    } cases[] = {
        {"#free", "outer-attribute,outer:free,document,window"},
        {"#stopping", "stopping"},
        {"#after", "document,window"},
    };
    for (const auto& c : cases) {
        // The cases share one loaded page, so the log is emptied before each tap; otherwise it
        // would still hold the entries of the tap before.
        evaluate("log = []");
        tapOn(c.tapped);
        EXPECT_EQ(evaluate("log.join(',')"), c.log) << c.tapped;
    }
}

TEST_F(PageEventsTest, ATimerChangesWhatTheViewShowsAndAClearedOneNeverRuns)
{
    // The third argument of setTimeout reaches the callback as `title`. The cancelled timer was
    // due at 10 ms and the other at 30, so once the new title shows, a timer that had survived
    // clearTimeout would have had its turn and set window.cleared.
    load(R"HTML(<title>等待</title><body>通知<script>
setTimeout(function (title) {
  document.title = title;
  document.body.style.background = '#003e62';
}, 30, '已更新');
var cancelled = setTimeout(function () { window.cleared = 'ran'; }, 10);
clearTimeout(cancelled);
</script></body>)HTML");
    EXPECT_EQ(web->documentView()->title(), "等待");
    ASSERT_TRUE(waitFor([&] { return web->documentView()->title() == "已更新"; })) << "the view shows the new title";
    EXPECT_EQ(web->documentView()->backgroundColor(), UIColor::colorWithHexString("#003e62"));
    EXPECT_EQ(evaluate("typeof window.cleared"), "undefined");
}

TEST_F(PageEventsTest, AnIntervalRepeatsNoFasterThanItsFloorAndTimersHaveACap)
{
    // The interval asks for 0 ms and so runs at its floor; it clears itself in its tenth round.
    // The thousand timeouts are set ten minutes ahead, so none comes due during the test and each
    // one that was set keeps its place under the cap.
    load(R"HTML(<title>0</title><script>
var times = [];
var started = Date.now();
var interval = setInterval(function () {
  times.push(Date.now() - started);
  document.title = String(times.length);
  if (times.length === 10) clearInterval(interval);
}, 0);
var waiting = [];
for (var i = 0; i < 1000; ++i) waiting.push(setTimeout(function () {}, 600000));
</script>)HTML");
    ASSERT_TRUE(waitFor([&] { return web->documentView()->title() == "10"; }));
    // Ten rounds of 4 ms make 40; the bound of 36 leaves 4 ms of slack.
    EXPECT_GE(std::stoi(evaluate("times[9]")), 36) << "ten rounds of at least 4 ms each: " << evaluate("times");
    EXPECT_EQ(evaluate("times.length"), "10") << "cleared, it runs no more";

    // Past the cap a timer is not set; clearing the waiting ones makes room again.
    EXPECT_EQ(evaluate("waiting.indexOf(0) > 0 && waiting.indexOf(0) < 1000"), "true");
    // A timer refused at the cap was stored as 0, and clearing 0 does nothing, so the loop can go
    // over the whole array. The title "room" can appear only if the new timer was really set.
    evaluate("for (var i = 0; i < waiting.length; ++i) clearTimeout(waiting[i]);"
             "setTimeout(function () { document.title = 'room'; }, 0)");
    EXPECT_TRUE(waitFor([&] { return web->documentView()->title() == "room"; }));
}

} // namespace

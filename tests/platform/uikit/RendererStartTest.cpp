// A page takes the renderer started ahead; when none is ready, its renderer is started off the main
// thread, which goes on meanwhile, and what the page asks waits for it.
#include "MainLoopGaps.h"
#include "PageAnswers.h"
#include "PlatformTest.h"
#include "SpareRenderer.h"

#include "internal/web/WebPage.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class RendererStartTest : public PlatformTest {};

TEST_F(RendererStartTest, PagesAskingWhileTheirRenderersStartNeverHoldTheMainThread)
{
    // Six pages at once: all but the first find no renderer ready.
    std::vector<std::shared_ptr<WebPage>> pages;
    const ThreadTimes before = ThreadTimes::now();
    for (int i = 0; i < 6; ++i) {
        pages.push_back(WebPage::create("<p>第" + std::to_string(i) + "页</p>", "http://a.example/"));
        pages.back()->layout(320, 480);
    }
    const ThreadTimes after = ThreadTimes::now();
    const double held =
        double((after.wall - before.wall) - (after.run - before.run) - (after.wait - before.wait)) / 1e6;
    // Starting a renderer program held its starter 12-16 ms alone, more on shared processors.
    EXPECT_LT(held, 10) << "the main thread held while six pages ask for renderers, in ms";
    for (const auto& page : pages) {
        ASSERT_TRUE(PageAnswers::settle(page));
        EXPECT_FALSE(page->failed());
        EXPECT_EQ(page->contentSize().width, 320);
        EXPECT_GT(page->rendererPid(), 0);
    }
}

// A renderer that served a page well serves the next one, rather than one started ahead whose fonts
// and glyphs are not ready yet.
TEST_F(RendererStartTest, APageThatWentWellHandsItsRendererToTheNextOverOneStartedAhead)
{
    auto first = WebPage::create("<p>保险条款</p>", "http://a.example/");
    first->layout(320, 480);
    ASSERT_TRUE(PageAnswers::settle(first));
    ASSERT_FALSE(first->failed());
    const int served = first->rendererPid();
    // The renderer started ahead when the first page took its own waits idle.
    auto ahead = takeSpareRenderer();
    ASSERT_TRUE(ahead);
    ASSERT_NE(ahead->pid(), served);
    RendererProcess::giveBack(std::move(ahead));

    first.reset();
    auto second = WebPage::create("<p>投保须知</p>", "http://a.example/");
    second->layout(320, 480);
    ASSERT_TRUE(PageAnswers::settle(second));
    EXPECT_FALSE(second->failed());
    EXPECT_EQ(second->rendererPid(), served);
}

} // namespace

// What a renderer holds of the machine's memory between pages: the heap a page it no longer shows
// left free goes back to the system once the renderer has nothing to do.
#include "PageAnswers.h"
#include "PlatformTest.h"
#include "SanitizedHeap.h"

#include "internal/web/WebPage.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

class RendererMemoryTest : public PlatformTest {};

// The anonymous memory `pid` holds in the machine's memory, in kB; -1 when it cannot be read.
long anonymousKilobytes(int pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line))
        if (line.rfind("Anonymous:", 0) == 0)
            return std::stol(line.substr(10));
    return -1;
}

// The page laid out and drawn in a renderer (the one the page before gave back).
std::shared_ptr<WebPage> shown(const std::string& html)
{
    auto page = WebPage::create(html, "http://a.example/");
    page->layout(320, 480);
    return PageAnswers::settle(page) && !page->failed() ? page : nullptr;
}

// A page of many styled elements: its layout holds megabytes in the renderer.
std::string largePage()
{
    std::string html = "<style>p{margin:2px;padding:1px}span{color:#336}</style>";
    for (int i = 0; i < 2000; ++i)
        html += "<p>第" + std::to_string(i) + "条 <span>保险责任</span> <b>" + std::to_string(i * 7) + "</b></p>";
    return html;
}

TEST_F(RendererMemoryTest, ARendererWithNothingToDoHandsBackWhatItsLastPageLeftFree)
{
    if (kSanitizedHeap)
        GTEST_SKIP() << "the address sanitizer's heap keeps what is freed";
    auto first = shown("<p>保险条款</p>");
    ASSERT_TRUE(first);
    const int pid = first->rendererPid();
    first.reset();
    auto large = shown(largePage());
    ASSERT_TRUE(large);
    ASSERT_EQ(large->rendererPid(), pid) << "the renderer that served a page serves the next";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long holding = anonymousKilobytes(pid);
    large.reset();
    auto small = shown("<p>投保须知</p>");
    ASSERT_TRUE(small);
    ASSERT_EQ(small->rendererPid(), pid);
    // Given back within a second of its last answer, however busy the machine.
    long after = anonymousKilobytes(pid);
    for (int i = 0; i < 100 && after > holding - 2048; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        after = anonymousKilobytes(pid);
    }
    EXPECT_LT(after, holding - 2048) << "kB held with the large page " << holding << ", after it " << after;
}

} // namespace

// Renderers are forked from one prepared starter, so what the preparing made is shared between
// them; a starter that ended is replaced by the next start.
#include "FileText.h"
#include "PageAnswers.h"
#include "PlatformTest.h"
#include "SanitizedHeap.h"
#include "SpareRenderer.h"

#include "internal/web/RendererProcess.h"
#include "internal/web/WebPage.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// The parent of a running process; 0 when it has ended.
pid_t parentOf(pid_t pid)
{
    const std::string stat = fileText("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    return state == 'Z' || state == 'X' ? 0 : parent;
}

// Memory of the process's own that no other process shares, in kB (Private_Dirty of smaps_rollup).
long privateDirtyKiB(pid_t pid)
{
    const std::string rollup = fileText("/proc/" + std::to_string(pid) + "/smaps_rollup");
    const size_t at = rollup.find("Private_Dirty:");
    return at == std::string::npos ? -1 : std::atol(rollup.c_str() + at + 14);
}

class RendererStarterTest : public PlatformTest {};

TEST_F(RendererStarterTest, PageAndScriptRenderersAreForkedFromOnePreparedStarter)
{
    // The idle one may have served pages: the one started once it is taken has not.
    auto served = takeSpareRenderer();
    auto page = takeSpareRenderer();
    auto scripts = takeSpareRenderer(RendererProcess::Role::Scripts);
    ASSERT_TRUE(served);
    ASSERT_TRUE(page);
    ASSERT_TRUE(scripts);
    const pid_t starter = parentOf(page->pid());
    ASSERT_GT(starter, 0);
    EXPECT_EQ(parentOf(scripts->pid()), starter);
    EXPECT_EQ(parentOf(starter), getpid());
    EXPECT_NE(fileText("/proc/" + std::to_string(starter) + "/cmdline").find("--starter"), std::string::npos);
    if (kSanitizedHeap)
        return;
    // Once it has confined itself, nothing more is made before its first page.
    const std::string status = "/proc/" + std::to_string(page->pid()) + "/status";
    ASSERT_TRUE(waitFor([&] { return fileText(status).find("Seccomp:\t2") != std::string::npos; }));
    // The fonts' set-up and the libraries' relocated pages are the starter's, shared: a renderer
    // started afresh holds about 2 MB of them as its own.
    EXPECT_LT(privateDirtyKiB(page->pid()), 1024) << "kB of its own in an idle page renderer";
    // The starter laid a page out before forking: the fonts' faces and glyphs a page of text uses
    // are shared too.
    auto shown = WebPage::create("<p>出行保障 <b>保险条款</b> ¥128.00</p><h3>投保须知</h3>", "http://a.example/");
    shown->layout(320, 480);
    ASSERT_TRUE(PageAnswers::settle(shown));
    // 0.8 MB of its own here; 2.6 MB when the starter had laid out no page, 4.3 MB started afresh.
    EXPECT_LT(privateDirtyKiB(shown->rendererPid()), 1536) << "kB of its own in a page renderer after a page";
}

TEST_F(RendererStarterTest, ARendererStartsAfterTheStarterEnded)
{
    auto spare = takeSpareRenderer();
    ASSERT_TRUE(spare);
    const pid_t starter = parentOf(spare->pid());
    ASSERT_GT(starter, 0);
    ASSERT_EQ(kill(starter, SIGKILL), 0);
    // Its renderers end with it.
    EXPECT_TRUE(waitFor([&] { return parentOf(spare->pid()) == 0; })) << "a renderer outlived its starter";
    spare.reset();

    // Idle renderers the starter forked may still be ending: the ones taken from now on come from a
    // new starter, the application's child.
    std::unique_ptr<RendererProcess> next;
    for (int taken = 0; taken < 5 && !next; ++taken) {
        next = takeSpareRenderer();
        ASSERT_TRUE(next);
        const pid_t parent = parentOf(next->pid());
        if (parent == 0 || parent == starter || parentOf(parent) != getpid())
            next.reset();
    }
    ASSERT_TRUE(next) << "no renderer of a new starter";
    const pid_t newStarter = parentOf(next->pid());
    RendererProcess::giveBack(std::move(next));

    auto page = WebPage::create("<p>出行保障</p>", "http://a.example/");
    page->layout(320, 480);
    ASSERT_TRUE(PageAnswers::settle(page));
    EXPECT_FALSE(page->failed());
    EXPECT_EQ(parentOf(page->rendererPid()), newStarter);
}

} // namespace

// The Home and Mall tabs against the in-process sandbox. Home: the time from its three picture
// replies to its first full frame, and from opening it to that frame. Mall: 100 activities, loaded
// page by page, scrolled from top to bottom one frame at a time: the layout and render time of each
// frame against the 16.7 ms of one frame, and how many scaled copies of pictures were made and
// reused (each picture is scaled once per size, then reused), at 375 and 320 points wide.
#include <benchmark/benchmark.h>

#include "FirstView.h"
#include "ImageDrawing.h"
#include "NSBundle.h"
#include "NSRunLoop.h"
#include "RefreshFooter.h"
#include "Renderer.h"
#include "SandboxModules.h"
#include "SandboxServer.h"
#include "ScrollViewRefresh.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITableView.h"
#include "UIWindow.h"
#include "home/HomeMenuView.h"
#include "home/HomeViewController.h"
#include "home/NewShopViewController.h"
#include "net/NXServerConfig.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kActivities = 100;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The application against the sandbox; the activity list holds `kActivities` records, each with one
// of the sample pictures.
struct HomeBenchApp {
    explicit HomeBenchApp(double width = 375) : buffer(static_cast<int>(width * 2), width < 375 ? 1136 : 1334)
    {
        UIScreen::mainScreen().setSize(width < 375 ? CGSizeMake(320, 568) : CGSizeMake(375, 667));
        NSRunLoop::mainRunLoop().setMainThread();
        NSBundle::setMainBundlePath(TRAVONIX_SOURCE_RESOURCES);
        registerAllModules(sandbox);
        sandbox.addSignedEndpoint("/activity/getActivityList", [](const SandboxRequest& request, SandboxState&) {
            const size_t page = std::stoul(request.param("pageIndex", "1"));
            const size_t count = std::stoul(request.param("pageCount", "10"));
            nlohmann::json list = nlohmann::json::array();
            for (size_t i = (page - 1) * count; i < std::min(page * count, kActivities); ++i)
                list.push_back({{"activityName", "活动 " + std::to_string(i + 1)},
                                {"activityPicture", "home/activity-" + std::to_string(i % 5 + 1) + ".png"},
                                {"activityDesc", "权威数据实时查询"},
                                {"createTime", "1467302400000"},
                                {"endTime", "1475078400000"},
                                {"url", request.baseURL + "/travonixweb/home/activity/1.html"}});
            return SandboxReply::ok(list);
        });
        started = sandbox.start();
        NXServerConfig::setOverride(sandbox.host(), std::to_string(sandbox.port()));
        window = UIWindow::create(UIScreen::mainScreen().bounds());
    }
    ~HomeBenchApp()
    {
        window->setRootViewController(nullptr);
        sandbox.stop();
        NXServerConfig::clearOverride();
    }
    bool runUntil(const std::function<bool()>& condition) { return NSRunLoop::mainRunLoop().runUntil(condition, 30); }
    // Lets what is in flight (pictures) arrive.
    void drain(double seconds)
    {
        NSRunLoop::mainRunLoop().runUntil([] { return false; }, seconds);
    }
    void frame()
    {
        window->layoutIfNeeded();
        buffer.render(*window);
    }

    SandboxServer sandbox;
    bool started = false;
    std::shared_ptr<UIWindow> window;
    UIFrameBuffer buffer;
};

void BM_HomeFirstFrameAfterItsReplies(benchmark::State& state)
{
    HomeBenchApp app;
    if (!app.started) {
        state.SkipWithError("the sandbox did not start");
        return;
    }
    double replyToFrame = 0, openToFrame = 0;
    long opened = 0;
    for (auto _ : state) {
        auto home = HomeViewController::create();
        const auto open = Clock::now();
        app.window->setRootViewController(UINavigationController::initWithRootViewController(home));
        app.window->makeKeyAndVisible();
        if (!app.runUntil([&] {
                return home->isViewLoaded() && home->headerView()->meunArr().size() == 5 &&
                       home->guaranteeArr().size() == 3 && home->shopArr().size() == 3;
            })) {
            state.SkipWithError("the picture lists did not arrive");
            return;
        }
        const auto replies = Clock::now();
        app.frame();
        replyToFrame += millisecondsSince(replies);
        openToFrame += millisecondsSince(open);
        ++opened;
        app.window->setRootViewController(nullptr);
        app.drain(0.05);
    }
    state.counters["replies_to_first_frame_ms"] = opened ? replyToFrame / static_cast<double>(opened) : 0;
    state.counters["open_to_first_frame_ms"] = opened ? openToFrame / static_cast<double>(opened) : 0;
    state.counters["frame_budget_ms"] = 16.7;
}
BENCHMARK(BM_HomeFirstFrameAfterItsReplies)->Unit(benchmark::kMillisecond)->Iterations(20);

// At 375 points wide the pictures are drawn at their own pixel size; at 320 they are scaled.
void BM_MallHundredActivitiesScrolled(benchmark::State& state)
{
    HomeBenchApp app(static_cast<double>(state.range(0)));
    if (!app.started) {
        state.SkipWithError("the sandbox did not start");
        return;
    }
    auto mall = NewShopViewController::create();
    app.window->setRootViewController(UINavigationController::initWithRootViewController(mall));
    app.window->makeKeyAndVisible();
    const auto table = firstView<UITableView>(mall->view());
    while (mall->shopDataArr().size() < kActivities) {
        const size_t before = mall->shopDataArr().size();
        // The list's footer asks the next page, as a pull past the list's end does.
        if (before > 0)
            ScrollViewRefresh::footer(table)->beginRefreshing();
        if (!app.runUntil([&] { return mall->shopDataArr().size() > before; })) {
            state.SkipWithError("a page did not arrive");
            return;
        }
    }
    // Every row shown once, so that each picture has arrived before the measured scrolling.
    const double screen = table->bounds().size.height;
    const double end = std::max(0.0, table->contentSize().height - screen);
    for (double offset = 0; offset <= end; offset += screen) {
        table->setContentOffset(CGPointMake(0, offset));
        app.frame();
        app.drain(0.02);
    }
    app.drain(0.3);

    constexpr int kFramesPerScreen = 20;
    const int frames = static_cast<int>(end / screen * kFramesPerScreen) + 1;
    const auto scaledBefore = ImageDrawing::scaledPictureStats();
    double total = 0, worst = 0;
    long drawn = 0;
    for (auto _ : state) {
        for (int f = 0; f < frames; ++f) {
            const auto start = Clock::now();
            table->setContentOffset(CGPointMake(0, std::min(end, f * screen / kFramesPerScreen)));
            app.frame();
            const double ms = millisecondsSince(start);
            total += ms;
            worst = std::max(worst, ms);
            ++drawn;
        }
    }
    const auto scaledAfter = ImageDrawing::scaledPictureStats();
    state.counters["activities"] = static_cast<double>(mall->shopDataArr().size());
    state.counters["ms_per_frame"] = drawn ? total / static_cast<double>(drawn) : 0;
    state.counters["worst_frame_ms"] = worst;
    state.counters["frame_budget_ms"] = 16.7;
    state.counters["scaled_copies_made"] = static_cast<double>(scaledAfter.misses - scaledBefore.misses);
    state.counters["scaled_copies_reused"] = static_cast<double>(scaledAfter.hits - scaledBefore.hits);
}
BENCHMARK(BM_MallHundredActivitiesScrolled)->Arg(375)->Arg(320)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

// The Guarantee tab with 1,000 products from the in-process sandbox, loaded page by page with
// "查看更多": the layout and render time of each frame in main-thread CPU (against the 16.7 ms of one
// frame) while the list scrolls by ten screens, and the process's peak memory. Then the product detail: the time from
// its reply to its first rendered frame, and from opening it to that frame.
#include <benchmark/benchmark.h>

#include "CatalogueRoutes.h"
#include "NSBundle.h"
#include "NSRunLoop.h"
#include "Reachability.h"
#include "Renderer.h"
#include "SandboxModules.h"
#include "SandboxServer.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITableView.h"
#include "UIWindow.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeTableViewController.h"
#include "common/AccountManager.h"
#include "common/TouristModel.h"
#include "net/NXServerConfig.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kProducts = 1000;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double threadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double peakRSSMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double currentRSSMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// The application against a sandbox that serves 1,000 products.
struct App {
    App()
    {
        NSRunLoop::mainRunLoop().setMainThread();
        NSBundle::setMainBundlePath(TRAVONIX_RESOURCES_PATH);
        registerAllModules(sandbox);
        setCatalogueProductCount(sandbox, kProducts);
        started = sandbox.start();
        NXServerConfig::setOverride(sandbox.host(), std::to_string(sandbox.port()));
        Reachability::sharedManager().setStatus(Reachability::Status::ReachableViaWiFi);
        // A tour guide sees every product, so all 1,000 reach the list.
        if (auto guide = TouristModel::modelWithJSON({{"id", "2"}, {"role", "2"}, {"status", "1"}}))
            AccountManager::saveLoginUser(*guide);
        window = UIWindow::create(UIScreen::mainScreen().bounds());
    }
    ~App()
    {
        window->setRootViewController(nullptr);
        AccountManager::saveLoginStatus(false);
        AccountManager::clearUserInfo();
        sandbox.stop();
        NXServerConfig::clearOverride();
    }
    bool runUntil(const std::function<bool()>& condition) { return NSRunLoop::mainRunLoop().runUntil(condition, 30); }
    void frame()
    {
        window->layoutIfNeeded();
        buffer.render(*window);
    }

    SandboxServer sandbox;
    bool started = false;
    std::shared_ptr<UIWindow> window;
    UIFrameBuffer buffer{750, 1334};
};

void BM_GuaranteeTabThousandProductsTenScreens(benchmark::State& state)
{
    App app;
    if (!app.started) {
        state.SkipWithError("the sandbox did not start");
        return;
    }
    auto tab = std::make_shared<GuaranteeTableViewController>();
    app.window->setRootViewController(UINavigationController::initWithRootViewController(tab));
    app.window->makeKeyAndVisible();
    if (!app.runUntil([&] { return !tab->recommendDataSource().empty(); })) {
        state.SkipWithError("no products arrived");
        return;
    }
    const auto loadStart = Clock::now();
    while (tab->recommendDataSource().size() < kProducts) {
        const size_t before = tab->recommendDataSource().size();
        tab->didSelectRowAtIndexPath(tab->tableView().get(), NSIndexPath(1, 0));
        if (!app.runUntil([&] { return tab->recommendDataSource().size() > before; })) {
            state.SkipWithError("a page did not arrive");
            return;
        }
    }
    const double loadMilliseconds = millisecondsSince(loadStart);
    app.frame(); // fonts and the first cells: not part of scrolling
    const double rssBefore = currentRSSMegabytes();

    constexpr int kFramesPerScreen = 20;
    constexpr int kScreens = 10;
    const auto table = tab->tableView();
    const double screen = table->bounds().size.height;
    double total = 0, worst = 0, firstScreen = 0;
    long frames = 0;
    for (auto _ : state) {
        table->setContentOffset(CGPointMake(0, 0));
        table->reloadData();
        double start = threadMilliseconds();
        app.frame();
        firstScreen = threadMilliseconds() - start;
        for (int f = 1; f <= kFramesPerScreen * kScreens; ++f) {
            start = threadMilliseconds();
            table->setContentOffset(CGPointMake(0, f * screen / kFramesPerScreen));
            app.frame();
            const double ms = threadMilliseconds() - start;
            total += ms;
            worst = std::max(worst, ms);
            ++frames;
            // Replies (pictures) that arrive while scrolling are applied between frames.
            NSRunLoop::mainRunLoop().runUntil([] { return true; }, 0);
        }
    }
    state.counters["products"] = static_cast<double>(tab->recommendDataSource().size());
    state.counters["load_100_pages_ms"] = loadMilliseconds;
    state.counters["one_screen_ms"] = firstScreen;
    state.counters["ms_per_frame"] = frames ? total / static_cast<double>(frames) : 0;
    state.counters["worst_frame_ms"] = worst;
    state.counters["frame_budget_ms"] = 16.7;
    state.counters["rss_growth_mb"] = currentRSSMegabytes() - rssBefore;
    state.counters["peak_rss_mb"] = peakRSSMegabytes();
}
BENCHMARK(BM_GuaranteeTabThousandProductsTenScreens)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DetailFirstFrameAfterReply(benchmark::State& state)
{
    App app;
    if (!app.started) {
        state.SkipWithError("the sandbox did not start");
        return;
    }
    // A guest opens the detail: the tour guide above is stored on this device only, without a session
    // on the server, which refuses a request naming a user whose session it does not carry.
    AccountManager::saveLoginStatus(false);
    auto root = std::make_shared<UIViewController>();
    auto navigation = UINavigationController::initWithRootViewController(root);
    app.window->setRootViewController(navigation);
    app.window->makeKeyAndVisible();
    app.frame();
    double replyToFrame = 0, openToFrame = 0;
    long opened = 0;
    for (auto _ : state) {
        GuaranteeModel product;
        product.ID = std::to_string(1 + opened % 33);
        auto detail = GuaranteeDetailViewController::create({.model = product});
        const auto open = Clock::now();
        navigation->pushViewController(detail, false);
        if (!app.runUntil([&] { return detail->insuranceModel().has_value(); })) {
            state.SkipWithError("no detail arrived");
            return;
        }
        const auto reply = Clock::now();
        app.frame();
        replyToFrame += millisecondsSince(reply);
        openToFrame += millisecondsSince(open);
        ++opened;
        navigation->popToRootViewControllerAnimated(false);
        app.runUntil([] { return true; });
    }
    state.counters["reply_to_first_frame_ms"] = opened ? replyToFrame / static_cast<double>(opened) : 0;
    state.counters["open_to_first_frame_ms"] = opened ? openToFrame / static_cast<double>(opened) : 0;
    state.counters["frame_budget_ms"] = 16.7;
}
BENCHMARK(BM_DetailFirstFrameAfterReply)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();

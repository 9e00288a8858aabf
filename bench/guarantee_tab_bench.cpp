// The Guarantee tab with 1,000 products from the in-process sandbox, loaded page by page with
// "查看更多": the layout and render time of each frame in main-thread CPU (against the 16.7 ms of one
// frame) while the list scrolls by ten screens, and the process's peak memory. Then the product detail: the time from
// its reply to its first rendered frame, and from opening it to that frame. And the first scroll
// after launch, each run in a process of its own on a fresh home, so nothing is warm but what the
// launch and the tab's first frames made.
#include <benchmark/benchmark.h>

#include "AppLaunch.h"
#include "CatalogueRoutes.h"
#include "Clock.h"
#include "FirstView.h"
#include "NSBundle.h"
#include "NSRunLoop.h"
#include "NSURLSession.h"
#include "Reachability.h"
#include "Renderer.h"
#include "SandboxModules.h"
#include "SandboxServer.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITableView.h"
#include "UITouchSimulator.h"
#include "UIWindow.h"
#include "WebImageCache.h"
#include "WebImageManager.h"
#include "app/RootViewController.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeTableViewController.h"
#include "common/AccountManager.h"
#include "common/TouristModel.h"
#include "net/NXServerConfig.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
        tab->didSelectRowAtIndexPath(firstView<UITableView>(tab->view()).get(), NSIndexPath(1, 0));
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
    const auto table = firstView<UITableView>(tab->view());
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

// The first scroll after launch, in this process: the tab frame drawn on the Home tab, then the
// Guarantee tab chosen and drawn until its products and the pictures on screen have arrived, then a
// drag up (one move a frame) and its momentum, frame by frame on a manual clock (1/60 s a frame).
// Paced, each frame starts on the next tick of a 60 Hz display, as a phone's frames do, and the
// application's threads have what is left of each sixtieth of a second; unpaced, frames follow one
// another with no pause. Writes each frame's main-thread CPU and wall milliseconds from its start to
// its end, one "cpu wall" line a frame.
int firstScrollRun(bool paced)
{
    constexpr int kFrames = 60;
    constexpr int kDragFrames = 8;
    UIScreen::mainScreen().setSize(CGSizeMake(375, 667));
    NSRunLoop::mainRunLoop().setMainThread();
    auto clock = ManualClock::install(std::floor(NSRunLoop::mainRunLoop().now()));
    NSBundle::setMainBundlePath(TRAVONIX_RESOURCES_PATH);
    // A later launch on the same home finds the server where the first one did, so that the
    // pictures' addresses, and with them the disk cache's keys, are the same.
    const char* homeFolder = std::getenv("TRAVONIX_HOME");
    const std::string portFile = std::string(homeFolder ? homeFolder : ".") + "/bench-sandbox-port";
    SandboxServer::Options options;
    std::ifstream(portFile) >> options.port;
    SandboxServer sandbox(options);
    registerAllModules(sandbox);
    if (!sandbox.start())
        return 1;
    std::ofstream(portFile) << sandbox.port();
    NXServerConfig::setOverride(sandbox.host(), std::to_string(sandbox.port()));
    Reachability::sharedManager().setStatus(Reachability::Status::ReachableViaWiFi);
    auto window = UIWindow::create(UIScreen::mainScreen().bounds());
    UIFrameBuffer buffer{750, 1334};
    const auto frame = [&] {
        NSRunLoop::mainRunLoop().runOnce(0);
        window->layoutIfNeeded();
        buffer.render(*window);
    };
    // What is on its way arrives, frame by frame, until nothing is in flight for a while.
    const auto settle = [&] {
        for (int quiet = 0; quiet < 10;) {
            frame();
            NSRunLoop::mainRunLoop().runUntil([] { return NSURLSession::transfersInFlight() == 0; }, 10);
            quiet = NSURLSession::transfersInFlight() == 0 ? quiet + 1 : 0;
            NSRunLoop::mainRunLoop().runUntil([] { return false; }, 0.01);
        }
    };
    auto root = RootViewController::create();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    settle();
    root->setSelectedIndex(RootViewController::TabGuarantee);
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(root->selectedViewController());
    auto tab =
        navigation ? std::dynamic_pointer_cast<GuaranteeTableViewController>(navigation->topViewController()) : nullptr;
    if (!tab)
        return 1;
    frame();
    if (!NSRunLoop::mainRunLoop().runUntil([&] { return !tab->recommendDataSource().empty(); }, 30))
        return 1;
    settle();

    const auto table = firstView<UITableView>(tab->view());
    const CGRect area = table->convertRect(table->bounds(), nullptr);
    const double x = CGRectGetMidX(area);
    const double top = area.origin.y + area.size.height * 0.8;
    const double step = area.size.height * 0.06;
    std::ostringstream out;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    auto tick = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
        if (paced) {
            // A frame that ran over its sixtieth waits for the tick after.
            while (tick <= Clock::now())
                tick += period;
            std::this_thread::sleep_until(tick);
        }
        const double cpu = threadMilliseconds();
        const auto wall = Clock::now();
        clock->advance(1.0 / 60.0);
        if (f == 0)
            UITouchSimulator::touchDown(*window, CGPointMake(x, top));
        else if (f <= kDragFrames)
            UITouchSimulator::touchMove(CGPointMake(x, top - f * step));
        if (f == kDragFrames)
            UITouchSimulator::touchUp(CGPointMake(x, top - f * step));
        frame();
        out << threadMilliseconds() - cpu << ' ' << millisecondsSince(wall) << '\n';
    }
    std::fputs(out.str().c_str(), stdout);
    std::fflush(stdout);
    WebImageManager::sharedManager().imageCache().waitForDiskWrites();
    // Out without tearing down, as a person leaves an application: the figures are written.
    std::_Exit(0);
}

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each iteration runs the first scroll in a new process of this program on a fresh home, paced
// (first argument 1) or not; for a later launch (second argument 1), a first process on the same
// home runs it before, unmeasured, so that the pictures are in the disk cache.
void BM_GuaranteeTabFirstScroll(benchmark::State& state)
{
    std::vector<double> worstCpu, worstWall, medianCpu, medianWall;
    for (auto _ : state) {
        AppLaunch::FreshHome home;
        const std::string command = "TRAVONIX_HOME='" + home.path() + "' /proc/" + std::to_string(getpid()) +
                                    "/exe --first-scroll-run" +
                                    (state.range(0) ? std::string(" --paced") : std::string()) + " 2>/dev/null";
        if (state.range(1) && std::system((command + " >/dev/null").c_str()) != 0) {
            state.SkipWithError("the first launch did not reach its scroll");
            return;
        }
        FILE* child = popen(command.c_str(), "r");
        if (!child) {
            state.SkipWithError("the run did not start");
            return;
        }
        std::vector<double> cpu, wall;
        double c = 0, w = 0;
        while (std::fscanf(child, "%lf %lf", &c, &w) == 2) {
            cpu.push_back(c);
            wall.push_back(w);
        }
        if (pclose(child) != 0 || cpu.empty()) {
            state.SkipWithError("the run did not reach its scroll");
            return;
        }
        worstCpu.push_back(*std::max_element(cpu.begin(), cpu.end()));
        worstWall.push_back(*std::max_element(wall.begin(), wall.end()));
        medianCpu.push_back(medianOf(cpu));
        medianWall.push_back(medianOf(wall));
    }
    // Over the runs: the median run's worst frame and the worst of all, then the median frame.
    state.counters["worst_cpu_ms"] = medianOf(worstCpu);
    state.counters["worst_cpu_ms_max"] = worstCpu.empty() ? 0 : *std::max_element(worstCpu.begin(), worstCpu.end());
    state.counters["worst_wall_ms"] = medianOf(worstWall);
    state.counters["worst_wall_ms_max"] = worstWall.empty() ? 0 : *std::max_element(worstWall.begin(), worstWall.end());
    state.counters["median_cpu_ms"] = medianOf(medianCpu);
    state.counters["median_wall_ms"] = medianOf(medianWall);
}
BENCHMARK(BM_GuaranteeTabFirstScroll)
    ->ArgNames({"paced", "later"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--first-scroll-run")
        return firstScrollRun(argc > 2 && std::string(argv[2]) == "--paced");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

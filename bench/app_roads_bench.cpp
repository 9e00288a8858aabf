// The screens a person reaches, reached the way a person reaches them: the composed application
// launched as a later launch (straight to the tabs, its sandbox in the process), the launch's idle
// work done, then driven by taps and drags through the touch path. Each frame is drawn as the
// window's loop draws one: a sixtieth of a second of the clock (replies, timers and animations due),
// then layout and drawing at 750 x 1334, the next frame starting on the next tick of a 60 Hz display;
// the main thread's wall time from the frame's start to its end is measured against the 8 ms goal,
// the input that starts it and its waits (for a lock, a renderer, the disk, the processor) included;
// its processor time is reported beside it. Each road runs in a process of its own, as a person's
// first time on it:
//
// BM_Road/SignIn: the traveller's sign-in on the login screen the User centre presents: from the tap
// on 登录 until the User centre shows the signed-in user and its replies have arrived.
// BM_Road/Messages: signed in, the Messages tab tapped: its first frame and the frames until its
// lists have arrived.
// BM_Road/FlingInsuranceOrders: signed in, 我的订单 → 保险订单 with 300 unpaid orders, flung up
// (a quick drag, let go, its momentum to rest), pages loaded as the list reaches its end, until all
// 300 are shown and the list rests at its end (at least 40 flings): the flings that had a frame over
// the goal, and the orders shown at the end.
// BM_Road/ProductDetail: the Home tile 周末出游 tapped: the frames until the product's detail shows
// its plan pages read by their renderers, and a third of a second more. Its worst frame is the
// longest the main thread is held while a product detail opens (goal 16 ms: a 60 Hz display's frame).
// BM_Road/EPolicy: signed in, 我的订单 → 保险订单 → 已支付, a paid order's 查看保单 tapped: the
// frames until its electronic policy, downloaded, is read by its renderer and a third of a second
// more (the same goal).
//
// Over the runs each reports the median run's worst frame and the worst of all. With ROAD_FRAME_LOG
// set, `app_roads_bench --road=<name>` prints each measured frame's start on the monotonic clock and
// its milliseconds, to line up with a profile.
#include <benchmark/benchmark.h>

#include "ScreensWalk.h"

#include "AppShell.h"
#include "GlyphWarmUp.h"
#include "GroupBackingStore.h"
#include "IdleWarmUp.h"
#include "NSLog.h"
#include "NSURLSession.h"
#include "OrderStore.h"
#include "Renderer.h"
#include "SandboxState.h"
#include "UIScreen.h"
#include "UITableView.h"
#include "UITouchSimulator.h"
#include "UIWebView.h"
#include "app/InterfaceCharacters.h"
#include "home/MessageViewController.h"
#include "orders/MyOrderViewController.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kFrameGoalMs = 8;
constexpr int kOrders = 300;
constexpr int kFlings = 40;
// A list that does not reach its end in this many flings has stopped loading: the road ends there.
constexpr int kMostFlings = 160;

double milliseconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The figures a road's process prints: "name=value" pairs on one line.
using Figures = std::map<std::string, double>;

// The worst, first and over-goal frames of `frames` milliseconds, under names ending in `suffix`.
void frameFigures(const std::vector<double>& frames, Figures& figures, const std::string& suffix)
{
    figures["frames"] = static_cast<double>(frames.size());
    figures["worst" + suffix] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    figures["first" + suffix] = frames.empty() ? 0 : frames.front();
    figures["over_goal_frames" + suffix] =
        static_cast<double>(std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > kFrameGoalMs; }));
}

// Milliseconds the calling thread has waited, runnable, for a processor (the kernel's schedstat).
double waitedForProcessorMilliseconds()
{
    std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
    unsigned long long running = 0, waiting = 0;
    const bool read = file && std::fscanf(file, "%llu %llu", &running, &waiting) == 2;
    if (file)
        std::fclose(file);
    return read ? static_cast<double>(waiting) / 1e6 : 0;
}

// A road's frames by the main thread's wall time ("_wall_ms") and its processor time ("_ms"); of
// the worst frame by the clock, where its time went: running, waiting for a processor, or blocked
// (a lock, a renderer, the disk).
void frameFigures(const std::vector<double>& wall, const std::vector<double>& cpu, const std::vector<double>& queued,
                  Figures& figures)
{
    frameFigures(cpu, figures, "_ms");
    frameFigures(wall, figures, "_wall_ms");
    if (wall.empty())
        return;
    const size_t worst = static_cast<size_t>(std::max_element(wall.begin(), wall.end()) - wall.begin());
    figures["worst_wall_frame_running_ms"] = cpu[worst];
    figures["worst_wall_frame_waiting_for_processor_ms"] = queued[worst];
    figures["worst_wall_frame_blocked_ms"] = std::max(0.0, wall[worst] - cpu[worst] - queued[worst]);
}

// The composed application with a person's hand, and frames drawn as the window's loop draws them.
class Road : public ScreensWalk {
public:
    void TestBody() override {}
    void start() { SetUp(); }
    void finish() { TearDown(); }

    // What the launch's idle time does before a person's first tap: the fonts, the libraries'
    // set-ups and the interface's characters loaded.
    void launchSettled()
    {
        for (const UIFont& font : InterfaceCharacters::fonts())
            AppShell::loadCharactersWhenIdle(font, InterfaceCharacters::text());
        while (IdleWarmUp::runNext(UIScreen::mainScreen().scale())) {
        }
        GlyphWarmUp::waitUntilDrawn(); // the characters a worker draws after the first frame
        frames(30);
        clearFrames();
    }

    // One frame on the next tick: `input` (a tap, a move of the finger), a sixtieth of the clock,
    // layout and drawing; its main-thread milliseconds are kept.
    void frame(const std::function<void()>& input = nullptr)
    {
        const auto period =
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
        while (m_tick <= std::chrono::steady_clock::now())
            m_tick += period;
        std::this_thread::sleep_until(m_tick);
        const double wallStart = milliseconds(CLOCK_MONOTONIC);
        const double queuedStart = waitedForProcessorMilliseconds();
        const double start = milliseconds(CLOCK_THREAD_CPUTIME_ID);
        if (input)
            input();
        clock->advance(1.0 / 60.0);
        window->layoutIfNeeded();
        m_buffer.render(*window);
        m_cpu.push_back(milliseconds(CLOCK_THREAD_CPUTIME_ID) - start);
        m_wall.push_back(milliseconds(CLOCK_MONOTONIC) - wallStart);
        m_queued.push_back(waitedForProcessorMilliseconds() - queuedStart);
        if (std::getenv("ROAD_FRAME_LOG"))
            std::fprintf(stderr,
                         "frame %zu at %.3f: wall %.3f ms, processor %.3f ms, waiting for a processor %.3f ms; "
                         "pictures prepared ahead so far %zu, composited from kept pictures %zu\n",
                         m_wall.size(), wallStart, m_wall.back(), m_cpu.back(), m_queued.back(),
                         GroupBackingStore::preparedCount(), GroupBackingStore::reuseCount());
    }
    void clearFrames()
    {
        m_cpu.clear();
        m_wall.clear();
        m_queued.clear();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }
    // Frames until `done` holds and nothing has been in flight for a third of a second, at most
    // `limit` frames; whether it held.
    bool framesUntil(const std::function<bool()>& done, int limit = 600)
    {
        int quiet = 0;
        for (int i = 0; i < limit && quiet < 20; ++i) {
            frame();
            quiet = done() && NSURLSession::transfersInFlight() == 0 ? quiet + 1 : 0;
        }
        return quiet >= 20;
    }

    // The list under a point of the window, as a finger there would move it.
    std::shared_ptr<UITableView> listAt(CGPoint point)
    {
        window->layoutIfNeeded();
        for (auto view = window->hitTest(point, nullptr); view;
             view = view->superview() ? view->superview()->sharedView() : nullptr)
            if (auto table = std::dynamic_pointer_cast<UITableView>(view))
                return table;
        return nullptr;
    }

    // The traveller signs in on the login screen the User centre presents; the frames from the tap
    // on 登录 until the User centre shows the user and has its replies are kept.
    bool signInMeasured()
    {
        selectTab(kUserCentreTab);
        if (!tap("登录/注册"))
            return false;
        advance(1);
        if (!tapSegment("个人用户"))
            return false;
        for (const auto& [placeholder, text] :
             {std::pair<std::string, std::string>{"请输入手机号码", "13800138001"}, {"请输入密码", "abc12345"}})
            if (!tapAndType(textFieldWithPlaceholder(placeholder), text))
                return false;
        frames(10);
        clearFrames();
        frame([&] { tap("登录"); });
        const auto signedIn = [&] {
            auto centre = std::dynamic_pointer_cast<UserCenterViewController>(stack()->viewControllers().front());
            return !tabs->presentedViewController() && centre && centre->isLogin();
        };
        // The login screen closes by itself once the sign-in is confirmed; a User centre that notices
        // the sign-in only when it shows again is shown again by the person's taps on the tabs.
        if (framesUntil(signedIn, 360))
            return true;
        if (tabs->presentedViewController())
            return false;
        m_shownAgainByTabs = true;
        frame([&] { tap(tabs->tabBar()->buttonAtIndex(kHomeTab)); });
        frame([&] { tap(tabs->tabBar()->buttonAtIndex(kUserCentreTab)); });
        return framesUntil(signedIn, 360);
    }

    bool signInRoad(Figures& figures)
    {
        if (!signInMeasured())
            return false;
        frameFigures(m_wall, m_cpu, m_queued, figures);
        figures["shown_again_by_tabs"] = m_shownAgainByTabs ? 1 : 0;
        return true;
    }

    bool messagesRoad(Figures& figures)
    {
        if (!travellerSignedIn())
            return false;
        frames(60);
        clearFrames();
        frame([&] { tap(tabs->tabBar()->buttonAtIndex(kMessagesTab)); });
        const bool arrived =
            framesUntil([&] { return std::dynamic_pointer_cast<MessageViewController>(top()) != nullptr; });
        frameFigures(m_wall, m_cpu, m_queued, figures);
        return arrived;
    }

    // The traveller's unpaid orders copied until there are kOrders of them, each with a number of its own.
    void ordersAdded()
    {
        sandbox->withState([](SandboxState& state) {
            auto& store = state.store<OrderStore>();
            std::vector<nlohmann::json> unpaid;
            for (const auto& order : store.all())
                if (order.value("userId", "") == "1" && order.value("state", "") == "0")
                    unpaid.push_back(order);
            for (size_t n = unpaid.size(); !unpaid.empty() && n < static_cast<size_t>(kOrders); ++n) {
                nlohmann::json copy = unpaid[n % unpaid.size()];
                copy["policyNo"] = "BENCH" + std::to_string(n);
                store.add(std::move(copy));
            }
        });
    }

    bool flingRoad(Figures& figures)
    {
        ordersAdded();
        if (!travellerSignedIn() || !tapOrderKind("保险订单"))
            return false;
        std::shared_ptr<MyOrderViewController> list;
        if (!waitFor([&] {
                advance(0.5);
                list = std::dynamic_pointer_cast<MyOrderViewController>(top());
                return list && list->ordersOfTab(0) && !list->ordersOfTab(0)->empty();
            }))
            return false;
        frames(30);
        const CGRect area = window->bounds();
        const auto table = listAt(CGPointMake(CGRectGetMidX(area), area.size.height * 0.5));
        if (!table)
            return false;
        const auto shown = [&] { return list->ordersOfTab(0) ? list->ordersOfTab(0)->size() : 0; };
        const auto atEnd = [&] {
            return table->contentOffset().y + table->bounds().size.height >= table->contentSize().height - 1;
        };
        const double x = CGRectGetMidX(area);
        const double from = area.size.height * 0.8;
        const double step = area.size.height * 0.09;
        constexpr int kDragFrames = 6;
        constexpr int kMomentumFrames = 60;
        int flingsOver = 0;
        std::vector<double> all, allWall, allQueued;
        int fling = 0;
        for (; fling < kMostFlings && (fling < kFlings || shown() < static_cast<size_t>(kOrders) || !atEnd());
             ++fling) {
            clearFrames();
            frame([&] { UITouchSimulator::touchDown(*window, CGPointMake(x, from)); });
            for (int f = 1; f <= kDragFrames; ++f)
                frame([&] {
                    UITouchSimulator::touchMove(CGPointMake(x, from - f * step));
                    if (f == kDragFrames)
                        UITouchSimulator::touchUp(CGPointMake(x, from - f * step));
                });
            frames(kMomentumFrames);
            flingsOver += *std::max_element(m_wall.begin(), m_wall.end()) > kFrameGoalMs ? 1 : 0;
            all.insert(all.end(), m_cpu.begin(), m_cpu.end());
            allWall.insert(allWall.end(), m_wall.begin(), m_wall.end());
            allQueued.insert(allQueued.end(), m_queued.begin(), m_queued.end());
        }
        frameFigures(allWall, all, allQueued, figures);
        figures["flings_over_goal"] = flingsOver;
        figures["flings"] = fling;
        figures["orders_shown"] = static_cast<double>(shown());
        figures["at_end"] = atEnd() ? 1 : 0;
        return true;
    }

    // Whether the screen on top shows a page or a document, and every page and document it holds
    // has been read by its renderer (its frames then come as the window draws).
    bool pagesLoaded()
    {
        auto screen = top();
        if (!screen)
            return false;
        bool shown = false;
        for (const auto& web :
             findAll<UIWebView>([&](UIWebView& w) { return w.isDescendantOfView(screen->view().get()); })) {
            if (web->isLoading())
                return false;
            shown = shown || web->page() || web->pdfDocument();
        }
        return shown;
    }

    bool productDetailRoad(Figures& figures)
    {
        selectTab(kHomeTab);
        if (!rowBroughtIntoView("周末出游", Metrics::kTopBarsHeight, window->bounds().size.height - 49))
            return false;
        frames(30);
        clearFrames();
        frame([&] { tap(containerShowing<UIButton>("周末出游")); });
        const bool shown = framesUntil([&] {
            auto detail = std::dynamic_pointer_cast<GuaranteeDetailViewController>(top());
            return detail && detail->insuranceModel().has_value() && pagesLoaded();
        });
        frameFigures(m_wall, m_cpu, m_queued, figures);
        return shown;
    }

    bool policyRoad(Figures& figures)
    {
        if (!travellerSignedIn())
            return false;
        if (!paidOrderBroughtIntoView())
            return false;
        frames(30);
        // The list may have shown other orders in its rows meanwhile: the button is found as it is now.
        auto button = reachablePolicyButton();
        if (!button)
            return false;
        clearFrames();
        frame([&] { tapOver(button); });
        const bool shown = framesUntil(
            [&] {
                auto policy = std::dynamic_pointer_cast<GuaranteeWebViewController>(top());
                return policy && policy->webView()->pdfDocument() && pagesLoaded();
            },
            1800);
        frameFigures(m_wall, m_cpu, m_queued, figures);
        return shown;
    }

private:
    std::vector<double> m_cpu;
    std::vector<double> m_wall;
    std::vector<double> m_queued;
    bool m_shownAgainByTabs = false;
    UIFrameBuffer m_buffer{750, 1334};
    std::chrono::steady_clock::time_point m_tick = std::chrono::steady_clock::now();
};

using RoadRun = bool (Road::*)(Figures&);

const std::map<std::string, RoadRun>& roads()
{
    static const std::map<std::string, RoadRun> all{{"SignIn", &Road::signInRoad},
                                                    {"Messages", &Road::messagesRoad},
                                                    {"FlingInsuranceOrders", &Road::flingRoad},
                                                    {"ProductDetail", &Road::productDetailRoad},
                                                    {"EPolicy", &Road::policyRoad}};
    return all;
}

// In a process started for it: the road on a fresh home, its figures printed.
int runRoad(const std::string& name)
{
    const auto found = roads().find(name);
    if (found == roads().end())
        return 2;
    std::string home = (std::filesystem::temp_directory_path() / "travonix-road-home-XXXXXX").string();
    if (!::mkdtemp(home.data()))
        return 1;
    ::setenv("TRAVONIX_HOME", home.c_str(), 1);
    Figures figures;
    bool ok = false;
    {
        Road road;
        road.start();
        road.launchSettled();
        ok = (road.*found->second)(figures);
        road.finish();
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    if (!ok || ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed())
        return 1;
    std::ostringstream line;
    line << "road";
    for (const auto& [key, value] : figures)
        line << ' ' << key << '=' << value;
    std::printf("%s\n", line.str().c_str());
    std::fflush(stdout);
    return 0;
}

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each iteration runs the road in a new process of this program and reads its figures back.
void BM_Road(benchmark::State& state, const std::string& name)
{
    std::map<std::string, std::vector<double>> runs;
    for (auto _ : state) {
        const std::string command =
            std::filesystem::read_symlink("/proc/self/exe").string() + " --road=" + name + " 2>/dev/null";
        FILE* child = popen(command.c_str(), "r");
        bool read = false;
        char text[1024];
        while (child && std::fgets(text, sizeof text, child)) {
            std::istringstream line(text);
            std::string word;
            line >> word;
            if (word != "road")
                continue;
            read = true;
            while (line >> word)
                if (const auto equals = word.find('='); equals != std::string::npos)
                    runs[word.substr(0, equals)].push_back(std::stod(word.substr(equals + 1)));
        }
        if (!child || pclose(child) != 0 || !read) {
            state.SkipWithError("the road was not walked");
            return;
        }
        state.SetIterationTime(runs["worst_wall_ms"].back() / 1000.0);
    }
    for (const auto& [key, values] : runs) {
        state.counters[key] = medianOf(values);
        state.counters[key + "_max"] = *std::max_element(values.begin(), values.end());
    }
    state.counters["goal_frame_ms"] = kFrameGoalMs;
}

} // namespace

int main(int argc, char** argv)
{
    NSRunLoop::mainRunLoop().setMainThread();
    // The walk reports what failed through GoogleTest's assertions: they are printed, not fatal.
    ::testing::InitGoogleTest(&argc, argv);
    NSSetProgrammerErrorHandler([](const std::string& message) { ADD_FAILURE() << "programmer error: " << message; });
    const std::string roadFlag = "--road=";
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).starts_with(roadFlag))
            return runRoad(argv[i] + roadFlag.size());
    for (const auto& [name, run] : roads())
        benchmark::RegisterBenchmark(("BM_Road/" + name).c_str(),
                                     [name = name](benchmark::State& state) { BM_Road(state, name); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(name == "FlingInsuranceOrders" ? 3 : 7);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

// One frame of each screen the application opens by class name, laid out and rendered at 750 x 1334
// (main-thread CPU against the 16.7 ms of one frame), each screen filled from the in-process
// sandbox first; and a frame of the electronic policy's PDF in the document viewer.
#include <benchmark/benchmark.h>

#include "CGContext.h"
#include "NSBundle.h"
#include "NSRunLoop.h"
#include "NSURLSession.h"
#include "PDFDocument.h"
#include "PolicyDocuments.h"
#include "Reachability.h"
#include "Renderer.h"
#include "SandboxModules.h"
#include "SandboxServer.h"
#include "SandboxSessions.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "WebDocumentView.h"
#include "accounts/AdciceViewController.h"
#include "accounts/LoginViewController.h"
#include "app/AppScreens.h"
#include "catalogue/GuaranteeTableViewController.h"
#include "common/AccountManager.h"
#include "common/TouristModel.h"
#include "flights/TripOrderViewController.h"
#include "home/HomeViewController.h"
#include "home/MessageViewController.h"
#include "home/NewShopViewController.h"
#include "net/NXServerConfig.h"
#include "orders/MyOrderViewController.h"
#include "rewards/IntegralViewController.h"
#include "usercenter/UserCenterViewController.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

double threadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The application's platform against the in-process sandbox, with one window.
struct Stage {
    Stage()
    {
        // A home of its own, so a signed-in user's profile is the bench's alone.
        std::string pattern = (std::filesystem::temp_directory_path() / "travonix-frame-home-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            home = pattern;
        setenv("TRAVONIX_HOME", home.c_str(), 1);
        NSRunLoop::mainRunLoop().setMainThread();
        NSBundle::setMainBundlePath(TRAVONIX_RESOURCES_PATH);
        registerAllModules(sandbox);
        started = sandbox.start();
        NXServerConfig::setOverride(sandbox.host(), std::to_string(sandbox.port()));
        Reachability::sharedManager().setStatus(Reachability::Status::ReachableViaWiFi);
        window = UIWindow::create(UIScreen::mainScreen().bounds());
    }
    ~Stage()
    {
        window->setRootViewController(nullptr);
        sandbox.stop();
        NXServerConfig::clearOverride();
        std::error_code error;
        std::filesystem::remove_all(home, error);
    }
    // Turns the loop until nothing is posted, due or in flight (and pictures asked for by the
    // first frames have arrived), at most a few seconds.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            frame();
            NSRunLoop::mainRunLoop().runUntil(
                [] { return !NSRunLoop::mainRunLoop().runOnce(0) && NSURLSession::transfersInFlight() == 0; }, 5);
        }
    }
    void frame()
    {
        window->layoutIfNeeded();
        buffer.render(*window);
    }

    std::string home;
    SandboxServer sandbox;
    bool started = false;
    std::shared_ptr<UIWindow> window;
    UIFrameBuffer buffer{750, 1334};
};

Stage& stage()
{
    static Stage* s = new Stage(); // lives for the process: screens keep weak references to it
    return *s;
}

// Frames of `window` until the state says stop: CPU milliseconds of the main thread per frame.
void measureFrames(benchmark::State& state, const std::function<void()>& frame)
{
    double total = 0;
    long frames = 0;
    for (auto _ : state) {
        const double start = threadMilliseconds();
        frame();
        const double ms = threadMilliseconds() - start;
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++frames;
    }
    state.counters["ms_per_frame"] = frames ? total / static_cast<double>(frames) : 0;
    state.counters["vs_16.7ms"] = frames ? total / static_cast<double>(frames) / (1000.0 / 60) : 0;
}

// Signs in the sample account `userId` of `role` ("1" traveller, "2" tour guide) as a sign-in
// would: its profile stored, a session of the sandbox for it; nothing: signed out.
void signIn(Stage& s, const std::string& userId, const std::string& role)
{
    if (userId.empty()) {
        AccountManager::logout();
        return;
    }
    const std::string session =
        s.sandbox.withState([&](SandboxState& state) { return state.store<SandboxSessions>().open(userId); });
    if (auto profile = TouristModel::modelWithJSON({{"id", userId}, {"role", role}, {"status", "1"}}))
        AccountManager::saveLoginUser(*profile, AccountManager::Session{userId, session});
}

using MakeScreen = std::shared_ptr<UIViewController> (*)();

void BM_ScreenFrame(benchmark::State& state, MakeScreen make, const std::string& userId = "",
                    const std::string& role = "")
{
    Stage& s = stage();
    if (!s.started) {
        state.SkipWithError("the sandbox did not start");
        return;
    }
    signIn(s, userId, role);
    AppScreens::registerAll();
    auto screen = make();
    s.window->setRootViewController(UINavigationController::initWithRootViewController(screen));
    s.window->makeKeyAndVisible();
    s.settle();
    measureFrames(state, [&] {
        s.window->setNeedsLayout();
        s.frame();
    });
    s.window->setRootViewController(nullptr);
    NSRunLoop::mainRunLoop().drain();
    signIn(s, "", "");
}

// The electronic policy in the document viewer, fitted to the screen's width as the viewer shows it.
void BM_PolicyPDFFrame(benchmark::State& state)
{
    const nlohmann::json order{{"orderno", "TX202612130001"},
                               {"productname", "境外旅行保障计划"},
                               {"startdate", "2026-12-20"},
                               {"enddate", "2026-12-27"},
                               {"amount", "120.00"}};
    const nlohmann::json person{{"name", "张三"}, {"cardno", "110101199001011234"}, {"epolicyno", "EP0001"}};
    auto pdf = PDFDocument::documentWithData(makePolicyDocument(order, person));
    if (!pdf) {
        state.SkipWithError("no PDF");
        return;
    }
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto view = std::make_shared<WebDocumentView>(CGRectMake(0, 0, width, 603));
    const double scale = width / pdf->pageSize(0).width;
    view->showPDF(pdf, scale);
    view->setFrame(CGRectMake(0, 0, width, view->contentHeightForWidth(width)));
    UIFrameBuffer buffer(750, 1206);
    measureFrames(state, [&] { buffer.render(*view); });
}
BENCHMARK(BM_PolicyPDFFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
#define SCREEN(T)                                                                                                      \
    {                                                                                                                  \
#T, []() -> std::shared_ptr < UIViewController> { return T::create(); }                                        \
    }
    const std::vector<std::pair<std::string, MakeScreen>> screens{
        SCREEN(HomeViewController),      SCREEN(GuaranteeTableViewController), SCREEN(NewShopViewController),
        SCREEN(MessageViewController),   SCREEN(UserCenterViewController),     SCREEN(MyOrderViewController),
        SCREEN(TripOrderViewController), SCREEN(IntegralViewController),       SCREEN(LoginViewController),
        SCREEN(AdciceViewController),
    };
#undef SCREEN
    for (const auto& [name, make] : screens)
        benchmark::RegisterBenchmark(("BM_ScreenFrame/" + name).c_str(),
                                     [make = make](benchmark::State& state) { BM_ScreenFrame(state, make); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    // The User centre as the sample traveller (account 1) and tour guide (account 2) see it.
    for (const auto& [label, userId, role] :
         std::vector<std::array<std::string, 3>>{{"Traveller", "1", "1"}, {"TourGuide", "2", "2"}})
        benchmark::RegisterBenchmark(
            ("BM_ScreenFrame/UserCenterViewController/" + label).c_str(),
            [userId, role](benchmark::State& state) {
                BM_ScreenFrame(
                    state, []() -> std::shared_ptr<UIViewController> { return UserCenterViewController::create(); },
                    userId, role);
            })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

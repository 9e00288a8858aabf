// One frame of each screen the application opens by class name, laid out and rendered at 750 x 1334
// (main-thread CPU against the 16.7 ms of one frame), each screen filled from the in-process
// sandbox first; and a frame of the electronic policy's PDF in the document viewer.
//
// BM_OpenScreen/<screen>: the frames a person sees while a screen opens, from the turn that shows
// it until its replies and pictures have arrived, the first opening in a fresh process (a process
// started for it) and a second opening; the worst frame against the 8 ms goal, and the mean, in the
// main thread's processor time, and the worst frame by the clock (fresh_worst_wall_ms: what a person
// waits, the main thread's waits for other threads included). With
// SCREEN_FRAME_LOG set, `screen_frame_bench --open-screen=<screen>` prints each frame's milliseconds
// and the monotonic time the opening began, to line up with a profile.
// BM_OpenScreenAfterLaunchSettled/SeparateSandbox/<screen>: the same openings with the sandbox in a
// process of its own (`--separate-sandbox`), as the application meets its server, signed in by the
// application's own sign-in: no server thread shares the processors' time or the allocator's locks
// with the application in its process.
#include <benchmark/benchmark.h>

#include "AppShell.h"
#include "CGContext.h"
#include "CatalogueStore.h"
#include "FrameLoop.h"
#include "NSBundle.h"
#include "NSRunLoop.h"
#include "NSURLSession.h"
#include "PDFDocument.h"
#include "PolicyDocuments.h"
#include "Reachability.h"
#include "Renderer.h"
#include "SandboxModules.h"
#include "SandboxProgram.h"
#include "SandboxServer.h"
#include "SandboxSessions.h"
#include "SandboxState.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "WebDocumentView.h"
#include "accounts/AdciceViewController.h"
#include "accounts/LoginCore.h"
#include "accounts/LoginViewController.h"
#include "app/AppScreens.h"
#include "app/InterfaceCharacters.h"
#include "catalogue/BannerCore.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeTableViewController.h"
#include "common/AccountManager.h"
#include "common/TouristModel.h"
#include "flights/ShopViewController.h"
#include "flights/TripOrderViewController.h"
#include "home/FavoriteViewController.h"
#include "home/HomeViewController.h"
#include "home/MessageViewController.h"
#include "home/NewShopViewController.h"
#include "net/NXServerConfig.h"
#include "orderform/GuaranteeOrderViewController.h"
#include "orders/MyOrderViewController.h"
#include "rewards/IntegralViewController.h"
#include "rewards/MyGoldViewController.h"
#include "rewards/MyTeamViewController.h"
#include "rewards/MyWalletViewController.h"
#include "usercenter/PersonalUserInfoViewController.h"
#include "usercenter/SettingViewController.h"
#include "usercenter/UserCenterViewController.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

double milliseconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double threadMilliseconds()
{
    return milliseconds(CLOCK_THREAD_CPUTIME_ID);
}

// What a person waits: the main thread's processor time and the time it waited for other threads
// (fonts matched in Pango's threads, pictures decoded in the pool's) or for the processor.
double wallMilliseconds()
{
    return milliseconds(CLOCK_MONOTONIC);
}

// Whether the sandbox runs in a process of its own; set before the stage is made.
bool g_separateSandbox = false;

// The application's platform against the sandbox, with one window.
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
        if (g_separateSandbox) {
            program = std::make_unique<SandboxProgram>();
            started = program->started();
            NXServerConfig::setOverride(program->host(), std::to_string(program->port()));
        } else {
            started = sandbox.start();
            NXServerConfig::setOverride(sandbox.host(), std::to_string(sandbox.port()));
        }
        Reachability::sharedManager().setStatus(Reachability::Status::ReachableViaWiFi);
        window = UIWindow::create(UIScreen::mainScreen().bounds());
    }
    ~Stage()
    {
        window->setRootViewController(nullptr);
        sandbox.stop();
        program.reset();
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
    SandboxServer sandbox; // started unless the sandbox runs in a process of its own
    std::unique_ptr<SandboxProgram> program;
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
// would: its profile stored, a session of the sandbox for it; nothing: signed out. A sandbox in a
// process of its own is asked by the application's sign-in with the account's telephone number.
// False when the sign-in failed.
bool signIn(Stage& s, const std::string& userId, const std::string& role)
{
    if (userId.empty()) {
        AccountManager::logout();
        return true;
    }
    if (s.program) {
        auto signedIn = std::make_shared<std::optional<bool>>();
        LoginCore::loginAppWithAccount("1380013800" + userId, "abc12345",
                                       UserRoles::fromServerText(role).value_or(UserRole::PersonalTraveller),
                                       [signedIn](Expected<Done> done) { *signedIn = done.has_value(); });
        NSRunLoop::mainRunLoop().runUntil([signedIn] { return signedIn->has_value(); }, 5);
        return signedIn->value_or(false);
    }
    const std::string session =
        s.sandbox.withState([&](SandboxState& state) { return state.store<SandboxSessions>().open(userId); });
    auto profile = TouristModel::modelWithJSON({{"id", userId}, {"role", role}, {"status", "1"}});
    return profile && AccountManager::saveLoginUser(*profile, AccountManager::Session{userId, session});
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

// Main-thread CPU of the frames while a screen opens, and the worst frame by the clock.
struct Opening {
    double shown = 0; // the turn that makes and shows the screen, before its first frame is drawn
    double worst = 0;
    double worstWall = 0;
    double total = 0;
    int frames = 0;
    void add(double ms, double wallMs)
    {
        worst = std::max(worst, ms);
        worstWall = std::max(worstWall, wallMs);
        total += ms;
        ++frames;
    }
    double mean() const { return frames ? total / frames : 0; }
};

constexpr double kFrameGoalMs = 8;

// Opens `make`'s screen in the window as a tab or a push shows it, then draws a frame each sixtieth
// of a second as the window's loop does (the loop's work in between is not a frame) until nothing
// is posted or in flight for ten frames, or two seconds. The turn that shows the screen counts as
// the first frame's.
Opening openScreen(Stage& s, MakeScreen make)
{
    Opening opening;
    if (std::getenv("SCREEN_FRAME_LOG")) {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        std::fprintf(stderr, "opening at %ld.%09ld\n", static_cast<long>(t.tv_sec), t.tv_nsec);
    }
    double start = threadMilliseconds();
    double wallStart = wallMilliseconds();
    s.window->setRootViewController(UINavigationController::initWithRootViewController(make()));
    s.window->makeKeyAndVisible();
    opening.shown = threadMilliseconds() - start;
    if (std::getenv("SCREEN_FRAME_LOG"))
        std::fprintf(stderr, "shown %.3f ms\n", opening.shown);
    s.frame();
    opening.add(threadMilliseconds() - start, wallMilliseconds() - wallStart);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int quiet = 0; quiet < 10 && std::chrono::steady_clock::now() < until;) {
        const auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
        bool worked = false;
        while (std::chrono::steady_clock::now() < next) {
            const double wait = std::chrono::duration<double>(next - std::chrono::steady_clock::now()).count();
            worked = NSRunLoop::mainRunLoop().runOnce(std::max(wait, 0.0)) || worked;
        }
        quiet = worked || NSURLSession::transfersInFlight() > 0 ? 0 : quiet + 1;
        start = threadMilliseconds();
        wallStart = wallMilliseconds();
        s.frame();
        opening.add(threadMilliseconds() - start, wallMilliseconds() - wallStart);
        if (std::getenv("SCREEN_FRAME_LOG"))
            std::fprintf(stderr, "frame %d %.3f ms\n", opening.frames, threadMilliseconds() - start);
    }
    return opening;
}

// The launch leaves work for the loop's idle time after its first frame (fonts and the interface's
// characters loaded, a step a turn); a person's first tap comes after the launch has settled: a
// second here, longer while that work is not done (at most five). The bench reports the openings
// both right after the first frame and after the settle.
constexpr double kLaunchSettleSeconds = 1.0;
constexpr double kLaunchSettleLimit = 5.0;

// In a process started for it: opens the screen named `name` twice and prints both openings. With
// `settled`, the first opening waits for the launch to settle, as a person's first tap does.
int openScreenInFreshProcess(const std::string& name, MakeScreen make, const std::string& userId,
                             const std::string& role, bool settled)
{
    Stage& s = stage();
    if (!s.started || !signIn(s, userId, role))
        return 1;
    AppScreens::registerAll();
    for (const UIFont& font : InterfaceCharacters::fonts())
        AppShell::loadCharactersWhenIdle(font, InterfaceCharacters::text());
    // The process has shown a frame already (with text, so its fonts are loaded, and a tab's
    // picture from the bundle, so the bundle's files are found by name) and had the answer to the
    // Home screen's first request (so requests are signed and sent with libraries already loaded),
    // as the application has when a person opens a screen: the launch is startup_bench's.
    auto shown = UIViewController::create();
    auto label = UILabel::create(CGRectMake(20, 100, 300, 40));
    label->setText("旅行保障 Travonix");
    shown->view()->addSubview(label);
    auto tab = UIImageView::create(CGRectMake(20, 150, 25, 25));
    tab->setImage(UIImage::imageNamed("tabbarHomeN"));
    shown->view()->addSubview(tab);
    s.window->setRootViewController(shown);
    s.window->makeKeyAndVisible();
    s.frame();
    auto answered = std::make_shared<bool>(false);
    BannerCore::getCircleImageWithType(BannerCore::PictureList::HomeMenu,
                                       [answered](Expected<std::vector<CircleImageModel>>) { *answered = true; });
    NSRunLoop::mainRunLoop().runUntil([answered] { return *answered; }, 5);
    if (settled) {
        // The window's own loop turns until the launch has settled: its idle work (fonts, characters,
        // libraries' set-ups) runs by the loop's rule, as before a person's first tap.
        FrameLoop loop(UIScreen::mainScreen().bounds().size, UIScreen::mainScreen().scale());
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const auto since = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
        while (since() < kLaunchSettleSeconds ||
               (std::isfinite(loop.secondsUntilIdleWork()) && since() < kLaunchSettleLimit))
            loop.turn(0.01);
    }
    const Opening first = openScreen(s, make);
    s.window->setRootViewController(nullptr);
    NSRunLoop::mainRunLoop().drain();
    const Opening second = openScreen(s, make);
    std::printf("opening %s %.3f %.3f %d %.3f %.3f %d %.3f %.3f %.3f\n", name.c_str(), first.worst, first.mean(),
                first.frames, second.worst, second.mean(), second.frames, first.shown, first.worstWall,
                second.worstWall);
    std::fflush(stdout);
    s.window->setRootViewController(nullptr);
    NSRunLoop::mainRunLoop().drain();
    return 0;
}

// Starts this program for `name`'s openings and reads them back.
void BM_OpenScreen(benchmark::State& state, const std::string& name, bool settled, bool separateSandbox)
{
    for (auto _ : state) {
        const std::string command = std::filesystem::read_symlink("/proc/self/exe").string() +
                                    " --open-screen=" + name + (settled ? " --settled" : "") +
                                    (separateSandbox ? " --separate-sandbox" : "");
        FILE* child = popen(command.c_str(), "r");
        double freshWorst = 0, freshMean = 0, againWorst = 0, againMean = 0, freshShown = 0, freshWall = 0,
               againWall = 0;
        int freshFrames = 0, againFrames = 0;
        bool read = false;
        char line[512];
        while (child && std::fgets(line, sizeof line, child)) {
            char label[256];
            if (std::sscanf(line, "opening %255s %lf %lf %d %lf %lf %d %lf %lf %lf", label, &freshWorst, &freshMean,
                            &freshFrames, &againWorst, &againMean, &againFrames, &freshShown, &freshWall,
                            &againWall) == 10)
                read = true;
        }
        if (!child || pclose(child) != 0 || !read) {
            state.SkipWithError("the opening did not run");
            return;
        }
        state.SetIterationTime(freshWorst / 1000.0);
        state.counters["fresh_worst_ms"] = freshWorst;
        state.counters["fresh_mean_ms"] = freshMean;
        state.counters["fresh_shown_ms"] = freshShown; // of fresh_worst_ms when the first frame is the worst
        state.counters["again_worst_ms"] = againWorst;
        state.counters["again_mean_ms"] = againMean;
        state.counters["fresh_worst_wall_ms"] = freshWall;
        state.counters["again_worst_wall_ms"] = againWall;
        state.counters["frames"] = freshFrames;
        state.counters["goal_worst_ms"] = kFrameGoalMs;
    }
}

// The electronic policy's document, as the policy screen downloads it.
// The bytes of a policy as the server draws it for one person.
std::string policyBytes()
{
    const nlohmann::json order{{"orderno", "TX202612130001"},
                               {"productname", "境外旅行保障计划"},
                               {"startdate", "2026-12-20"},
                               {"enddate", "2026-12-27"},
                               {"amount", "120.00"}};
    const nlohmann::json person{{"name", "张三"}, {"cardno", "110101199001011234"}, {"epolicyno", "EP0001"}};
    return makePolicyDocument(order, person);
}

std::shared_ptr<PDFDocument> policyDocument()
{
    std::shared_ptr<PDFDocument> document;
    bool opened = false;
    PDFDocument::open(policyBytes(), [&](std::shared_ptr<PDFDocument> pdf) {
        document = std::move(pdf);
        opened = true;
    });
    NSRunLoop::mainRunLoop().runUntil([&] { return opened; }, 30);
    return document;
}

// The document viewer showing `pdf` fitted to the screen's width, as the viewer shows it.
std::shared_ptr<WebDocumentView> policyView(const std::shared_ptr<PDFDocument>& pdf)
{
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto view = std::make_shared<WebDocumentView>(CGRectMake(0, 0, width, 603));
    view->showPDF(pdf, width / pdf->pageSize(0).width);
    view->setFrame(CGRectMake(0, 0, width, view->contentHeightForWidth(width)));
    return view;
}

// A frame of the electronic policy in the document viewer, drawn before (its pages kept).
void BM_PolicyPDFFrame(benchmark::State& state)
{
    auto pdf = policyDocument();
    if (!pdf) {
        state.SkipWithError("no PDF");
        return;
    }
    auto view = policyView(pdf);
    UIFrameBuffer buffer(750, 1206);
    // Its pages drawn once before.
    buffer.render(*view);
    NSRunLoop::mainRunLoop().runUntil([&] { return !pdf->drawing(); }, 30);
    measureFrames(state, [&] { buffer.render(*view); });
}

// The first frame of a policy just downloaded: a document and viewer of its own each time.
void BM_PolicyPDFFirstDraw(benchmark::State& state)
{
    UIFrameBuffer buffer(750, 1206);
    double worst = 0;
    for (auto _ : state) {
        auto pdf = policyDocument();
        if (!pdf) {
            state.SkipWithError("no PDF");
            return;
        }
        auto view = policyView(pdf);
        const double start = threadMilliseconds();
        buffer.render(*view);
        // The page comes from its renderer; the frame after it draws it.
        NSRunLoop::mainRunLoop().runUntil([&] { return !pdf->drawing(); }, 30);
        buffer.render(*view);
        const double ms = threadMilliseconds() - start;
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["worst_ms"] = worst;
    state.counters["goal_worst_ms"] = kFrameGoalMs;
}
BENCHMARK(BM_PolicyPDFFirstDraw)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

// A policy just downloaded, from its bytes to its first frame: the document read, the viewer made
// and its first frame drawn, by the main thread's clock (its waits included), a document of its own
// each time; the median and the worst.
void BM_PolicyPDFBytesToFirstFrame(benchmark::State& state)
{
    const std::string bytes = policyBytes();
    UIFrameBuffer buffer(750, 1206);
    std::vector<double> walls;
    for (auto _ : state) {
        const double start = wallMilliseconds();
        std::shared_ptr<PDFDocument> pdf;
        bool opened = false;
        PDFDocument::open(bytes, [&](std::shared_ptr<PDFDocument> document) {
            pdf = std::move(document);
            opened = true;
        });
        NSRunLoop::mainRunLoop().runUntil([&] { return opened; }, 30);
        if (!pdf) {
            state.SkipWithError("no PDF");
            return;
        }
        auto view = policyView(pdf);
        buffer.render(*view);
        // The page comes from its renderer; the frame after it draws it.
        NSRunLoop::mainRunLoop().runUntil([&] { return !pdf->drawing(); }, 30);
        buffer.render(*view);
        walls.push_back(wallMilliseconds() - start);
        state.SetIterationTime(walls.back() / 1000.0);
    }
    std::sort(walls.begin(), walls.end());
    state.counters["median_wall_ms"] = walls.empty() ? 0 : walls[walls.size() / 2];
    state.counters["median_wall_ms_max"] = walls.empty() ? 0 : walls.back(); // the worst
    state.counters["pdf_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PolicyPDFBytesToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

BENCHMARK(BM_PolicyPDFFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

namespace {

// The sample product the pushed screens show, as its detail reply carries it: read from the
// sandbox's data once, before the opening that shows it is timed.
const nlohmann::json& sampleProduct()
{
    static const nlohmann::json product = stage().sandbox.withState([](SandboxState& state) {
        const nlohmann::json* found = state.store<CatalogueStore>().product("1");
        return found ? *found : nlohmann::json::object();
    });
    return product;
}

std::shared_ptr<UIViewController> productDetail()
{
    return GuaranteeDetailViewController::create({.model = GuaranteeModel::modelWithDictionary({{"id", "1"}})});
}

// A new order of the sample product's first plan, as its buy button opens it.
std::shared_ptr<UIViewController> orderForm()
{
    return GuaranteeOrderViewController::create(
        {.orderType = GuaranteeOrderType::New,
         .insuranceModel = InsuranceDetailModel::modelWithDictionary(sampleProduct()),
         .planId = "11",
         .planName = "电子保单"});
}

} // namespace

// A screen as the bench opens it: by class, signed in as a sample account or signed out.
struct Screen {
    std::string name;
    MakeScreen make;
    std::string userId{};
    std::string role{};
};

int main(int argc, char** argv)
{
#define SCREEN(T) []() -> std::shared_ptr<UIViewController> { return T::create(); }
    const std::vector<Screen> screens{
        {"HomeViewController", SCREEN(HomeViewController)},
        {"GuaranteeTableViewController", SCREEN(GuaranteeTableViewController)},
        {"NewShopViewController", SCREEN(NewShopViewController)},
        {"MessageViewController", SCREEN(MessageViewController)},
        {"UserCenterViewController", SCREEN(UserCenterViewController)},
        {"MyOrderViewController", SCREEN(MyOrderViewController)},
        {"TripOrderViewController", SCREEN(TripOrderViewController)},
        {"IntegralViewController", SCREEN(IntegralViewController)},
        {"LoginViewController", SCREEN(LoginViewController)},
        {"AdciceViewController", SCREEN(AdciceViewController)},
        // The User centre as the sample traveller (account 1) and tour guide (account 2) see it.
        {"UserCenterViewController/Traveller", SCREEN(UserCenterViewController), "1", "1"},
        {"UserCenterViewController/TourGuide", SCREEN(UserCenterViewController), "2", "2"},
        // Screens pushed on the main roads: the product detail from the Guarantee list and the order
        // form of its buy button; the User centre's profile, settings, wallet, gold and team; the
        // favourites and the flight search.
        {"GuaranteeDetailViewController", productDetail},
        {"GuaranteeOrderViewController", orderForm, "1", "1"},
        {"PersonalUserInfoViewController", SCREEN(PersonalUserInfoViewController), "1", "1"},
        {"SettingViewController", SCREEN(SettingViewController), "1", "1"},
        {"MyWalletViewController", SCREEN(MyWalletViewController), "2", "2"},
        {"MyGoldViewController", SCREEN(MyGoldViewController), "2", "2"},
        {"MyTeamViewController", SCREEN(MyTeamViewController), "2", "2"},
        {"FavoriteViewController", SCREEN(FavoriteViewController), "1", "1"},
        {"ShopViewController", SCREEN(ShopViewController)},
    };
#undef SCREEN
    const std::string openFlag = "--open-screen=";
    bool settled = false;
    for (int i = 1; i < argc; ++i) {
        settled = settled || std::string(argv[i]) == "--settled";
        g_separateSandbox = g_separateSandbox || std::string(argv[i]) == "--separate-sandbox";
    }
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).starts_with(openFlag))
            for (const Screen& screen : screens)
                if (screen.name == argv[i] + openFlag.size()) {
                    if (screen.make == orderForm)
                        sampleProduct();
                    const int status =
                        openScreenInFreshProcess(screen.name, screen.make, screen.userId, screen.role, settled);
                    stage().program.reset(); // the stage lives for the process: its sandbox program ends here
                    return status;
                }
    for (const Screen& screen : screens)
        benchmark::RegisterBenchmark(
            ("BM_ScreenFrame/" + screen.name).c_str(),
            [screen](benchmark::State& state) { BM_ScreenFrame(state, screen.make, screen.userId, screen.role); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    struct Openings {
        const char* prefix;
        bool settled;
        bool separateSandbox;
    };
    for (const Openings& openings :
         {Openings{"BM_OpenScreen/", false, false}, Openings{"BM_OpenScreenAfterLaunchSettled/", true, false},
          Openings{"BM_OpenScreenAfterLaunchSettled/SeparateSandbox/", true, true}})
        for (const Screen& screen : screens)
            benchmark::RegisterBenchmark((openings.prefix + screen.name).c_str(),
                                         [name = screen.name, openings](benchmark::State& state) {
                                             BM_OpenScreen(state, name, openings.settled, openings.separateSandbox);
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

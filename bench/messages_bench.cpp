// The messages tab with 500 messages and the favorites grid with 200 cards, each from a stub server:
// the layout and render time of each frame (against the 16.7 ms of one frame) while the list or grid
// scrolls screen by screen, and the time from the reply to the first frame. Cards are measured once,
// when the list arrives, not while the grid scrolls.
#include <benchmark/benchmark.h>

#include "FirstView.h"
#include "NSBundle.h"
#include "NSRunLoop.h"
#include "Reachability.h"
#include "Renderer.h"
#include "UICollectionView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITableView.h"
#include "UIWindow.h"
#include "common/AccountManager.h"
#include "common/TouristModel.h"
#include "home/FavoriteViewController.h"
#include "home/MessageViewController.h"
#include "net/NXServerConfig.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
// The stub builds exactly this many messages, and the bench waits until the same number has
// arrived, so both sides stay in step when it changes.
constexpr int kMessages = 500;
constexpr int kFavorites = 200;

double benchMillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Both lists travel in this one envelope, with the list itself under msg and resultCode sent as
// the string "0", not a number.
std::string benchEnvelope(const nlohmann::json& msg)
{
    return nlohmann::json{{"resultCode", "0"}, {"resultMsg", "成功"}, {"msg", msg}}.dump();
}

std::string benchMessages()
{
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < kMessages; ++i) {
        // The text repeats its sentence i % 6 + 1 times, so rows differ in length: message 0 has
        // one sentence, message 5 has six, and message 6 is back to one.
        std::string text = "第" + std::to_string(i) + "条消息：";
        for (int k = 0; k <= i % 6; ++k)
            text += "您的保单已生效，出行期间全程保障。";
        // Ids start at 1 and pushdate falls by 3600000 a message, so the list arrives with the
        // highest date first; message 2 carries 1767218400000.
        list.push_back({{"id", std::to_string(i + 1)},
                        {"maintitle", "消息" + std::to_string(i + 1)},
                        {"pushcontent", text},
                        {"pushdate", std::to_string(1767225600000LL - i * 3600000LL)},
                        {"isread", 0}});
    }
    return benchEnvelope(list);
}

std::string benchFavorites()
{
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < kFavorites; ++i) {
        std::string description = "境外医疗费用直付";
        // Zero to four clauses are added, so neighbouring cards hold texts of different length and
        // their sizes can't all come from one measurement.
        for (int k = 0; k < i % 5; ++k)
            description += "，全球二十四小时中文紧急救援";
        // collectionId is unique over the 200 cards, while productId wraps after 33: card 32 has
        // product 33 and card 33 has product 1 again. Prices run from 10.00 to 49.00.
        list.push_back({{"collectionId", std::to_string(i + 1)},
                        {"productId", std::to_string(i % 33 + 1)},
                        {"productname", "旅行保障计划" + std::to_string(i + 1)},
                        {"productspecialty", description},
                        {"producttypename", "个险"},
                        {"price", std::to_string(10 + i % 40) + ".00"}});
    }
    return benchEnvelope(list);
}

// The application signed in as a traveller, against a stub that answers the two lists.
struct MessagesBenchApp {
    MessagesBenchApp()
    {
        NSRunLoop::mainRunLoop().setMainThread();
        NSBundle::setMainBundlePath(TRAVONIX_RESOURCES_PATH);
        const std::string messages = benchMessages();
        const std::string favorites = benchFavorites();
        // The handler keeps its own copies of both bodies, because it answers on the server's
        // threads long after the constructor's locals are gone. Any POST whose path lacks
        // queryMessageList gets the favorites, whatever it asked for.
        server.Post(".*", [messages, favorites](const httplib::Request& request, httplib::Response& response) {
            response.set_header("x-travonix-res", "0/1//s/1");
            const bool isMessages = request.path.find("queryMessageList") != std::string::npos;
            response.set_content(isMessages ? messages : favorites, "application/json");
        });
        // Binding comes before the thread starts, so the port the system picked is already known
        // here; listening blocks, which is why it gets a thread.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Nothing may be sent, and the server may not be stopped, before it is really listening.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        NXServerConfig::setOverride("127.0.0.1", std::to_string(port));
        Reachability::sharedManager().setStatus(Reachability::Status::ReachableViaWiFi);
        if (auto traveller = TouristModel::modelWithJSON({{"id", "1"}, {"role", "1"}, {"status", "1"}}))
            AccountManager::saveLoginUser(*traveller);
        AccountManager::saveLoginStatus(true);
        window = UIWindow::create(UIScreen::mainScreen().bounds());
        // Fonts load with the first text drawn: not part of what is measured.
        auto warmUp = UILabel::create(CGRectMake(0, 0, 200, 40));
        warmUp->setText("字体 Fonts");
        window->addSubview(warmUp);
        frame();
        warmUp->removeFromSuperview();
    }
    // The views go first, while the server still answers. Stopping the server makes the listening
    // call return, which the join depends on; a thread left unjoined would end the process when
    // the member is destroyed.
    ~MessagesBenchApp()
    {
        window->setRootViewController(nullptr);
        AccountManager::saveLoginStatus(false);
        AccountManager::clearUserInfo();
        server.stop();
        thread.join();
        NXServerConfig::clearOverride();
    }
    bool runUntil(const std::function<bool()>& condition) { return NSRunLoop::mainRunLoop().runUntil(condition, 30); }
    void frame()
    {
        // Layout is finished before drawing, so a frame's time holds both.
        window->layoutIfNeeded();
        buffer.render(*window);
    }
    // Scrolls `scroller` screen by screen (20 frames a screen) to its end and back to the top.
    void scrollThrough(UIScrollView& scroller, benchmark::State& state)
    {
        // The list must have been laid out by an earlier frame, since the step comes from its
        // height. With a screen of 600 and content of 6010, end is 5410 and the step 30, so frames
        // is 180 + 1 = 181, and the last offset, 5430, is cut to 5410. Content shorter than the
        // screen gives end 0 and two frames at the top.
        const double screen = scroller.bounds().size.height;
        const double end = std::max(0.0, scroller.contentSize().height - screen);
        const int frames = static_cast<int>(end / (screen / 20)) + 1;
        double total = 0, worst = 0;
        long count = 0;
        for (auto _ : state) {
            for (int f = 0; f <= frames; ++f) {
                const auto start = Clock::now();
                scroller.setContentOffset(CGPointMake(0, std::min(end, f * screen / 20)));
                frame();
                const double ms = benchMillisecondsSince(start);
                total += ms;
                worst = std::max(worst, ms);
                ++count;
                // This runs after the frame's time is taken, so it counts in the iteration's time
                // but not in ms_per_frame or worst_frame_ms.
                NSRunLoop::mainRunLoop().runUntil([] { return true; }, 0);
            }
            // Each pass starts from the top again; the next pass's first frame draws this offset.
            scroller.setContentOffset(CGPointMake(0, 0));
        }
        state.counters["ms_per_frame"] = count ? total / static_cast<double>(count) : 0;
        state.counters["worst_frame_ms"] = worst;
        // The loop includes both 0 and frames, hence one more.
        state.counters["frames_per_pass"] = frames + 1;
        state.counters["frame_budget_ms"] = 16.7;
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::shared_ptr<UIWindow> window;
    UIFrameBuffer buffer{750, 1334};
};

void BM_MessagesFiveHundredScrolled(benchmark::State& state)
{
    MessagesBenchApp app;
    auto messages = MessageViewController::create();
    app.window->setRootViewController(UINavigationController::initWithRootViewController(messages));
    app.window->makeKeyAndVisible();
    // The stub sends every message with isread 0, so the full count is awaited in noReadArr;
    // marking some as read there would call for another condition here.
    if (!app.runUntil([&] { return messages->noReadArr().size() == kMessages; })) {
        state.SkipWithError("the messages did not arrive");
        return;
    }
    // The clock starts once the list is in the controller, so waiting and parsing stay out of this
    // figure. It also runs before the benchmark's own loop, so the first frame isn't in the
    // iteration time.
    const auto reply = Clock::now();
    app.frame();
    state.counters["reply_to_first_frame_ms"] = benchMillisecondsSince(reply);
    app.scrollThrough(*firstView<UITableView>(messages->view()), state);
    state.counters["rows"] = static_cast<double>(messages->dataArr().size());
}
BENCHMARK(BM_MessagesFiveHundredScrolled)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FavoritesTwoHundredScrolled(benchmark::State& state)
{
    MessagesBenchApp app;
    auto grid = FavoriteViewController::create();
    app.window->setRootViewController(UINavigationController::initWithRootViewController(grid));
    app.window->makeKeyAndVisible();
    // Timed from after the window is shown until the data source is full: the wait for the reply
    // and the work done on it, but not the building of the views before it.
    const auto asked = Clock::now();
    if (!app.runUntil([&] { return grid->dataSource().size() == kFavorites; })) {
        state.SkipWithError("the favorites did not arrive");
        return;
    }
    state.counters["reply_and_measure_ms"] = benchMillisecondsSince(asked);
    const auto reply = Clock::now();
    app.frame();
    state.counters["reply_to_first_frame_ms"] = benchMillisecondsSince(reply);
    app.scrollThrough(*firstView<UICollectionView>(grid->view()), state);
    state.counters["cards"] = static_cast<double>(grid->dataSource().size());
}
BENCHMARK(BM_FavoritesTwoHundredScrolled)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

// The first frame of a snapshot run is written as soon as start-up settles: after the replies of
// transfers started while launching, without waiting out a quiet period or a later timer.
#include "PlatformTest.h"
#include "StubServer.h"

#include "AppShell.h"
#include "Dispatch.h"
#include "NSURLSession.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UIScreen.h"
#include "UIView.h"
#include "UIViewController.h"
#include "UIWindow.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// The calling thread's clock and the time it has run or waited for a processor, which the kernel
// counts for each thread: between two readings, what is left of the time passed is what the thread
// slept. A busy machine lengthens the time run or waited for a processor, not the time slept.
struct ThreadTimes {
    std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now();
    double runningOrWaiting = -1; // seconds; negative when the kernel's count is not readable

    static ThreadTimes now()
    {
        ThreadTimes times;
        std::ifstream stats("/proc/thread-self/schedstat");
        double running = 0, waitingForAProcessor = 0;
        if (stats >> running >> waitingForAProcessor)
            times.runningOrWaiting = (running + waitingForAProcessor) * 1e-9;
        return times;
    }
    double secondsSleptSince(const ThreadTimes& earlier) const
    {
        return std::chrono::duration<double>(at - earlier.at).count() - (runningOrWaiting - earlier.runningOrWaiting);
    }
};

// Launches a red screen, asks the server for the colour of a square and adds the square when the
// reply comes; a timer due in a minute would paint everything green.
class ReplyDelegate : public UIApplicationDelegate {
public:
    explicit ReplyDelegate(std::string url) : m_url(std::move(url)) {}
    ThreadTimes atReply;
    std::shared_ptr<UIWindow> window() const override { return m_window; }
    bool didFinishLaunchingWithOptions(UIApplication&, const nlohmann::json&) override
    {
        m_window = UIWindow::create();
        auto root = UIViewController::create();
        root->view()->setBackgroundColor(UIColor::redColor());
        m_window->setRootViewController(root);
        m_window->makeKeyAndVisible();
        NSURLRequest request;
        request.url = m_url;
        NSURLSession::sharedSession()
            .dataTaskWithRequest(
                request,
                [this, root](const std::string& body, const NSHTTPURLResponse*, const std::optional<NSError>&) {
                    auto square = UIView::create(CGRectMake(0, 0, 50, 50));
                    square->setBackgroundColor(UIColor::colorWithHexString(body));
                    root->view()->addSubview(square);
                    atReply = ThreadTimes::now();
                })
            ->resume();
        dispatch_after(60, dispatch_get_main_queue(),
                       [root] { root->view()->setBackgroundColor(UIColor::greenColor()); });
        return true;
    }

private:
    std::string m_url;
    std::shared_ptr<UIWindow> m_window;
};

class AppShellSettle : public PlatformTest {
protected:
    void TearDown() override
    {
        UIApplication::sharedApplication().reset();
        UIScreen::mainScreen().reset();
        PlatformTest::TearDown();
    }
};

TEST_F(AppShellSettle, TheSnapshotWaitsForRepliesInFlightButNotForAQuietPeriodOrLaterTimers)
{
    StubServer server([](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150)); // a server that takes its time
        response.set_content("#0000ff", "text/plain");
    });
    const auto path = std::filesystem::path(std::getenv("TRAVONIX_HOME")) / "settled.png";
    AppShellOptions options;
    options.snapshotPath = path.string();
    options.screenSize = CGSizeMake(320, 568);
    std::shared_ptr<ReplyDelegate> delegate;
    const int result = AppShell::run(options, [&](const AppShellOptions&) {
        return delegate = std::make_shared<ReplyDelegate>(server.url("/colour"));
    });
    ASSERT_NE(delegate, nullptr);
    // What the shell slept after the reply: a quiet period waited out would be most of it.
    const double sleptAfterReply = ThreadTimes::now().secondsSleptSince(delegate->atReply);
    ASSERT_GE(delegate->atReply.runningOrWaiting, 0) << "the kernel's count of each thread's time is unreadable";
    EXPECT_EQ(result, 0);
    auto picture = UIImage::imageWithContentsOfFile(path.string());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixelAt(20, 20), 0x0000FFFFu) << "the reply is in the first frame";
    EXPECT_EQ(picture->pixelAt(300, 600), 0xFF0000FFu) << "the later timer is not";
    EXPECT_LT(sleptAfterReply, 0.25) << "no half-second quiet period after the reply";
}

} // namespace

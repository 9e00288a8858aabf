/*
 * Exercises the application shell through its command line parser, its help text, complete
 * snapshot runs and its test for a display. In a snapshot run the shell calls a factory for the
 * delegate, the delegate builds the window and posts more work to the main queue, and the shell
 * writes the screen to a PNG once start-up has settled. The tests then read that file back or look
 * at flags set during the run. The application and the screen are shared objects, so the run
 * fixture resets both after each test.
 */
#include "PlatformTest.h"

#include "AppShell.h"
#include "Dispatch.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UIScreen.h"
#include "UIView.h"
#include "UIViewController.h"
#include "UIWindow.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(AppShellArguments, ParsesTheShellsFlagsAndKeepsTheRestForTheApplication)
{
    std::string error;
    // Mixes the two ways to give a value, `--name value` and `--name=value`. The shell does not
    // know `--sandbox` and passes it on instead of refusing it.
    auto options = AppShell::parseArguments(
        {"--sandbox", "--headless", "--snapshot", "out.png", "--screen=320x568", "--script", "walk.txt", "--scale=1"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->snapshotPath, "out.png");
    EXPECT_EQ(options->scriptPath, "walk.txt");
    EXPECT_EQ(options->scale, 1);
    EXPECT_EQ(options->screenSize, CGSizeMake(320, 568));
    EXPECT_EQ(options->applicationArguments, (std::vector<std::string>{"--sandbox"}));
    EXPECT_TRUE(options->hasApplicationArgument("--sandbox"));

    auto defaults = AppShell::parseArguments({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_FALSE(defaults->headless);
    EXPECT_EQ(defaults->screenSize, CGSizeMake(375, 667));
    // The flag accepts 1 or 2, so 0 stands for a scale that was not given.
    EXPECT_EQ(defaults->scale, 0);

    struct Bad {
        std::vector<std::string> arguments;
        // Text that the error message must contain, not the whole message.
        const char* mentions;
    };
    // Covers values that are missing or empty, sizes that are malformed or too small, unknown
    // options, a value for a flag that takes none, and a stray argument. `-v` follows an accepted
    // `--sandbox`, so being passed on is not the rule for whatever the shell does not know.
    const Bad bad[] = {
        {{"--snapshot"}, "--snapshot"},
        {{"--screen"}, "--screen"},
        {{"--screen", "big"}, "WIDTHxHEIGHT"},
        {{"--screen", "375x"}, "WIDTHxHEIGHT"},
        {{"--screen", "10x10"}, "WIDTHxHEIGHT"},
        {{"--headles"}, "unknown option --headles"},
        {{"--sandbox", "-v"}, "unknown option -v"},
        {{"--snapshot="}, "--snapshot"},
        {{"--script"}, "--script needs a value"},
        {{"--scale", "3"}, "--scale wants 1 or 2"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"picture.png"}, "unexpected argument"},
    };
    for (const Bad& b : bad) {
        // Without this, a message left by the previous case could satisfy the search below.
        error.clear();
        EXPECT_FALSE(AppShell::parseArguments(b.arguments, error)) << b.arguments.back();
        EXPECT_NE(error.find(b.mentions), std::string::npos) << error;
    }
}

TEST(AppShellArguments, AnUnknownOptionStopsWithTheUsageAndHelpListsEverything)
{
    // The strings own the characters that `argv` points to, so this vector must not change once
    // the pointers are taken.
    std::vector<std::string> arguments{"travonix", "--headles"};
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    testing::internal::CaptureStderr();
    // The run has to end at the bad option, before a delegate is needed, so no factory is passed.
    const int status = AppShell::run(static_cast<int>(argv.size()), argv.data(), nullptr);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_NE(printed.find("unknown option --headles"), std::string::npos) << printed;
    EXPECT_NE(printed.find("usage: travonix"), std::string::npos) << printed;

    const std::string help = AppShell::usage("travonix");
    // The list spans options, script steps and environment variables; dropping one of these from
    // the help text fails here under its name.
    for (const char* listed : {"--headless",
                               "--sandbox",
                               "--server URL",
                               "--snapshot",
                               "--script",
                               "--screen",
                               "--scale",
                               "--help",
                               "tap X Y",
                               "drag X1 Y1 X2 Y2",
                               "type TEXT",
                               "key NAME",
                               "wait SECONDS",
                               "snapshot FILE.png",
                               "TRAVONIX_RESOURCES",
                               "TRAVONIX_HOME",
                               "TRAVONIX_PICTURES",
                               "XDG_DATA_HOME",
                               "TZ",
                               "DISPLAY"})
        EXPECT_NE(help.find(listed), std::string::npos) << listed;
}

// A delegate whose window shows a red screen with a blue square after start-up work posted to
// the main queue.
class SquareDelegate : public UIApplicationDelegate {
public:
    std::shared_ptr<UIWindow> window() const override { return m_window; }
    bool didFinishLaunchingWithOptions(UIApplication&, const nlohmann::json&) override
    {
        m_window = UIWindow::create();
        auto root = UIViewController::create();
        root->view()->setBackgroundColor(UIColor::redColor());
        // Calling an empty std::function throws, so the hook is optional. It runs before the
        // window becomes visible, which puts a test's views in place for the first frame.
        if (onLaunch)
            onLaunch(*root->view());
        m_window->setRootViewController(root);
        m_window->makeKeyAndVisible();
        // Work that arrives after launching (a reply) must be in the picture.
        NSRunLoop::mainRunLoop().post([root] {
            // The posted work holds the controller by shared pointer, so the root view is still
            // there when it runs after launching has returned.
            auto square = UIView::create(CGRectMake(0, 0, 50, 50));
            square->setBackgroundColor(UIColor::blueColor());
            root->view()->addSubview(square);
        });
        return true;
    }

    std::function<void(UIView& root)> onLaunch; // adds views of a test's own

private:
    std::shared_ptr<UIWindow> m_window;
};

class AppShellRun : public PlatformTest {
protected:
    void TearDown() override
    {
        UIApplication::sharedApplication().reset();
        UIScreen::mainScreen().reset();
        PlatformTest::TearDown();
    }
};

TEST_F(AppShellRun, ASnapshotRunWritesTheSettledScreenAtTwiceItsSize)
{
    const auto path = std::filesystem::path(std::getenv("TRAVONIX_HOME")) / "shot.png";
    AppShellOptions options;
    options.snapshotPath = path.string();
    options.screenSize = CGSizeMake(320, 568);
    int made = 0;
    const int result = AppShell::run(options, [&](const AppShellOptions& given) {
        ++made;
        EXPECT_EQ(given.snapshotPath, path.string());
        return std::make_shared<SquareDelegate>();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(made, 1);
    auto picture = UIImage::imageWithContentsOfFile(path.string());
    ASSERT_NE(picture, nullptr);
    // 320 by 568 points at two pixels a point gives 640 by 1136.
    EXPECT_EQ(picture->pixelWidth(), 640);
    EXPECT_EQ(picture->pixelHeight(), 1136);
    // Colours read as red, green, blue, alpha. Pixel (20, 20) is point (10, 10), inside the
    // 50-point blue square; pixel (300, 600) is point (150, 300), on the red background.
    EXPECT_EQ(picture->pixelAt(20, 20), 0x0000FFFFu);
    EXPECT_EQ(picture->pixelAt(300, 600), 0xFF0000FFu);
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().empty());
}

// Background work the application started (a payment's notice to the server) is still running when
// the last screen is written: the run ends only once it is done.
TEST_F(AppShellRun, TheRunEndsOnlyOnceBackgroundWorkItStartedIsDone)
{
    const auto path = std::filesystem::path(std::getenv("TRAVONIX_HOME")) / "last.png";
    AppShellOptions options;
    options.snapshotPath = path.string();
    // Shared by value with the worker, so the flag stays valid even if the run returned before the
    // worker finished.
    auto done = std::make_shared<std::atomic<bool>>(false);
    const int result = AppShell::run(options, [&](const AppShellOptions&) {
        dispatch_async(dispatch_get_global_queue(), [path, done] {
            // Waits for the picture file, giving up after 2000 tries of at least 5 ms, about ten
            // seconds. The further 300 ms keep the work going past the write, so a run that ended
            // there would leave the flag false.
            for (int tries = 0; tries < 2000 && !std::filesystem::exists(path); ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            *done = true;
        });
        return std::make_shared<SquareDelegate>();
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(*done);
}

// Work set to wait for the first frame runs once, after the screen was first drawn.
TEST_F(AppShellRun, WorkAfterTheFirstFrameRunsOnceTheScreenWasDrawn)
{
    struct DrawnView : UIView {
        // Must be set before the view is first drawn, since drawRect writes through it without a
        // check.
        bool* drawn = nullptr;
        void drawRect(CGRect) override { *drawn = true; }
    };
    bool drawn = false;
    std::vector<bool> runs; // whether the screen had been drawn, at each run of the work
    // Registered before the run starts. It stores the flag's value at that moment, so the order of
    // drawing and work can be checked afterwards.
    AppShell::setAfterFirstFrame([&] { runs.push_back(drawn); });
    AppShellOptions options;
    options.snapshotPath = (std::filesystem::path(std::getenv("TRAVONIX_HOME")) / "first.png").string();
    const int result = AppShell::run(options, [&](const AppShellOptions&) {
        auto delegate = std::make_shared<SquareDelegate>();
        delegate->onLaunch = [&](UIView& root) {
            auto view = std::make_shared<DrawnView>();
            view->setFrame(CGRectMake(100, 100, 40, 40)); // clear of the square that covers the corner
            view->drawn = &drawn;
            root.addSubview(view);
        };
        return delegate;
    });
    EXPECT_EQ(result, 0);
    // Exactly one entry, and it is true: work run too early would give false, and work run twice
    // would give two entries.
    EXPECT_EQ(runs, std::vector<bool>{true});
}

TEST_F(AppShellRun, WithoutADisplayThereIsNoWindow)
{
    const char* display = std::getenv("DISPLAY");
    // Copied into a string because the pointer from getenv may no longer be valid once the
    // variable is removed.
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string savedWayland = wayland ? wayland : "";
    // Both variables have to go, as either an X or a Wayland display would count.
    unsetenv("WAYLAND_DISPLAY");
    // An EXPECT rather than an ASSERT, so a failure still reaches the lines that restore the
    // environment for later tests.
    EXPECT_FALSE(AppShell::hasDisplay());
    if (!saved.empty())
        setenv("DISPLAY", saved.c_str(), 1);
    if (!savedWayland.empty())
        setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

} // namespace

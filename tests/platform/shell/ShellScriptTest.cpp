/*
 * Plays small text scripts through the headless shell and checks what they leave behind: the exit
 * status, the text on stderr, the PNG snapshots and the state of a small form application. A test
 * writes its lines to a file, AppShell::run parses them, launches the delegate and carries them
 * out, and the test then inspects the delegate it kept. Status 0 means the script ran to its end,
 * and 2 that it could not be read, parsed or carried out. The push sender and the calendar finder
 * are set on AppShell itself, so the tests that install them also clear them.
 */
#include "PlatformTest.h"
#include "StubServer.h"

#include "AppShell.h"
#include "Dispatch.h"
#include "NSRunLoop.h"
#include "ShellScript.h"
#include "UIAlertView.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIGestureDelivery.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UIScrollViewDelegate.h"
#include "UITextField.h"
#include "UITouchSimulator.h"
#include "UIViewController.h"
#include "UIWindow.h"
#include "WebImage.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A small application: a field at the top, a blue button that counts its taps below it, and a
// button that shows an alert.
class FormDelegate : public UIApplicationDelegate {
public:
    std::shared_ptr<UIWindow> window() const override { return m_window; }
    bool didFinishLaunchingWithOptions(UIApplication&, const nlohmann::json&) override
    {
        m_window = UIWindow::create();
        auto root = UIViewController::create();
        root->view()->setBackgroundColor(UIColor::whiteColor());
        // The scripts' coordinates depend on these frames. The field spans y 100 to 140, the
        // counting button 200 to 244 and the alert button 300 to 344, so taps at 100 120, 100 222
        // and 100 322 land in the middle of each. Moving a frame means changing the scripts too.
        field = UITextField::create(CGRectMake(20, 100, 300, 40));
        root->view()->addSubview(field);
        auto button = UIButton::create(CGRectMake(20, 200, 300, 44));
        button->setBackgroundColor(UIColor::blueColor());
        button->addTarget([this](UIControl*) { ++taps; }, UIControlEventTouchUpInside);
        root->view()->addSubview(button);
        auto warn = UIButton::create(CGRectMake(20, 300, 300, 44));
        warn->addTarget([](UIControl*) { UIAlertView::create("提示", "请稍候", {}, "好", {})->show(); },
                        UIControlEventTouchUpInside);
        root->view()->addSubview(warn);
        // Runs after the form's own views are in place, so a view added here lies above them, and
        // before the window is shown, so it is there from the first frame.
        if (onLaunch)
            onLaunch(*root->view());
        m_window->setRootViewController(root);
        m_window->makeKeyAndVisible();
        return true;
    }

    std::shared_ptr<UITextField> field;
    int taps = 0;
    std::function<void(UIView& root)> onLaunch; // adds views of a test's own

private:
    std::shared_ptr<UIWindow> m_window;
};

class ShellScriptTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // getenv gives null for an unset variable and a path cannot be built from null, so
        // TRAVONIX_HOME must be set by the time this line runs.
        folder = fs::path(std::getenv("TRAVONIX_HOME")) / "scripts";
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        // These four are reached through static calls and outlive the fixture, so they are reset
        // here to keep one test's touches, windows and screen out of the next.
        UIGestureDelivery::reset();
        UITouchSimulator::reset();
        UIApplication::sharedApplication().reset();
        UIScreen::mainScreen().reset();
        PlatformTest::TearDown();
    }

    std::string write(const std::string& name, const std::string& lines)
    {
        // Opening the stream empties an existing file, so a test may reuse a name in a loop. The
        // temporary stream closes at the end of its statement, which puts the lines on disk before
        // the path is handed to the shell.
        const fs::path path = folder / name;
        std::ofstream(path) << lines;
        return path.string();
    }

    // Runs the shell headless with the script; what it printed to stderr goes to `printed`.
    int runScript(const std::string& path)
    {
        AppShellOptions options;
        options.headless = true;
        options.scriptPath = path;
        // A new delegate for each run starts the tap count at 0 and leaves the field null until
        // launch. It stays in the fixture so that a test can read both after the shell has
        // returned.
        delegate = std::make_shared<FormDelegate>();
        testing::internal::CaptureStderr();
        const int status = AppShell::run(options, [this](const AppShellOptions&) { return delegate; });
        // Ends the capture begun above and replaces the text of the previous run, so messages
        // never add up across runs.
        printed = testing::internal::GetCapturedStderr();
        return status;
    }

    fs::path folder;
    std::shared_ptr<FormDelegate> delegate;
    std::string printed;
};

// The field gets "北京 上海", loses one whole character to backspace, not one byte, and then gains " 市
// " with its outer blanks, which the quotes keep: "北京 上 市 ". Return ends the editing. The drag
// begins on the alert button and ends 56 points below its lower edge; had it counted as a tap, the
// alert would cover the counting button and the second tap there would be lost. The comment, the
// empty line and the indented line check that such layout is accepted.
TEST_F(ShellScriptTest, AScriptTapsTypesAndWritesItsSnapshotsThroughTheTouchPath)
{
    const std::string before = (folder / "before.png").string();
    const std::string after = (folder / "after.png").string();
    const std::string path = write("walk.txt", "# fill the form\n"
                                               "\n"
                                               "snapshot " +
                                                   before +
                                                   "\n"
                                                   "tap 100 120\n"
                                                   "type 北京 上海\n"
                                                   "key backspace\n"
                                                   "type \" 市 \"\n"
                                                   "key return\n"
                                                   "  tap 100 222  \n"
                                                   "drag 100 300 100 400 0.2\n"
                                                   "wait 1.5\n"
                                                   "tap 100 222\n"
                                                   "key escape\n"
                                                   "snapshot " +
                                                   after + "\n");
    // The bound of 1.7 checked below is the wait of 1.5 plus the drag of 0.2. Settling only adds
    // to it, so the test asks for at least that much and not for an exact time.
    const double start = NSRunLoop::mainRunLoop().now();
    EXPECT_EQ(runScript(path), 0) << printed;
    EXPECT_EQ(delegate->field->text(), "北京 上 市 ");
    EXPECT_FALSE(delegate->field->isFirstResponder());
    EXPECT_EQ(delegate->taps, 2);
    // The waits, the drag's moves and the settling after each line passed on the manual clock.
    EXPECT_GE(NSRunLoop::mainRunLoop().now() - start, 1.7);
    for (const auto& picture : {before, after}) {
        auto image = UIImage::imageWithContentsOfFile(picture);
        ASSERT_NE(image, nullptr) << picture;
        // The screen is 375 points wide and drawn at two pixels a point, hence 750. Pixel 100, 440
        // is therefore point 50, 220, inside the counting button, and opaque blue reads 0x0000FFFF
        // because the value is ordered red, green, blue, alpha.
        EXPECT_EQ(image->pixelWidth(), 750);
        EXPECT_EQ(image->pixelAt(100, 440), 0x0000FFFFu);
    }
}

// A long list whose every scroll costs `slowness` of real time, as on a loaded machine.
class SlowList : public UIScrollViewDelegate {
public:
    // Sleeps in real time on the calling thread, which holds up the scrolling itself without
    // moving a manual clock.
    void scrollViewDidScroll(UIScrollView*) override { std::this_thread::sleep_for(slowness); }
    std::chrono::milliseconds slowness{0};
};

// Plays one fling twice, with scroll callbacks that cost 0 and then 12 milliseconds. If the
// script's time followed real time, the slow round would take other steps and stop elsewhere.
TEST_F(ShellScriptTest, TheSameScriptEndsOnTheSameScreenHoweverSlowTheMachineIs)
{
    const std::string path = write("fling.txt", "drag 187 550 187 250 0.1\nwait 1.5\n");
    std::vector<double> stops;
    for (int slowness : {0, 12}) {
        SCOPED_TRACE(slowness);
        // The application's own clock is the real one; the script brings its own.
        NSRunLoop::mainRunLoop().setClock(std::make_shared<RealClock>());
        auto list = std::make_shared<SlowList>();
        list->slowness = std::chrono::milliseconds(slowness);
        std::shared_ptr<UIScrollView> scroll;
        AppShellOptions options;
        options.headless = true;
        options.scriptPath = path;
        delegate = std::make_shared<FormDelegate>();
        const int status = AppShell::run(options, [&](const AppShellOptions&) {
            delegate->onLaunch = [&](UIView& root) {
                scroll = UIScrollView::create(CGRectMake(0, 0, 375, 667));
                // Far taller than the fling needs: the offset could reach 20000 - 667 = 19333. A
                // short list would stop both rounds at its end and make them agree for the wrong
                // reason.
                scroll->setContentSize({375, 20000});
                scroll->setDelegate(list);
                root.addSubview(scroll);
            };
            return delegate;
        });
        ASSERT_EQ(status, 0);
        ASSERT_TRUE(scroll);
        // The finger itself travels from 550 to 250, which accounts for 300 points; anything
        // beyond that is coasting.
        EXPECT_GT(scroll->contentOffset().y, 300) << "the quick drag coasted on";
        stops.push_back(scroll->contentOffset().y);
    }
    // Compared without a tolerance on purpose: both rounds have to go through the same steps, not
    // merely end close together.
    EXPECT_EQ(stops[0], stops[1]);
    // The rounds replaced the run loop's clock, so a manual one goes back in before the teardown.
    clock = ManualClock::install();
}

// The script's clock stands still while background work the application started is under way: its
// answer comes before a timer due a frame later.
TEST_F(ShellScriptTest, TheScriptsClockWaitsForBackgroundWork)
{
    const std::string path = write("wait.txt", "wait 1\n");
    std::vector<std::string> happened;
    AppShellOptions options;
    options.headless = true;
    options.scriptPath = path;
    delegate = std::make_shared<FormDelegate>();
    // The job takes 300 milliseconds of real time and the timer is due after 50 on the script's
    // clock. Were that clock to run on during the job, the timer would be first in the list. Both
    // entries are added on the main queue, so the vector needs no lock.
    delegate->onLaunch = [&](UIView&) {
        dispatch_async(dispatch_get_global_queue(), [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            dispatch_async(dispatch_get_main_queue(), [&] { happened.push_back("background work"); });
        });
        dispatch_after(0.05, dispatch_get_main_queue(), [&] { happened.push_back("timer"); });
    };
    ASSERT_EQ(AppShell::run(options, [&](const AppShellOptions&) { return delegate; }), 0);
    EXPECT_EQ(happened, (std::vector<std::string>{"background work", "timer"}));
}

// A downloaded picture whose decoding waits behind other background work is in the script's snapshot.
TEST_F(ShellScriptTest, ASnapshotWaitsForPicturesOnTheirWay)
{
    StubServer server([](const httplib::Request&, httplib::Response& response) {
        response.set_content(UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::redColor(), {100, 100})),
                             "image/png");
    });
    const std::string picture = (folder / "picture.png").string();
    const std::string path = write("picture.txt", "snapshot " + picture + "\n");
    AppShellOptions options;
    options.headless = true;
    options.scriptPath = path;
    delegate = std::make_shared<FormDelegate>();
    delegate->onLaunch = [&](UIView& root) {
        // Queued before the picture is requested, so that these sleeping jobs are ahead of its
        // decoding. A snapshot that did not wait would show the placeholder.
        for (int worker = 0; worker < 8; ++worker)
            dispatch_async(dispatch_get_global_queue(),
                           [] { std::this_thread::sleep_for(std::chrono::milliseconds(500)); });
        auto view = UIImageView::create(CGRectMake(0, 0, 100, 100));
        root.addSubview(view);
        WebImage::setImageWithURL(view, server.url("/red.png"), UIImage::imageWithColor(UIColor::grayColor(), {2, 2}));
    };
    ASSERT_EQ(AppShell::run(options, [&](const AppShellOptions&) { return delegate; }), 0);
    auto image = UIImage::imageWithContentsOfFile(picture);
    ASSERT_NE(image, nullptr);
    // At two pixels a point this is point 50, 50, the middle of the image view. The placeholder is
    // gray, so opaque red can only come from the downloaded picture.
    EXPECT_EQ(image->pixelAt(100, 100), 0xFF0000FFu);
}

// The bad line is the third in its file, after a valid line and a comment, so the expected number
// 3 also shows that comments are counted. A valid tap follows it, and neither valid line may run.
TEST_F(ShellScriptTest, ABadLineStopsTheScriptWithItsNumberBeforeAnythingRuns)
{
    struct Bad {
        const char* line;
        // Only a part of the message, looked up with find, so the wording around it may change
        // freely.
        const char* says;
    };
    const Bad bad[] = {
        {"tapp 10 10", "unknown command \"tapp\""},
        {"tap 10", "tap wants two numbers"},
        {"tap ten 10", "tap wants two numbers"},
        {"drag 1 2 3", "drag wants four or five numbers"},
        {"drag 1 2 3 4 -1", "more than 0"},
        {"type", "type wants the text"},
        {"key enter", "return, backspace, escape"},
        {"wait soon", "wait wants a number"},
        {"wait 9999", "0 to 600 seconds"},
        {"snapshot", "snapshot wants one file name"},
        {"snapshot out.jpg", "ends in .png"},
        {"push", "push wants the message's text"},
        {"tap day", "tap day wants a whole number"},
        {"tap day soon", "tap day wants a whole number"},
        {"tap day 1.5", "tap day wants a whole number"},
        {"tap day 99999", "tap day wants a whole number"},
        {"tap day 1 2", "tap day wants a whole number"},
    };
    for (const Bad& b : bad) {
        const std::string path = write("bad.txt", std::string("wait 0\n# comment\n") + b.line + "\ntap 10 10\n");
        EXPECT_EQ(runScript(path), 2) << b.line;
        EXPECT_NE(printed.find("bad.txt:3: "), std::string::npos) << printed;
        EXPECT_NE(printed.find(b.says), std::string::npos) << printed;
        // Parsed before launching: the application never started.
        EXPECT_EQ(delegate->field, nullptr) << b.line;
    }

    EXPECT_EQ(runScript((folder / "missing.txt").string()), 2);
    EXPECT_NE(printed.find("cannot read the script"), std::string::npos) << printed;
}

// These lines parse, so the application does launch, and the failure comes only when the line is
// carried out. Earlier lines have taken effect by then; later ones must not.
TEST_F(ShellScriptTest, ALineThatCannotBeDoneStopsTheRunWithItsNumber)
{
    struct Case {
        const char* lines;
        const char* says;
    };
    // In the third case the first tap starts editing and the second opens the alert over the
    // field. The points 500 across and 900 down lie beyond the 375 by 667 screen. No folder can be
    // made under /dev/null, since it is not a directory. The last two cases need the calendar
    // finder and the push sender to be unset.
    const Case cases[] = {
        {"tap 100 222\ntype 北京\n", "walk.txt:2: no text field is being edited"},
        {"key return\n", "walk.txt:1: key return: no text field is being edited"},
        {"tap 100 120\ntap 100 322\ntype 北京\n", "walk.txt:3: the text field being edited is covered by an alert"},
        {"tap 500 100\n", "walk.txt:1: tap 500 100 is outside the screen"},
        {"drag 10 10 10 900\n", "walk.txt:1: drag from 10 10 to 10 900 leaves the screen"},
        {"snapshot /dev/null/x.png\n", "walk.txt:1: could not write the snapshot"},
        {"tap day 3\n", "walk.txt:1: tap day 3: this run has no booking calendar"},
        {"push 你好\n", "walk.txt:1: push: this run has no server to push from"},
    };
    for (const Case& c : cases) {
        const std::string path = write("walk.txt", std::string(c.lines) + "tap 100 222\n");
        EXPECT_EQ(runScript(path), 2) << c.lines;
        // The bound is 1 and not 0 because the first case taps the counting button itself before
        // it fails.
        EXPECT_NE(printed.find(c.says), std::string::npos) << printed;
        // It stopped there: the last tap never came.
        EXPECT_LE(delegate->taps, 1) << c.lines;
    }
}

TEST_F(ShellScriptTest, APushLineHasTheServerSendItsTextAndARefusalStopsTheRun)
{
    std::vector<std::string> sent;
    bool refuse = false;
    // The return value decides whether the script goes on; the reason is printed after the line's
    // number only on a refusal. The text arrives as one string with its inner blanks.
    AppShell::setPushSender([&](const std::string& text, std::string& reason) {
        sent.push_back(text);
        if (refuse)
            reason = "the server did not take the message";
        return !refuse;
    });
    EXPECT_EQ(runScript(write("push.txt", "push 航班 延误 提醒\ntap 100 222\n")), 0) << printed;
    EXPECT_EQ(sent, (std::vector<std::string>{"航班 延误 提醒"}));
    EXPECT_EQ(delegate->taps, 1);

    refuse = true;
    EXPECT_EQ(runScript(write("push.txt", "push again\ntap 100 222\n")), 2);
    EXPECT_NE(printed.find("push.txt:1: push: the server did not take the message"), std::string::npos) << printed;
    EXPECT_EQ(delegate->taps, 0);
    // The sender refers to this test's local variables and must not outlive them. Leaving it set
    // would also break the case that expects a run with no server to push from.
    AppShell::setPushSender(nullptr);
}

// "tap day DAYS" taps, through the touch path, where the application says the calendar has that day;
// a day the calendar does not show stops the run with the application's reason.
TEST_F(ShellScriptTest, ATapDayLineTapsTheDayTheApplicationsCalendarShows)
{
    std::vector<long> asked;
    AppShell::setCalendarDayFinder([&](long days, std::string& reason) -> std::optional<CGPoint> {
        asked.push_back(days);
        if (days > 365) {
            reason = "the calendar does not show that day";
            return std::nullopt;
        }
        // Day 0 lies on the counting button. Any other day lands 322 plus its number down, so day
        // 3 is at 325, on the alert button, and leaves the tap count at 0.
        return days == 0 ? CGPointMake(100, 222) : CGPointMake(100, 322 + days);
    });
    // A sign before the zero and extra blanks between the words are accepted, and all three lines
    // ask for day 0.
    EXPECT_EQ(runScript(write("days.txt", "tap day 0\ntap day +0\n  tap  day  -0 \n")), 0) << printed;
    EXPECT_EQ(delegate->taps, 3) << "each line tapped the button where day 0 lies";
    EXPECT_EQ(asked, (std::vector<long>{0, 0, 0}));

    asked.clear();
    EXPECT_EQ(runScript(write("days.txt", "tap day +3\ntap day 400\ntap day 0\n")), 2);
    // Days are looked up as their lines come, not ahead of the run: 3 was asked for and tapped,
    // 400 was refused, and the final day 0 was never reached.
    EXPECT_EQ(asked, (std::vector<long>{3, 400}));
    EXPECT_EQ(delegate->taps, 0);
    EXPECT_NE(printed.find("days.txt:2: tap day 400: the calendar does not show that day"), std::string::npos)
        << printed;

    // A point from the finder is checked against the screen like a written one: 900 is below the
    // bottom edge at 667.
    AppShell::setCalendarDayFinder([](long, std::string&) { return std::optional<CGPoint>(CGPointMake(100, 900)); });
    EXPECT_EQ(runScript(write("days.txt", "tap day 1\n")), 2);
    EXPECT_NE(printed.find("days.txt:1: tap day 1: the day lies at 100 900, outside the screen"), std::string::npos)
        << printed;
    AppShell::setCalendarDayFinder(nullptr);
}

// A walk's pictures need no folder made before it runs: the first snapshot into it makes it.
TEST_F(ShellScriptTest, ASnapshotMakesItsMissingFolder)
{
    const fs::path picture = folder / "walk-pictures" / "today" / "form.png";
    // Clears what an earlier run may have left, so that both folder levels are really missing;
    // removing a path that does not exist is no error.
    fs::remove_all(folder / "walk-pictures");
    EXPECT_EQ(runScript(write("pictures.txt", "snapshot " + picture.string() + "\n")), 0) << printed;
    EXPECT_NE(UIImage::imageWithContentsOfFile(picture.string()), nullptr);
}

} // namespace

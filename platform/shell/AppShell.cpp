#include "AppShell.h"

#include "AVCaptureDevice.h"
#include "Clock.h"
#include "DesktopWindow.h"
#include "Dispatch.h"
#include "FrameLoop.h"
#include "GlyphWarmUp.h"
#include "NSAttributedString.h"
#include "NSLog.h"
#include "NSRunLoop.h"
#include "NSURLSession.h"
#include "Renderer.h"
#include "ShellScript.h"
#include "TextLayout.h"
#include "UIApplication.h"
#include "UIDocumentInteractionController.h"
#include "UIScreen.h"
#include "UIView.h"
#include "UIWindow.h"
#include "WebImageManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>

extern char** environ;

namespace {

std::atomic<bool> g_quit{false};
// How long a headless run sleeps at most before it looks at the quit flag again.
constexpr double kHeadlessQuitCheck = 0.5;

// The turn of the loop the running shell makes (the window's or the headless one's: both run the
// work due, lay out and draw); without one (tests of the shell's helpers) the main loop's own.
std::function<bool(double)> g_turn;

// While a script drives the application, time runs on the script's own clock: it moves one frame
// at a time, and only once the network's answers due have reached the main loop, so the same
// script gives the same screens however loaded the machine is.
std::shared_ptr<ManualClock> g_scriptClock;
constexpr double kScriptFrame = 1.0 / 60.0;
// How long (real seconds) a frame of the script's clock waits at most for the network. A server
// silent that long is not waited for frame by frame: the script's clock follows the time really
// waited, so a request that is never answered ends at its time-out as it would in the window.
constexpr double kScriptNetworkWait = 5;
// How long (real seconds) a snapshot waits at most for pictures on their way.
constexpr double kSnapshotPictureWait = 5;
// How long (real seconds) the end of a run waits at most for background work to finish.
constexpr double kBackgroundFinishBound = 5;

bool turnLoop(double maxWait);

std::function<void()>& afterFirstFrame()
{
    static std::function<void()> work;
    return work;
}

// What one frame of the script's clock did.
struct ScriptFrame {
    bool busy = false; // anything ran, moved or is still on its way
    double passed = 0; // how far the script's clock moved
};

// One frame of the script's clock: the answers in flight and the background work under way (a
// payment's notice to the server) end, then a frame's time passes and the screen is drawn. When a
// transfer is still in flight after kScriptNetworkWait, the clock moves by the time waited (at most
// `most`), so its time-out comes as on the real clock.
ScriptFrame stepScriptFrame(double most = std::numeric_limits<double>::infinity())
{
    using namespace std::chrono;
    const auto start = steady_clock::now();
    auto waited = [&start] { return duration<double>(steady_clock::now() - start).count(); };
    bool worked = false;
    while ((NSURLSession::transfersInFlight() > 0 || !dispatch_background_idle()) && waited() < kScriptNetworkWait)
        worked = turnLoop(0.002) || worked;
    const bool silentServer = NSURLSession::transfersInFlight() > 0 && waited() >= kScriptNetworkWait;
    const double passed = silentServer ? std::max(kScriptFrame, std::min(waited(), most)) : kScriptFrame;
    g_scriptClock->advance(passed);
    worked = turnLoop(0) || worked;
    return {worked || UIView::hasDrawnAnimations(false) || NSURLSession::transfersInFlight() > 0, passed};
}

AppShell::PushSender& shellPushSender()
{
    static AppShell::PushSender sender;
    return sender;
}

AppShell::CalendarDayFinder& shellCalendarDayFinder()
{
    static AppShell::CalendarDayFinder finder;
    return finder;
}

bool turnLoop(double maxWait)
{
    return g_turn ? g_turn(maxWait) : NSRunLoop::mainRunLoop().runOnce(maxWait);
}

void requestQuit(int)
{
    g_quit = true;
}

// "375x667" as a size in points; nullopt when it is not one.
std::optional<CGSize> parseSize(const std::string& text)
{
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size())
        return std::nullopt;
    try {
        size_t used = 0;
        const int width = std::stoi(text.substr(0, x), &used);
        if (used != x)
            return std::nullopt;
        const std::string rest = text.substr(x + 1);
        const int height = std::stoi(rest, &used);
        if (used != rest.size())
            return std::nullopt;
        if (width < 100 || height < 100 || width > 4000 || height > 4000)
            return std::nullopt;
        return CGSizeMake(width, height);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

bool AppShellOptions::hasApplicationArgument(const std::string& argument) const
{
    for (const auto& a : applicationArguments)
        if (a == argument)
            return true;
    return false;
}

const std::vector<AppShell::ApplicationOption>& AppShell::applicationOptions()
{
    static const std::vector<ApplicationOption> options{
        {"--sandbox", "start the stand-in server in this process on a free loopback port and use it"},
        {"--installed", "client applications that count as installed (wechat,qq,weibo,alipay)", true},
        {"--pay", "how WeChat and Alipay payments end: paid (default), cancel, fail or none", true, "HOW"},
        {"--social-login", "what WeChat, QQ and Weibo logins answer (authorise, refuse, cancel)", true, "ANSWER"},
        {"--server", "use the server at http://HOST:PORT (a separately started travonix-sandbox)", true, "URL"},
    };
    return options;
}

std::optional<AppShellOptions> AppShell::parseArguments(const std::vector<std::string>& arguments, std::string& error)
{
    AppShellOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const size_t equals = argument.find('=');
        const std::string name = argument.rfind("--", 0) == 0 ? argument.substr(0, equals) : argument;
        // "--name value" or "--name=value"; nullopt (with the error set) when it is missing.
        auto value = [&]() -> std::optional<std::string> {
            if (equals != std::string::npos && name.size() == equals) {
                if (equals + 1 < argument.size())
                    return argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                return arguments[++i];
            }
            error = name + " needs a value";
            return std::nullopt;
        };
        const bool hasValue = equals != std::string::npos && name.size() == equals;
        auto flag = [&] {
            if (hasValue)
                error = name + " takes no value";
            return !hasValue;
        };
        if (name == "--headless") {
            if (!flag())
                return std::nullopt;
            options.headless = true;
        } else if (name == "--help" || name == "-h") {
            options.showHelp = true;
        } else if (name == "--snapshot" || name == "--script") {
            auto path = value();
            if (!path)
                return std::nullopt;
            if (path->empty()) {
                error = name + " needs a file name";
                return std::nullopt;
            }
            (name == "--snapshot" ? options.snapshotPath : options.scriptPath) = *path;
        } else if (name == "--screen") {
            auto text = value();
            if (!text)
                return std::nullopt;
            auto size = parseSize(*text);
            if (!size) {
                error = "--screen wants WIDTHxHEIGHT in points, such as 320x568, not \"" + *text + "\"";
                return std::nullopt;
            }
            options.screenSize = *size;
        } else if (name == "--camera") {
            auto path = value();
            if (!path)
                return std::nullopt;
            if (path->empty()) {
                error = "--camera needs a picture or a folder";
                return std::nullopt;
            }
            options.cameraPath = *path;
        } else if (name == "--scale") {
            auto text = value();
            if (!text)
                return std::nullopt;
            if (*text != "1" && *text != "2") {
                error = "--scale wants 1 or 2, not \"" + *text + "\"";
                return std::nullopt;
            }
            options.scale = *text == "1" ? 1 : 2;
        } else if (auto option = std::find_if(applicationOptions().begin(), applicationOptions().end(),
                                              [&](const ApplicationOption& o) { return o.name == name; });
                   option != applicationOptions().end()) {
            // The application reads its options as given; one with a value keeps the "--name=value" form.
            if (option->takesValue) {
                auto text = value();
                if (!text)
                    return std::nullopt;
                options.applicationArguments.push_back(name + "=" + *text);
            } else {
                if (!flag())
                    return std::nullopt;
                options.applicationArguments.push_back(argument);
            }
        } else {
            error =
                argument.rfind("-", 0) == 0 ? "unknown option " + argument : "unexpected argument \"" + argument + "\"";
            return std::nullopt;
        }
    }
    return options;
}

std::string AppShell::usage(const std::string& program)
{
    // Every option listed, each named in the usage line too: the shell's, the application's, help.
    std::vector<std::pair<std::string, std::string>> listed = {
        {"--headless", "run without a window (also when there is no display)"},
        {"--snapshot FILE.png", "write the screen once start-up settles, then exit"},
        {"--script FILE", "run the input lines of FILE (below), then exit"},
        {"--screen 320x568", "the phone screen's size in points (375x667 by default)"},
        {"--scale 1|2", "window pixels per point (2 when the display is large enough)"},
        {"--camera PATH", "the picture, or folder of pictures, the back camera sees"},
    };
    for (const auto& option : applicationOptions())
        listed.emplace_back(option.name + (option.takesValue ? " " + option.valueName : ""), option.description);
    listed.emplace_back("-h, --help", "show this help");
    std::string line = "usage: " + program;
    std::string list = "options:\n";
    for (auto [name, description] : listed) {
        line += " [" + (name == "-h, --help" ? std::string("-h|--help") : name) + "]";
        name.resize(std::max<size_t>(name.size() + 1, 22), ' ');
        list += "  " + name + description + "\n";
    }
    std::string text = line + "\n" + list + "An unknown option is an error (exit code 2).\n\n";
    text += ShellScript::help();
    text += "\nenvironment:\n"
            "  TRAVONIX_RESOURCES    the application's bundle folder (found next to the program otherwise)\n"
            "  TRAVONIX_HOME         where the application keeps its data ($XDG_DATA_HOME/travonix,\n"
            "                        else ~/.local/share/travonix)\n"
            "  TRAVONIX_PICTURES     a folder of pictures the photo picker and camera offer\n"
            "  TRAVONIX_CAMERA       the picture, or folder of pictures, the back camera sees (as --camera)\n"
            "  TZ                    the time zone for dates\n"
            "  TRAVONIX_EXIT_AT_FIRST_FRAME=1  exit once the first frame is drawn (start-up benches)\n"
            "  DISPLAY, WAYLAND_DISPLAY  the desktop display for the window (none: headless)\n";
    return text;
}

int AppShell::run(int argc, char** argv, const DelegateFactory& factory)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    auto options = parseArguments(arguments, error);
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "travonix";
    if (!options) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), usage(program).c_str());
        return 2;
    }
    if (options->showHelp) {
        std::fputs(usage(program).c_str(), stdout);
        return 0;
    }
    return run(*options, factory);
}

bool AppShell::hasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

int AppShell::run(const AppShellOptions& options, const DelegateFactory& factory)
{
    // A script is read whole first: a bad line stops the run before the application starts.
    std::optional<ShellScript> script;
    if (!options.scriptPath.empty()) {
        std::string error;
        script = ShellScript::load(options.scriptPath, error);
        if (!script) {
            std::fprintf(stderr, "travonix: %s\n", error.c_str());
            return 2;
        }
    }

    UIScreen::mainScreen().setSize(options.screenSize);
    NSRunLoop::mainRunLoop().setMainThread();
    if (script) {
        // A manual clock already there (a test's) is the script's clock.
        auto current = NSRunLoop::mainRunLoop().clock();
        g_scriptClock = current->isManual() ? std::static_pointer_cast<ManualClock>(current)
                                            : ManualClock::install(std::floor(current->now()));
    }
    struct ScriptClockReset {
        ~ScriptClockReset() { g_scriptClock = nullptr; }
    } scriptClockReset;
    if (std::filesystem::is_directory(options.cameraPath))
        AVCaptureDevice::setSceneFolder(options.cameraPath);
    else if (!options.cameraPath.empty())
        AVCaptureDevice::setScenePictures({options.cameraPath});

    const bool inWindow = !options.headless && options.snapshotPath.empty();
    if (inWindow && hasDisplay())
        DesktopWindow::prepareProcess();
    // Fonts load while the window opens and the application's delegate is made (its server started);
    // nothing measures text before the delegate launches.
    std::thread fonts(&AppShell::prepareFonts);
    struct FontsJoin {
        std::thread& thread;
        ~FontsJoin()
        {
            if (thread.joinable())
                thread.join();
        }
    } fontsJoin{fonts};
    std::unique_ptr<DesktopWindow> desktop;
    if (inWindow) {
        std::string error;
        if (!hasDisplay())
            NSLog("no display (DISPLAY is not set); running headless");
        else if (!(desktop = DesktopWindow::open(options.screenSize, options.scale, error)))
            NSLog("cannot open a window (" + error + "); running headless");
    }

    FrameLoop headlessFrames(options.screenSize, UIScreen::mainScreen().scale());
    // The work waiting for the first frame runs whichever loop draws it: the window's, the headless
    // one, a script's or a snapshot's.
    (desktop ? desktop->frames() : headlessFrames).setAfterFirstFrame(std::exchange(afterFirstFrame(), nullptr));
    if (desktop)
        g_turn = [window = desktop.get()](double maxWait) { return window->turn(maxWait); };
    else
        g_turn = [&headlessFrames](double maxWait) { return headlessFrames.turn(maxWait); };
    struct TurnReset {
        ~TurnReset() { g_turn = nullptr; }
    } turnReset;
    auto& application = UIApplication::sharedApplication();
    if (desktop) {
        application.setURLOpener(&AppShell::openOnDesktop);
        UIDocumentInteractionController::setOpener(&AppShell::openFileOnDesktop);
    }
    auto delegate = factory ? factory(options) : nullptr;
    if (!delegate) {
        NSLog("no application delegate");
        return 1;
    }
    fonts.join();
    // Whatever way the run ends, work the application started in the background (a payment's
    // notice to the server) finishes before the process does: cut off at exit, it would be lost,
    // and the libraries it uses would be torn down under it.
    struct BackgroundWorkFinished {
        ~BackgroundWorkFinished() { dispatch_background_wait_idle_for(kBackgroundFinishBound); }
    } backgroundWorkFinished;
    application.launchWithDelegate(delegate);
    if (const char* exitAtFirstFrame = std::getenv("TRAVONIX_EXIT_AT_FIRST_FRAME");
        exitAtFirstFrame && std::string(exitAtFirstFrame) == "1") {
        // For start-up benches: the first frame drawn (and shown, in a window), then out, neither
        // written nor torn down.
        if (desktop)
            desktop->showFrame();
        else
            headlessFrames.display();
        std::fflush(nullptr);
        std::_Exit(0);
    }

    if (script) {
        const int status = runScript(*script);
        if (status != 0 || options.snapshotPath.empty()) {
            application.terminate();
            return status;
        }
    }
    if (!options.snapshotPath.empty()) {
        runUntilSettled();
        if (!writeSnapshot(options.snapshotPath)) {
            NSLog("could not write the snapshot " + options.snapshotPath);
            return 1;
        }
        return 0;
    }

    g_quit = false;
    if (desktop) {
        // SDL turns Ctrl-C and SIGTERM into a quit event, which wakes the window's sleep.
        desktop->run(g_quit);
    } else {
        auto previousInt = std::signal(SIGINT, requestQuit);
        auto previousTerm = std::signal(SIGTERM, requestQuit);
        while (!g_quit)
            headlessFrames.turn(kHeadlessQuitCheck);
        std::signal(SIGINT, previousInt);
        std::signal(SIGTERM, previousTerm);
    }
    application.terminate();
    return 0;
}

void AppShell::setAfterFirstFrame(std::function<void()> work)
{
    afterFirstFrame() = std::move(work);
}

void AppShell::loadCharactersWhenIdle(const UIFont& font, const std::string& text)
{
    GlyphWarmUp::draw(font, text, UIScreen::mainScreen().scale());
}

void AppShell::setPushSender(PushSender sender)
{
    shellPushSender() = std::move(sender);
}

void AppShell::setCalendarDayFinder(CalendarDayFinder finder)
{
    shellCalendarDayFinder() = std::move(finder);
}

int AppShell::runScript(const ShellScript& script)
{
    ShellScript::Environment environment;
    // The window and a headless run turn the same loop: animations are drawn while they run.
    environment.wait = [](double seconds) { runFor(seconds); };
    environment.settle = [] { runUntilIdle(0.2, 10); };
    environment.snapshot = [](const std::string& path) { return writeSnapshot(path); };
    environment.push = shellPushSender();
    environment.calendarDay = shellCalendarDayFinder();
    // Start-up settles before the first line, as for a snapshot.
    runUntilIdle();
    std::string error;
    if (!script.run(environment, error)) {
        std::fprintf(stderr, "travonix: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

void AppShell::runUntilIdle(double quiet, double limit)
{
    using namespace std::chrono;
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    if (g_scriptClock && loop.clock() == g_scriptClock) {
        double still = 0;
        for (double passed = 0; still < quiet && passed < limit;) {
            const ScriptFrame frame = stepScriptFrame();
            passed += frame.passed;
            still = frame.busy ? 0 : still + frame.passed;
        }
        return;
    }
    if (auto clock = loop.clock(); clock->isManual()) {
        // Nothing moves on a manual clock unless it is advanced: run what is due now.
        static_cast<ManualClock&>(*clock).advance(0);
        turnLoop(0);
        return;
    }
    const auto start = steady_clock::now();
    auto lastWork = start;
    for (;;) {
        if (turnLoop(0.02) || UIView::hasDrawnAnimations(false))
            lastWork = steady_clock::now();
        const auto now = steady_clock::now();
        if (duration<double>(now - lastWork).count() >= quiet || duration<double>(now - start).count() >= limit)
            break;
    }
}

void AppShell::runFor(double seconds)
{
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    if (g_scriptClock && loop.clock() == g_scriptClock) {
        double left = seconds;
        while (left >= kScriptFrame - 1e-9)
            left -= stepScriptFrame(left).passed;
        g_scriptClock->advance(std::max(0.0, left));
        turnLoop(0);
        return;
    }
    if (auto clock = loop.clock(); clock->isManual()) {
        static_cast<ManualClock&>(*clock).advance(seconds);
        turnLoop(0);
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
        turnLoop(std::max(left, 0.0));
    } while (std::chrono::steady_clock::now() < end);
}

void AppShell::runUntilSettled(double limit)
{
    using namespace std::chrono;
    const auto start = steady_clock::now();
    while (duration<double>(steady_clock::now() - start).count() < limit) {
        if (turnLoop(0))
            continue;
        if (NSURLSession::transfersInFlight() == 0)
            return;
        turnLoop(0.002); // a transfer's completion is on its way
    }
}

void AppShell::prepareFonts()
{
    TextLayout::Options options;
    options.font = UIFont::systemFontOfSize(17);
    TextLayout::measure(NSAttributedString("旅行 Travonix"), options);
    options.font = UIFont::boldSystemFontOfSize(17);
    TextLayout::measure(NSAttributedString("旅行 Travonix"), options);
}

bool AppShell::writeSnapshot(const std::string& path)
{
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window)
        return false;
    // Pictures still on their way (downloaded, decoded or scaled on workers) are waited for, and a
    // script's clock runs the animations they start to their end, so that a screen is pictured the
    // same way however busy the machine is.
    using namespace std::chrono;
    const auto start = steady_clock::now();
    while (WebImageManager::sharedManager().isRunning() &&
           duration<double>(steady_clock::now() - start).count() < kSnapshotPictureWait)
        turnLoop(0.002);
    for (int frame = 0; g_scriptClock && frame < 180 && UIView::hasDrawnAnimations(false); ++frame)
        stepScriptFrame();
    // A walk's pictures go to a folder of their own, which the first picture makes.
    if (const auto folder = std::filesystem::path(path).parent_path(); !folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    }
    return UIRenderer::snapshot(*window, path, UIScreen::mainScreen().scale());
}

void AppShell::openOnDesktop(const std::string& url)
{
    // Only addresses a browser or mail program takes; the URL is one argument, never a command.
    const bool allowed = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 || url.rfind("mailto:", 0) == 0;
    if (!allowed) {
        NSLog("not opening " + url + " on the desktop");
        return;
    }
    runDesktopOpener(url);
}

bool AppShell::openFileOnDesktop(const std::string& path)
{
    // A document handed to other applications: only an existing regular file, as one argument.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        NSLog("not opening " + path + ": no such file");
        return false;
    }
    return runDesktopOpener(path);
}

bool AppShell::runDesktopOpener(const std::string& argument)
{
    std::string program = "xdg-open";
    std::string value = argument;
    char* argv[] = {program.data(), value.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        NSLog("could not run xdg-open for " + argument);
        return false;
    }
    // Collect the child when it ends, without holding up the loop.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

#include "AppShell.h"

#include "UIDocumentInteractionController.h"
#include <filesystem>

#include "DesktopWindow.h"
#include "NSAttributedString.h"
#include "NSRunLoop.h"
#include "NSURLSession.h"
#include "Renderer.h"
#include "TextLayout.h"
#include "UIApplication.h"
#include "UIDocumentInteractionController.h"
#include "UIScreen.h"
#include "UIWindow.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

std::atomic<bool> g_quit{false};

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

std::optional<AppShellOptions> AppShell::parseArguments(const std::vector<std::string>& arguments, std::string& error)
{
    AppShellOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // "--name value" or "--name=value".
        auto valueOf = [&](const std::string& name) -> std::optional<std::string> {
            if (argument.rfind(name + "=", 0) == 0)
                return argument.substr(name.size() + 1);
            if (argument != name)
                return std::nullopt;
            if (i + 1 >= arguments.size()) {
                error = name + " needs a value";
                return std::string();
            }
            return arguments[++i];
        };
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--help" || argument == "-h") {
            options.showHelp = true;
        } else if (argument == "--snapshot" || argument.rfind("--snapshot=", 0) == 0) {
            options.snapshotPath = valueOf("--snapshot").value_or("");
            if (options.snapshotPath.empty()) {
                if (error.empty())
                    error = "--snapshot needs a file name";
                return std::nullopt;
            }
        } else if (argument == "--screen" || argument.rfind("--screen=", 0) == 0) {
            const std::string value = valueOf("--screen").value_or("");
            if (!error.empty())
                return std::nullopt;
            auto size = parseSize(value);
            if (!size) {
                error = "--screen wants WIDTHxHEIGHT in points, such as 320x568, not \"" + value + "\"";
                return std::nullopt;
            }
            options.screenSize = *size;
        } else {
            options.applicationArguments.push_back(argument);
        }
    }
    return options;
}

std::string AppShell::usage(const std::string& program)
{
    return "usage: " + program +
           " [--headless] [--snapshot FILE.png] [--screen WIDTHxHEIGHT] [application options]\n"
           "  --headless            run without a window\n"
           "  --snapshot FILE.png   write the screen once start-up settles, then exit\n"
           "  --screen 320x568      the phone screen's size in points (375x667 by default)\n";
}

int AppShell::run(int argc, char** argv, const DelegateFactory& factory)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    auto options = parseArguments(arguments, error);
    const std::string program = argc > 0 ? argv[0] : "travonix";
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
    UIScreen::mainScreen().setSize(options.screenSize);
    NSRunLoop::mainRunLoop().setMainThread();

    // Fonts load while the window opens; nothing measures text before both are done.
    std::thread fonts(&AppShell::prepareFonts);
    std::unique_ptr<DesktopWindow> desktop;
    if (!options.headless && options.snapshotPath.empty()) {
        std::string error;
        if (!hasDisplay())
            std::fprintf(stderr, "travonix: no display (DISPLAY is not set); running headless\n");
        else if (!(desktop = DesktopWindow::open(options.screenSize, 0, error)))
            std::fprintf(stderr, "travonix: cannot open a window (%s); running headless\n", error.c_str());
    }

    fonts.join();
    auto& application = UIApplication::sharedApplication();
    if (desktop) {
        application.setURLOpener(&AppShell::openOnDesktop);
        UIDocumentInteractionController::setOpener(&AppShell::openFileOnDesktop);
    }
    auto delegate = factory ? factory(options) : nullptr;
    if (!delegate) {
        std::fprintf(stderr, "travonix: no application delegate\n");
        return 1;
    }
    application.launchWithDelegate(delegate);

    if (!options.snapshotPath.empty()) {
        runUntilSettled();
        if (!writeSnapshot(options.snapshotPath)) {
            std::fprintf(stderr, "travonix: could not write the snapshot %s\n", options.snapshotPath.c_str());
            return 1;
        }
        return 0;
    }

    g_quit = false;
    auto previousInt = std::signal(SIGINT, requestQuit);
    auto previousTerm = std::signal(SIGTERM, requestQuit);
    if (desktop) {
        desktop->run(g_quit);
    } else {
        while (!g_quit)
            NSRunLoop::mainRunLoop().runOnce(0.05);
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    application.terminate();
    return 0;
}

void AppShell::runUntilIdle(double quiet, double limit)
{
    using namespace std::chrono;
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    const auto start = steady_clock::now();
    auto lastWork = start;
    for (;;) {
        if (loop.runOnce(0.02))
            lastWork = steady_clock::now();
        const auto now = steady_clock::now();
        if (duration<double>(now - lastWork).count() >= quiet || duration<double>(now - start).count() >= limit)
            break;
    }
}

void AppShell::runUntilSettled(double limit)
{
    using namespace std::chrono;
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    const auto start = steady_clock::now();
    while (duration<double>(steady_clock::now() - start).count() < limit) {
        if (loop.runOnce(0))
            continue;
        if (NSURLSession::transfersInFlight() == 0)
            return;
        loop.runOnce(0.002); // a transfer's completion is on its way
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
    return UIRenderer::snapshot(*window, path, UIScreen::mainScreen().scale());
}

void AppShell::openOnDesktop(const std::string& url)
{
    // Only addresses a browser or mail program takes; the URL is one argument, never a command.
    const bool allowed = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 || url.rfind("mailto:", 0) == 0;
    if (!allowed) {
        std::fprintf(stderr, "travonix: not opening %s on the desktop\n", url.c_str());
        return;
    }
    runDesktopOpener(url);
}

void AppShell::openFileOnDesktop(const std::string& path)
{
    // A document handed to other applications: only an existing regular file, as one argument.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        std::fprintf(stderr, "travonix: not opening %s: no such file\n", path.c_str());
        return;
    }
    runDesktopOpener(path);
}

void AppShell::runDesktopOpener(const std::string& argument)
{
    std::string program = "xdg-open";
    std::string value = argument;
    char* argv[] = {program.data(), value.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "travonix: could not run xdg-open for %s\n", argument.c_str());
        return;
    }
    // Collect the child when it ends, without holding up the loop.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

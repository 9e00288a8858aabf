#pragma once

#include "UIGeometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIApplicationDelegate;

// What the command line asks of the shell.
struct AppShellOptions {
    bool headless = false;
    std::string snapshotPath;    // --snapshot FILE.png: write the screen once start-up settles, then exit
    CGSize screenSize{375, 667}; // --screen WIDTHxHEIGHT, in points
    bool showHelp = false;       // --help
    // Arguments the shell does not know (such as --sandbox), in order, for the application.
    std::vector<std::string> applicationArguments;

    bool hasApplicationArgument(const std::string& argument) const;
};

// Runs the application on the desktop: sets the main screen's size, launches the application
// delegate, and then either shows the key window in an SDL window (mouse as touches, keyboard
// as typing into the first responder, redrawn after each turn of the main loop that changed
// something, closing the window quits), or runs headless, or writes a snapshot PNG of the
// screen at scale 2 once start-up has settled and exits. Without a display a window request
// runs headless. URLs the application opens go to the desktop only when a window is shown.
class AppShell {
public:
    using DelegateFactory = std::function<std::shared_ptr<UIApplicationDelegate>(const AppShellOptions& options)>;

    // nullopt for a malformed command line, with the reason in `error`.
    static std::optional<AppShellOptions> parseArguments(const std::vector<std::string>& arguments, std::string& error);
    static std::string usage(const std::string& program);

    // The program's main: parse, run, answer the exit code (2 for a malformed command line).
    static int run(int argc, char** argv, const DelegateFactory& factory);
    static int run(const AppShellOptions& options, const DelegateFactory& factory);

    // Whether a desktop display is there to open a window on.
    static bool hasDisplay();
    // Turns the main loop until nothing has run for `quiet` seconds, at most `limit` seconds.
    static void runUntilIdle(double quiet = 0.5, double limit = 10);
    // Turns the main loop until start-up settles: a turn finds nothing posted or due and no
    // transfer is in flight (timers due later do not hold it); at most `limit` seconds.
    static void runUntilSettled(double limit = 10);
    // Loads the font configuration and the interface face once, before anything is drawn.
    static void prepareFonts();
    // A PNG of the key window at the screen's scale.
    static bool writeSnapshot(const std::string& path);
    // Hands a web or mail address to the desktop's opener (xdg-open); other schemes are ignored.
    static void openOnDesktop(const std::string& url);
    // Hands a document to the desktop's opener (the Open-In menu's answer when a window is shown).
    static void openFileOnDesktop(const std::string& path);

private:
    static void runDesktopOpener(const std::string& argument);
};

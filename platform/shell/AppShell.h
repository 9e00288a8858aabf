#pragma once

#include "UIGeometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DesktopWindow;
class ShellScript;
class UIApplicationDelegate;
class UIFont;

// What the command line asks of the shell.
struct AppShellOptions {
    bool headless = false;
    std::string snapshotPath;    // --snapshot FILE.png: write the screen once start-up settles, then exit
    std::string scriptPath;      // --script FILE: run its lines of input, then exit
    CGSize screenSize{375, 667}; // --screen WIDTHxHEIGHT, in points
    double scale = 0;            // --scale 1|2: window pixels per point (0: 2 on a display large enough)
    bool showHelp = false;       // --help
    std::string cameraPath;      // --camera PATH: the picture, or folder of pictures, the back camera sees
    // The application's own options (such as --sandbox), in order.
    std::vector<std::string> applicationArguments;

    bool hasApplicationArgument(const std::string& argument) const;
};

// Runs the application on the desktop: sets the main screen's size, launches the application
// delegate, and then either shows the key window in an SDL window (mouse as touches, keyboard
// as typing into the first responder, redrawn after each turn of the main loop that changed
// something or while something moves, closing the window quits), or runs headless, or writes a
// snapshot PNG of the screen at scale 2 once start-up has settled and exits, or runs a script
// of input lines (ShellScript) and exits. Without a display a window request runs headless.
// URLs the application opens go to the desktop only when a window is shown. An option it does
// not know is an error (exit code 2), so a typo never leaves a headless run going.
class AppShell {
public:
    using DelegateFactory = std::function<std::shared_ptr<UIApplicationDelegate>(const AppShellOptions& options)>;

    // The application's own flags: taken on the command line and listed by --help.
    struct ApplicationOption {
        std::string name;
        std::string description;
        bool takesValue = false;        // "--name value" or "--name=value"
        std::string valueName = "LIST"; // how the help names the value
    };
    static const std::vector<ApplicationOption>& applicationOptions();

    // nullopt for a malformed command line, with the reason in `error`.
    static std::optional<AppShellOptions> parseArguments(const std::vector<std::string>& arguments, std::string& error);
    static std::string usage(const std::string& program);

    // The program's main: parse, run, answer the exit code (2 for a malformed command line).
    static int run(int argc, char** argv, const DelegateFactory& factory);
    static int run(const AppShellOptions& options, const DelegateFactory& factory);

    // Whether a desktop display is there to open a window on.
    static bool hasDisplay();
    // Turns the main loop until nothing has run for `quiet` seconds and no animation is running,
    // at most `limit` seconds.
    static void runUntilIdle(double quiet = 0.5, double limit = 10);
    // Lets `seconds` pass on the main loop's clock (a manual clock is advanced), doing the work due.
    static void runFor(double seconds);
    // Turns the main loop until start-up settles: a turn finds nothing posted or due and no
    // transfer is in flight (timers due later do not hold it); at most `limit` seconds.
    static void runUntilSettled(double limit = 10);
    // Loads the font configuration and the interface face once, before anything is drawn.
    static void prepareFonts();
    // A PNG of the key window at the screen's scale, its folder made when missing.
    static bool writeSnapshot(const std::string& path);
    // Hands a web or mail address to the desktop's opener (xdg-open); other schemes are ignored.
    static void openOnDesktop(const std::string& url);
    // Hands a document to the desktop's opener (the Open-In menu's answer when a window is shown).
    // Whether the opener started.
    static bool openFileOnDesktop(const std::string& path);
    // Work that need not hold up the first frame (a server started in this process): `work` runs
    // once, on the main thread, right after the next run draws its first frame.
    static void setAfterFirstFrame(std::function<void()> work);
    // The characters of `text` (an application's own texts) are drawn in `font` on a worker once the
    // launch has drawn its first frame, so that screens showing them draw them at once.
    static void loadCharactersWhenIdle(const UIFont& font, const std::string& text);
    // What a script's "push TEXT" line does: the application's road from its server to the device.
    using PushSender = std::function<bool(const std::string& text, std::string& reason)>;
    static void setPushSender(PushSender sender);
    // What a script's "tap day DAYS" line taps: where the application's booking calendar, when one
    // is shown, has the day DAYS after today (scrolled into view), in points from the screen's top
    // left; nullopt with the reason when it is not there.
    using CalendarDayFinder = std::function<std::optional<CGPoint>(long days, std::string& reason)>;
    static void setCalendarDayFinder(CalendarDayFinder finder);

private:
    static int runScript(const ShellScript& script);
    static bool runDesktopOpener(const std::string& argument);
};

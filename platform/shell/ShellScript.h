#pragma once

#include "UIGeometry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Scripted input for the shell: a text of lines, each one thing a person does to the key window
// (tap, drag, type, press a key), a pause, or a picture of the screen. Input goes through the
// touch simulator, the same road as the window's mouse and the tests' taps. A script is parsed
// whole before it runs, so a mistyped line stops it before anything happens.
class ShellScript {
public:
    enum class Kind { Tap, TapDay, Drag, Type, Key, Wait, Snapshot, Push };
    struct Command {
        Kind kind = Kind::Wait;
        int line = 0;
        CGPoint from;
        CGPoint to;
        double seconds = 0; // a drag's length or a wait
        long days = 0;      // a calendar day's offset from today
        std::string text;   // typed text, key name, picture path or pushed message
    };

    // What a run needs of the shell around it.
    struct Environment {
        // Lets `seconds` of the run loop's clock pass, doing the work that falls due.
        std::function<void(double seconds)> wait;
        // Runs the work an input started until it settles (animations, posted blocks).
        std::function<void()> settle;
        // Writes a PNG of the screen; false when it cannot.
        std::function<bool(const std::string& path)> snapshot;
        // Has the server push a message to this device; false with the reason when it cannot.
        std::function<bool(const std::string& text, std::string& reason)> push;
        // Where the shown booking calendar's day `days` after today lies, in points from the
        // screen's top left (scrolled into view); nullopt with the reason when it shows no such day.
        std::function<std::optional<CGPoint>(long days, std::string& reason)> calendarDay;
    };

    // nullopt for a malformed script, with "NAME:LINE: reason" in `error`.
    static std::optional<ShellScript> parse(const std::string& source, const std::string& name, std::string& error);
    static std::optional<ShellScript> load(const std::string& path, std::string& error);

    // Runs the lines in order; false (with "NAME:LINE: reason" in `error`) at the first line that
    // cannot be done, such as typing with no text field being edited.
    bool run(const Environment& environment, std::string& error) const;

    const std::vector<Command>& commands() const { return m_commands; }

    // The lines a script may hold, for the shell's --help.
    static std::string help();

private:
    bool runCommand(const Command& command, const Environment& environment, std::string& reason) const;

    std::string m_name;
    std::vector<Command> m_commands;
};

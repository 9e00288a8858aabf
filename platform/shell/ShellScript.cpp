/*
 * Turns a text script into a list of commands and plays them on the key window with simulated
 * touches and keys. Parsing checks the whole source before a command runs, so a malformed last
 * line stops the script before its first tap. Running goes in order and ends at the first command
 * that fails; both stages report the script's name, the line number and a reason. The caller's
 * environment supplies the passing of time, settling and snapshots, which are called without a
 * test and so have to be set, while the booking calendar and the push server may be absent.
 */
#include "ShellScript.h"

#include "UIApplication.h"
#include "UIScreen.h"
#include "UITouchSimulator.h"
#include "UIWindow.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The longest pause or drag a line may ask for, so that a typo cannot hang a run.
constexpr double kLongestWait = 600;
// Moves per second of a drag (the screen's refresh rate).
constexpr double kDragMovesPerSecond = 60;
// The furthest day from today a "tap day" line may name, so that a typo reads as one.
constexpr long kFurthestDay = 3660;

// Splits at white space, with a run of blanks counting as one separator, so blank text gives an
// empty list. Commands whose inner spaces matter, type and push, use the unsplit rest of the line
// instead.
std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string word; in >> word;)
        result.push_back(word);
    return result;
}

// The whole word has to be a number: "12px" is refused because strtod stops before its end. The
// finite test refuses "inf", "nan" and values that overflow, such as "1e999", so range checks on
// the result need not think of them.
std::optional<double> number(const std::string& word)
{
    if (word.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (end != word.c_str() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A whole number of days, with an optional sign ("3", "+3", "-1"); nullopt for anything else.
std::optional<long> dayOffset(const std::string& word)
{
    const size_t digits = !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0;
    // A sign alone is refused, and so are more than four digits, which keeps strtol far from
    // overflow. For "-12" the digits start at index 1 and the value is -12; "00003" is refused for
    // its length although its value would fit.
    if (word.size() == digits || word.size() > digits + 4 ||
        word.find_first_not_of("0123456789", digits) != std::string::npos)
        return std::nullopt;
    const long value = std::strtol(word.c_str(), nullptr, 10);
    if (value < -kFurthestDay || value > kFurthestDay)
        return std::nullopt;
    return value;
}

// The carriage return is among the blanks so that a script with Windows line ends reads the same,
// since getline leaves it at the end of the line.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool insideScreen(CGPoint point)
{
    return CGRectContainsPoint(UIScreen::mainScreen().bounds(), point);
}

std::string describe(CGPoint point)
{
    std::ostringstream out;
    out << point.x << " " << point.y;
    return out.str();
}

// Why keys have nowhere to go.
std::string noKeyboardInput()
{
    // Called after typing or a key press was refused. If an input is still first responder, the
    // refusal is put down to something covering it; otherwise nothing is being edited.
    if (UITouchSimulator::firstResponderInput())
        return "the text field being edited is covered by an alert or another screen";
    return "no text field is being edited (tap one first)";
}

// Parses one line that is not blank or a comment into `command`; the reason when it is malformed.
std::string parseLine(const std::string& line, ShellScript::Command& command)
{
    // The line arrives trimmed and not empty, so the verb starts at index 0. Without a blank,
    // `space` is npos and the verb is the whole line; the rest is then set to empty explicitly,
    // because npos + 1 wraps to 0 and would hand the verb back as its own argument.
    const size_t space = line.find_first_of(" \t");
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : trimmed(line.substr(space + 1));
    const auto args = words(rest);
    // Reads args without checking how many there are, so callers test args.size() first in the
    // same condition. After a failure `out` may hold the numbers read before the bad one.
    auto numbers = [&](size_t from, size_t count, std::vector<double>& out) {
        for (size_t i = from; i < from + count; ++i) {
            auto value = number(args[i]);
            if (!value)
                return false;
            out.push_back(*value);
        }
        return true;
    };
    std::vector<double> values;
    // Has to come before the plain tap, which would take "day" for a malformed number and answer
    // with the wrong usage.
    if (verb == "tap" && !args.empty() && args[0] == "day") {
        const auto days = args.size() == 2 ? dayOffset(args[1]) : std::nullopt;
        if (!days)
            return "tap day wants a whole number of days from today: tap day 3 (today: tap day 0)";
        command.kind = ShellScript::Kind::TapDay;
        command.days = *days;
    } else if (verb == "tap") {
        if (args.size() != 2 || !numbers(0, 2, values))
            return "tap wants two numbers: tap X Y (points from the screen's top left)";
        command.kind = ShellScript::Kind::Tap;
        command.from = CGPointMake(values[0], values[1]);
    } else if (verb == "drag") {
        if ((args.size() != 4 && args.size() != 5) || !numbers(0, args.size(), values))
            return "drag wants four or five numbers: drag X1 Y1 X2 Y2 [SECONDS]";
        command.kind = ShellScript::Kind::Drag;
        command.from = CGPointMake(values[0], values[1]);
        command.to = CGPointMake(values[2], values[3]);
        command.seconds = args.size() == 5 ? values[4] : 0.3;
        if (command.seconds <= 0 || command.seconds > kLongestWait)
            return "a drag takes more than 0 and at most 600 seconds";
    } else if (verb == "type") {
        std::string text = rest;
        // Quotes keep spaces at the ends: type "  x ".
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
            text = text.substr(1, text.size() - 2);
        // Tested after the quotes are removed, so a pair of quotes with nothing between them is
        // refused too. A single quote character is too short to be a pair and is typed as it is.
        if (text.empty())
            return "type wants the text to type: type TEXT";
        command.kind = ShellScript::Kind::Type;
        command.text = text;
    } else if (verb == "key") {
        if (args.size() != 1 || (args[0] != "return" && args[0] != "backspace" && args[0] != "escape"))
            return "key wants one of return, backspace, escape";
        command.kind = ShellScript::Kind::Key;
        command.text = args[0];
    } else if (verb == "wait") {
        if (args.size() != 1 || !numbers(0, 1, values))
            return "wait wants a number of seconds: wait 0.5";
        if (values[0] < 0 || values[0] > kLongestWait)
            return "wait takes 0 to 600 seconds";
        command.kind = ShellScript::Kind::Wait;
        command.seconds = values[0];
    } else if (verb == "snapshot") {
        if (rest.empty() || args.size() != 1)
            return "snapshot wants one file name: snapshot FILE.png";
        // The length test asks for at least one character before the ending: "a.png" has 5 and
        // passes, ".png" has 4 and does not. It also comes first because size() - 4 would wrap
        // around for a shorter name.
        if (rest.size() < 5 || rest.substr(rest.size() - 4) != ".png")
            return "snapshot writes PNG pictures: the file name ends in .png";
        command.kind = ShellScript::Kind::Snapshot;
        command.text = rest;
    } else if (verb == "push") {
        if (rest.empty())
            return "push wants the message's text: push TEXT";
        command.kind = ShellScript::Kind::Push;
        command.text = rest;
    } else {
        return "unknown command \"" + verb + "\" (tap, drag, type, key, wait, snapshot, push)";
    }
    // An empty reason is how parse() knows the line was good, so a refusal must always return some
    // text.
    return {};
}

} // namespace

// Stops at the first malformed line and returns no script at all. A source with nothing but blank
// lines and comments gives a script without commands, which run() completes successfully.
std::optional<ShellScript> ShellScript::parse(const std::string& source, const std::string& name, std::string& error)
{
    ShellScript script;
    script.m_name = name;
    std::istringstream in(source);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        const std::string line = trimmed(raw);
        if (line.empty() || line.front() == '#')
            continue;
        Command command;
        command.line = number;
        const std::string reason = parseLine(line, command);
        if (!reason.empty()) {
            error = name + ":" + std::to_string(number) + ": " + reason;
            return std::nullopt;
        }
        script.m_commands.push_back(std::move(command));
    }
    return script;
}

// The path doubles as the script's name in error messages. An empty file is no error: it reads as
// empty text and gives a script without commands.
std::optional<ShellScript> ShellScript::load(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the script " + path;
        return std::nullopt;
    }
    std::ostringstream content;
    content << file.rdbuf();
    return parse(content.str(), path, error);
}

// Commands before the failing one have already taken effect and are not undone. `error` is written
// only on failure.
bool ShellScript::run(const Environment& environment, std::string& error) const
{
    for (const Command& command : m_commands) {
        std::string reason;
        if (!runCommand(command, environment, reason)) {
            error = m_name + ":" + std::to_string(command.line) + ": " + reason;
            return false;
        }
    }
    return true;
}

bool ShellScript::runCommand(const Command& command, const Environment& environment, std::string& reason) const
{
    // Looked up again for each command, since an earlier one may have changed which window is key.
    // Only the touch commands dereference it, so the others may run without a window.
    auto window = UIApplication::sharedApplication().keyWindow();
    const bool input = command.kind == Kind::Tap || command.kind == Kind::TapDay || command.kind == Kind::Drag;
    if (input && !window) {
        reason = "there is no window to touch";
        return false;
    }
    switch (command.kind) {
    case Kind::Tap:
        if (!insideScreen(command.from)) {
            reason = "tap " + describe(command.from) + " is outside the screen";
            return false;
        }
        UITouchSimulator::tapAt(*window, command.from);
        break;
    case Kind::TapDay: {
        const std::string line = "tap day " + std::to_string(command.days) + ": ";
        if (!environment.calendarDay) {
            reason = line + "this run has no booking calendar";
            return false;
        }
        const auto point = environment.calendarDay(command.days, reason);
        // On failure `reason` already holds the callback's text. The right-hand side is built
        // before the assignment, so the result is "tap day 3: " followed by that text.
        if (!point) {
            reason = line + reason;
            return false;
        }
        if (!insideScreen(*point)) {
            reason = line + "the day lies at " + describe(*point) + ", outside the screen";
            return false;
        }
        UITouchSimulator::tapAt(*window, *point);
        break;
    }
    case Kind::Drag: {
        // Checking the two ends is enough: the moves lie on the straight line between them, which
        // cannot leave a rectangle that holds both.
        if (!insideScreen(command.from) || !insideScreen(command.to)) {
            reason = "drag from " + describe(command.from) + " to " + describe(command.to) + " leaves the screen";
            return false;
        }
        // One move per frame, with the frame's time passing between moves, as a hand drags.
        const int steps = std::max(2, static_cast<int>(std::lround(command.seconds * kDragMovesPerSecond)));
        // The default 0.3 seconds gives 18 steps, so a drag from x 100 to x 190 moves 5 points at
        // a time, from 105 to 190. A drag of 0.01 seconds rounds to 1 step and is raised to 2,
        // each after a wait of 0.005 seconds.
        UITouchSimulator::touchDown(*window, command.from);
        // Counting from 1 up to and including `steps` makes the last t exactly 1, so the finger
        // has reached its end point before it lifts.
        for (int i = 1; i <= steps; ++i) {
            environment.wait(command.seconds / steps);
            const double t = static_cast<double>(i) / steps;
            UITouchSimulator::touchMove(CGPointMake(command.from.x + (command.to.x - command.from.x) * t,
                                                    command.from.y + (command.to.y - command.from.y) * t));
        }
        UITouchSimulator::touchUp(command.to);
        break;
    }
    case Kind::Type:
        if (!UITouchSimulator::typeOnKeyboard(command.text)) {
            reason = noKeyboardInput();
            return false;
        }
        break;
    case Kind::Key: {
        // Escape can be the fallback because parseLine() lets no other name through; a key added
        // there needs its own case here.
        const auto key = command.text == "return"      ? UITouchSimulator::Key::Return
                         : command.text == "backspace" ? UITouchSimulator::Key::Backspace
                                                       : UITouchSimulator::Key::Escape;
        // Escape with nothing to end, close or leave does nothing, as on a desktop.
        if (!UITouchSimulator::pressKey(key) && key != UITouchSimulator::Key::Escape) {
            reason = "key " + command.text + ": " + noKeyboardInput();
            return false;
        }
        break;
    }
    case Kind::Wait:
        // Returns without settling, so the pause is the one the line asks for and the next command
        // may act while an animation is still running.
        environment.wait(command.seconds);
        return true;
    case Kind::Push:
        if (!environment.push) {
            reason = "push: this run has no server to push from";
            return false;
        }
        // The callback writes its reason into the same string, and the prefix is then put in front
        // of it.
        if (!environment.push(command.text, reason)) {
            reason = "push: " + reason;
            return false;
        }
        break;
    case Kind::Snapshot:
        // Settles before the picture instead of after it, so that the effects of a preceding wait
        // are finished when it is taken.
        environment.settle();
        if (!environment.snapshot(command.text)) {
            reason = "could not write the snapshot " + command.text;
            return false;
        }
        return true;
    }
    // Reached by the taps, drag, type, key and push once they succeed, so the next command finds
    // their effects finished. A new kind that changes the screen should leave the switch with
    // break to get here.
    environment.settle();
    return true;
}

// Written by hand, apart from the parser: a new command or another default drag time has to be
// changed here and in parseLine(), whose messages also spell out the 600 seconds of kLongestWait.
std::string ShellScript::help()
{
    return "script lines (one per line; blank lines and lines starting with # are skipped):\n"
           "  tap X Y                     tap the point X Y (points from the screen's top left)\n"
           "  tap day DAYS                tap the day DAYS after today on the booking calendar shown\n"
           "                              (0 today, 1 tomorrow), scrolled into view first\n"
           "  drag X1 Y1 X2 Y2 [SECONDS]  drag a finger from one point to another (0.3 s by default)\n"
           "  type TEXT                   type TEXT into the text field being edited (\"TEXT\" keeps end spaces)\n"
           "  key NAME                    press return, backspace or escape (escape ends editing, else\n"
           "                              closes an alert or goes back one screen)\n"
           "  wait SECONDS                let the application and the sandbox work for SECONDS\n"
           "  snapshot FILE.png           write a PNG of the screen (its folder is made when missing)\n"
           "  push TEXT                   the server sends TEXT as a message to the signed-in user's device\n"
           "  After each tap, drag, type and key the shell waits until animations end and the\n"
           "  application is quiet. A bad line stops the script with its line number (exit code 2).\n";
}

#pragma once

#include "UIGeometry.h"

#include <memory>
#include <string>

class UIView;
class UIWindow;

// The one road from a person's hand to the views, taken by the tests and by the desktop shell:
// touches go through UIWindow::sendEvent (hit-testing, gesture recognizers, the view and its
// responder chain), typing through the text input's own insertText / deleteBackward /
// marked-text calls, so that delegates may refuse. Nothing here runs the main queue: work a
// handler posts runs on the next turn of the loop (or when a test advances its manual clock).
class UITouchSimulator {
public:
    // Taps the centre of `view` in its window through hit-testing: a covered, hidden or
    // non-interactive view does not get the tap. Returns whether the touch landed on `view` (or
    // inside it).
    static bool tap(const std::shared_ptr<UIView>& view);
    // Taps a point of the window; returns the view the touch landed on.
    static std::shared_ptr<UIView> tapAt(UIWindow& window, CGPoint point);
    // A quick stroke from `from` to `to` in a few moves (no time passes).
    static void swipe(UIWindow& window, CGPoint from, CGPoint to);
    // A drag in `steps` moves over `seconds` of a manual clock (a negative time: a 60th of a
    // second per move), so a slow drag does not flick.
    static void drag(UIWindow& window, CGPoint from, CGPoint to, int steps = 10, double seconds = -1);
    // Holds a finger at `point` for `seconds` (advancing a manual clock; running the loop on the
    // real one), then lifts it.
    static void longPress(UIWindow& window, CGPoint point, double seconds);

    // One finger, step by step (the shell's mouse).
    static void touchDown(UIWindow& window, CGPoint point);
    static void touchMove(CGPoint point);
    static void touchUp(CGPoint point);
    static void touchCancel();
    static bool isTouching();

    // Typing into a text field or text view. typeText first makes it the first responder as a
    // tap would (false when it refuses, and nothing is typed), then inserts the text character
    // by character; "\n" is the return key.
    static bool typeText(const std::shared_ptr<UIView>& input, const std::string& text);
    // Pasting: the whole text is inserted at once, so the field's delegate accepts or refuses it
    // whole. Focuses the input as typeText does.
    static bool paste(const std::shared_ptr<UIView>& input, const std::string& text);
    // Composition: marked text (pinyin) shows uncommitted; commit replaces it by `chosen`, or
    // keeps it as it is when `chosen` is empty.
    static bool compose(const std::shared_ptr<UIView>& input, const std::string& markedText);
    static void commit(const std::shared_ptr<UIView>& input, const std::string& chosen = "");
    static void pressReturn(const std::shared_ptr<UIView>& input);
    static void deleteBackward(const std::shared_ptr<UIView>& input);

    // The text input that is first responder, if any.
    static std::shared_ptr<UIView> firstResponderInput();

    // The keyboard of the shell and of scripts: keys reach the first responder only when no
    // alert or presented screen covers it (a view above it that covers the window and takes
    // touches); otherwise they are dropped. False when no input took them. Escape ends editing;
    // with nothing being edited it closes the key window's alert or goes back one screen.
    enum class Key { Return, Backspace, Escape };
    static std::shared_ptr<UIView> keyboardInput();
    static bool typeOnKeyboard(const std::string& text);
    static bool pressKey(Key key);

    // The mouse wheel over `point`: moves the innermost view under it that can move that way (a
    // scroll view within its content by `delta` points, positive towards the content's end; a
    // picker's wheel by rows). Returns the view that moved.
    static std::shared_ptr<UIView> scrollWheel(UIWindow& window, CGPoint point, CGPoint delta);

    // Forgets a finger left down and the gestures it was in (between tests).
    static void reset();
};

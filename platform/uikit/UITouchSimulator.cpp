/*
 * Drives the interface as a finger and a keyboard would. Taps, swipes, drags and long presses are
 * all built from touchDown, touchMove and touchUp, which share one static finger and send their
 * events to its window through deliver. Text calls resolve a view to a text field or text view and
 * use that input's own typing methods; those that type or compose focus it first. The on-screen
 * keyboard calls choose the first responder themselves. The last tap is remembered between
 * gestures, so independent runs need reset between them.
 */
#include "UITouchSimulator.h"

#include "Clock.h"
#include "EscapeKey.h"
#include "NSLog.h"
#include "NSRunLoop.h"
#include "UIApplication.h"
#include "UIEvent.h"
#include "UIGestureDelivery.h"
#include "UIScrollView.h"
#include "UITextField.h"
#include "UITextView.h"
#include "UITouch.h"
#include "UIWindow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Seconds from the last release to the next press, and the distance between the two points, within
// which a press counts as a repeated tap. Both limits are inclusive.
constexpr double kRepeatTapInterval = 0.35;
constexpr double kRepeatTapDistance = 10;
constexpr int kSwipeSteps = 5;

// The touch is set from touchDown until touchUp or touchCancel, and the other calls read it to
// know whether a finger is down. A negative lastTapTime means no tap has been made yet. The window
// is weak, so the simulator never keeps it alive.
struct FingerState {
    std::shared_ptr<UITouch> touch;
    std::weak_ptr<UIView> window;
    double lastTapTime = -1;
    CGPoint lastTapPoint;
    long tapCount = 0;
};

FingerState& finger()
{
    static FingerState state;
    return state;
}

double now()
{
    return NSRunLoop::mainRunLoop().now();
}

std::shared_ptr<ManualClock> manualClock()
{
    // Null when the run loop uses another kind of clock; callers must then wait in real time or
    // not wait at all.
    return std::dynamic_pointer_cast<ManualClock>(NSRunLoop::mainRunLoop().clock());
}

void deliver(UITouchPhase phase)
{
    auto& f = finger();
    // Local references keep the touch and window alive while handlers run, even if one of them
    // resets the finger. The downcast relies on touchDown having stored a UIWindow. If the window
    // is gone, nothing is sent.
    auto touch = f.touch;
    auto window = std::static_pointer_cast<UIWindow>(f.window.lock());
    if (!touch || !window)
        return;
    touch->setPhase(phase);
    touch->setTimestamp(now());
    UIEvent event({touch}, touch->timestamp());
    window->sendEvent(event);
}

// The characters of a UTF-8 text, one code point each.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> result;
    size_t i = 0;
    while (i < text.size()) {
        // The lead byte gives the length: "é" is C3 A9, and C3 yields 2. A stray continuation byte
        // is taken alone, and substr shortens a sequence cut off at the end of the text.
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
}

// At most one pointer is set. Test the object before calling responder or insert, as both assume
// that one is. The pointers own nothing, so the caller must hold the view.
struct TextInput {
    UITextField* field = nullptr;
    UITextView* textView = nullptr;
    explicit operator bool() const { return field || textView; }
    UIResponder* responder() const
    {
        return field ? static_cast<UIResponder*>(field) : static_cast<UIResponder*>(textView);
    }
    void insert(const std::string& text) const
    {
        if (field)
            field->insertText(text);
        else
            textView->insertText(text);
    }
};

TextInput inputOf(const std::shared_ptr<UIView>& view)
{
    TextInput input;
    input.field = dynamic_cast<UITextField*>(view.get());
    if (!input.field)
        input.textView = dynamic_cast<UITextView*>(view.get());
    return input;
}

// Whether a view above `view`'s branch of the window covers the whole window and takes touches
// (an alert, a presented screen): what it covers does not get the keyboard either.
bool coveredInWindow(const UIView& view)
{
    // Climbs to the direct child of the window: for a field in a panel in a screen, that is the
    // screen. The window itself, or a view without a parent, has no branch and counts as
    // uncovered.
    const UIView* branch = &view;
    while (branch->superview() && branch->superview()->superview())
        branch = branch->superview();
    const UIView* window = branch->superview();
    if (!window)
        return false;
    const auto& layers = window->subviews();
    auto it = std::find_if(layers.begin(), layers.end(), [&](const auto& v) { return v.get() == branch; });
    // Later subviews lie in front, so only those after the branch can cover it. They are direct
    // children of the window, so their frames compare directly with its bounds.
    for (++it; it < layers.end(); ++it) {
        const UIView& above = **it;
        if (above.isHidden() || above.alpha() < 0.01 || !above.isUserInteractionEnabled())
            continue;
        if (CGRectContainsRect(above.frame(), window->bounds()))
            return true;
    }
    return false;
}

bool focus(const TextInput& input)
{
    UIResponder* responder = input.responder();
    // An input that already has focus is left alone, so its delegate is not asked again. A refusal
    // to begin editing makes the caller fail before any text goes in.
    return responder->isFirstResponder() || responder->becomeFirstResponder();
}

} // namespace

bool UITouchSimulator::tap(const std::shared_ptr<UIView>& view)
{
    if (!view)
        return false;
    UIWindow* window = view->window();
    if (!window) {
        NSLog(std::string("tap: the ") + view->typeName() + " is not in a window");
        return false;
    }
    // Pending layout must run first, or the centre would be computed from old frames.
    window->layoutIfNeeded();
    const CGRect b = view->bounds();
    const CGPoint centre = view->convertPointToView(CGPointMake(CGRectGetMidX(b), CGRectGetMidY(b)), window);
    auto hit = tapAt(*window, centre);
    // True only if the touch landed in this view's subtree. When something else is in front, the
    // tap still goes to that view, but the answer is false.
    return hit && hit->isDescendantOfView(view.get());
}

std::shared_ptr<UIView> UITouchSimulator::tapAt(UIWindow& window, CGPoint point)
{
    touchDown(window, point);
    // Taken before touchUp, which clears the finger and with it the touch that knows the hit view.
    auto touch = finger().touch;
    auto hit = touch ? touch->view() : nullptr;
    touchUp(point);
    return hit;
}

void UITouchSimulator::swipe(UIWindow& window, CGPoint from, CGPoint to)
{
    touchDown(window, from);
    for (int i = 1; i <= kSwipeSteps; ++i) {
        // From x 0 to 100 the five moves land on 20, 40, 60, 80 and 100. No time is added between
        // them, unlike in drag.
        const double t = static_cast<double>(i) / kSwipeSteps;
        touchMove(CGPointMake(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    }
    touchUp(to);
}

void UITouchSimulator::drag(UIWindow& window, CGPoint from, CGPoint to, int steps, double seconds)
{
    steps = std::max(1, steps);
    // Negative seconds mean one sixtieth per move; otherwise 0.5 seconds over 10 steps gives 0.05
    // each. Only a manual clock is advanced, before each move so that its timestamp shows the time
    // passed; with another clock the moves follow without waiting.
    const double perMove = seconds < 0 ? 1.0 / 60.0 : seconds / steps;
    touchDown(window, from);
    for (int i = 1; i <= steps; ++i) {
        if (auto clock = manualClock(); clock && perMove > 0)
            clock->advance(perMove);
        const double t = static_cast<double>(i) / steps;
        touchMove(CGPointMake(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    }
    touchUp(to);
}

void UITouchSimulator::longPress(UIWindow& window, CGPoint point, double seconds)
{
    touchDown(window, point);
    if (auto clock = manualClock()) {
        clock->advance(seconds);
    } else {
        const double end = now() + seconds;
        // Real time has to pass here, with the run loop turning so that its timers can fire. The
        // extra second is an upper limit on the wait.
        NSRunLoop::mainRunLoop().runUntil([end] { return now() >= end; }, seconds + 1);
    }
    touchUp(point);
}

void UITouchSimulator::touchDown(UIWindow& window, CGPoint point)
{
    auto& f = finger();
    // There is only one finger, so a touch still down is cancelled first and its receivers hear an
    // end before the new one begins.
    if (f.touch)
        touchCancel();
    const double time = now();
    // After a release at 1.00, a press at 1.30 that is 6 across and 8 down lies exactly 10 away
    // and raises the count to 2. At 1.40 the count would go back to 1.
    const bool repeat = f.lastTapTime >= 0 && time - f.lastTapTime <= kRepeatTapInterval &&
                        std::hypot(point.x - f.lastTapPoint.x, point.y - f.lastTapPoint.y) <= kRepeatTapDistance;
    f.tapCount = repeat ? f.tapCount + 1 : 1;
    auto windowView = window.sharedView();
    f.window = windowView;
    f.touch = UITouch::create(windowView, point, time);
    f.touch->setTapCount(f.tapCount);
    deliver(UITouchPhase::Began);
}

void UITouchSimulator::touchMove(CGPoint point)
{
    auto& f = finger();
    if (!f.touch)
        return;
    f.touch->moveTo(point);
    deliver(UITouchPhase::Moved);
}

void UITouchSimulator::touchUp(CGPoint point)
{
    auto& f = finger();
    if (!f.touch)
        return;
    // A release at a new place sends a move first, so receivers see the finger travel there before
    // it ends.
    if (point != f.touch->locationInWindow())
        touchMove(point);
    deliver(UITouchPhase::Ended);
    // Recorded after any release, swipes included. The touch is cleared only after Ended is
    // delivered, so isTouching is still true while its handlers run.
    f.lastTapTime = now();
    f.lastTapPoint = point;
    f.touch.reset();
}

void UITouchSimulator::touchCancel()
{
    auto& f = finger();
    if (!f.touch)
        return;
    // Unlike touchUp, this leaves the last tap's time and place as they were.
    deliver(UITouchPhase::Cancelled);
    f.touch.reset();
}

bool UITouchSimulator::isTouching()
{
    return finger().touch != nullptr;
}

bool UITouchSimulator::typeText(const std::shared_ptr<UIView>& view, const std::string& text)
{
    TextInput input = inputOf(view);
    if (!input || !focus(input))
        return false;
    // One insert per code point, so the input handles each as a separate keystroke; an emoji made
    // of several code points arrives in pieces. The result reports focus, not whether every
    // character was accepted.
    for (const auto& character : characters(text))
        input.insert(character);
    return true;
}

bool UITouchSimulator::paste(const std::shared_ptr<UIView>& view, const std::string& text)
{
    TextInput input = inputOf(view);
    if (!input || !focus(input))
        return false;
    // The whole text goes in as one insert, so it is handled as a single change, unlike in
    // typeText.
    input.insert(text);
    return true;
}

bool UITouchSimulator::compose(const std::shared_ptr<UIView>& view, const std::string& markedText)
{
    TextInput input = inputOf(view);
    if (!input || !focus(input))
        return false;
    if (input.field)
        input.field->setMarkedText(markedText);
    else
        input.textView->setMarkedText(markedText);
    return true;
}

void UITouchSimulator::commit(const std::shared_ptr<UIView>& view, const std::string& chosen)
{
    TextInput input = inputOf(view);
    if (!input)
        return;
    // A chosen text is inserted like typed text; an empty one ends the composition with
    // unmarkText. Focus is not requested here, as compose has already done so.
    if (!chosen.empty())
        input.insert(chosen);
    else if (input.field)
        input.field->unmarkText();
    else
        input.textView->unmarkText();
}

void UITouchSimulator::pressReturn(const std::shared_ptr<UIView>& view)
{
    TextInput input = inputOf(view);
    // A field has its own return handling, while in a text view the key is simply a typed line
    // break.
    if (input.field)
        input.field->returnKeyPressed();
    else if (input.textView)
        input.textView->insertText("\n");
}

void UITouchSimulator::deleteBackward(const std::shared_ptr<UIView>& view)
{
    TextInput input = inputOf(view);
    if (input.field)
        input.field->deleteBackward();
    else if (input.textView)
        input.textView->deleteBackward();
}

std::shared_ptr<UIView> UITouchSimulator::firstResponderInput()
{
    auto responder = UIResponder::currentFirstResponder();
    auto view = std::dynamic_pointer_cast<UIView>(responder);
    // With no responder, or one that is not a view, the cast gives null, and inputOf turns that
    // into an empty input.
    return inputOf(view) ? view : nullptr;
}

std::shared_ptr<UIView> UITouchSimulator::keyboardInput()
{
    auto input = firstResponderInput();
    // The first responder gets keys only while it is in a window and nothing in front covers that
    // whole window.
    return input && input->window() && !coveredInWindow(*input) ? input : nullptr;
}

bool UITouchSimulator::typeOnKeyboard(const std::string& text)
{
    auto input = keyboardInput();
    return input && typeText(input, text);
}

bool UITouchSimulator::pressKey(Key key)
{
    auto input = keyboardInput();
    // Without an input to type in, Escape goes to the key window instead, while Return and
    // Backspace report false.
    if (!input && key == Key::Escape) {
        auto window = UIApplication::sharedApplication().keyWindow();
        return window && EscapeKey::press(*window);
    }
    if (!input)
        return false;
    switch (key) {
    case Key::Return:
        pressReturn(input);
        break;
    case Key::Backspace:
        deleteBackward(input);
        break;
    case Key::Escape:
        // The keyboard goes down, as when the screen ends editing.
        input->resignFirstResponder();
        break;
    }
    return true;
}

std::shared_ptr<UIView> UITouchSimulator::scrollWheel(UIWindow& window, CGPoint point, CGPoint delta)
{
    window.layoutIfNeeded();
    // Starts at the deepest view under the point and climbs. The first view that scrolls takes the
    // whole delta, so an inner list at its end lets the outer one move. Null means nothing moved.
    for (auto view = window.hitTest(point, nullptr); view;
         view = view->superview() ? view->superview()->sharedView() : nullptr) {
        // At its end that way (or not movable by the wheel): the one around it may move.
        if (view->scrollByWheel(view->convertPointFromView(point, &window), delta))
            return view;
    }
    return nullptr;
}

void UITouchSimulator::reset()
{
    UIGestureDelivery::reset();
    // Drops a touch in progress without sending Cancelled, and forgets the last tap so that the
    // next press counts as a first one.
    finger() = FingerState{};
}

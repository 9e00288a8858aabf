#pragma once

class UIGestureRecognizer;
class UITouch;

// What a gesture recognizer asks its delegate; every operation is optional. A screen refuses
// touches on a text field or a link in shouldReceiveTouch so that they reach the control.
class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;
    // Asked when the recognizer is about to leave the possible state; false makes it fail.
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer)
    {
        (void)recognizer;
        return true;
    }
    // Asked once for each new touch, before the recognizer sees it; false keeps the touch from it.
    virtual bool shouldReceiveTouch(UIGestureRecognizer* recognizer, UITouch* touch)
    {
        (void)recognizer;
        (void)touch;
        return true;
    }
    // Whether the recognizer may recognize while `other` recognizes too (either side may allow it).
    virtual bool shouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer* recognizer,
                                                                    UIGestureRecognizer* other)
    {
        (void)recognizer;
        (void)other;
        return false;
    }
};

#pragma once

#include "UIEvent.h"
#include "UIView.h"

#include <memory>

// Delivers one finger the way the touch path does: hit-test in the root, then begin, optionally
// move, and end on the hit view. Returns the view that was hit.
inline std::shared_ptr<UIView> touchInRoot(UIView& root, CGPoint begin, CGPoint end)
{
    root.layoutIfNeeded();
    auto hit = root.hitTest(begin, nullptr);
    if (!hit)
        return nullptr;
    auto touch = UITouch::create(root.sharedView(), begin, 0);
    touch->setView(hit);
    UIEvent event({touch}, 0);
    hit->touchesBegan({touch}, &event);
    if (end != begin) {
        touch->moveTo(end);
        touch->setPhase(UITouchPhase::Moved);
        hit->touchesMoved({touch}, &event);
    }
    touch->setPhase(UITouchPhase::Ended);
    hit->touchesEnded({touch}, &event);
    return hit;
}

inline std::shared_ptr<UIView> tapInRoot(UIView& root, CGPoint point)
{
    return touchInRoot(root, point, point);
}

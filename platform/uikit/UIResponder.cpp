/*
 * Tracks the one responder that takes typing and passes unhandled touches along the responder
 * chain. Taking over means asking the current holder to resign and then overwriting a shared slot.
 * A scoped object raises a counter while it lives, and a resignation cannot be refused while that
 * counter is above zero.
 */
#include "UIResponder.h"

namespace {
// The main thread's first responder. Held weakly: a responder that goes away stops being it.
std::weak_ptr<UIResponder>& firstResponderSlot()
{
    static std::weak_ptr<UIResponder> slot;
    return slot;
}
} // namespace

std::shared_ptr<UIResponder> UIResponder::currentFirstResponder()
{
    return firstResponderSlot().lock();
}

bool UIResponder::isFirstResponder() const
{
    auto current = firstResponderSlot().lock();
    return current && current.get() == this;
}

bool UIResponder::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (auto current = currentFirstResponder()) {
        if (!current->resignFirstResponder())
            return false;
    }
    // Written after the old holder has resigned, since its resignation empties the slot.
    firstResponderSlot() = weak_from_this();
    return true;
}

bool UIResponder::resignFirstResponder()
{
    // A responder that may resign but is not the first one gets true, and the slot stays as it is.
    if (!canResignFirstResponder() && !isForcingResign())
        return false;
    if (isFirstResponder())
        firstResponderSlot().reset();
    return true;
}

namespace {
// A depth rather than a flag, so nested scopes keep forcing until the outermost one ends.
int g_forcedResignDepth = 0;
}

UIResponder::ForcedResign::ForcedResign()
{
    ++g_forcedResignDepth;
}
UIResponder::ForcedResign::~ForcedResign()
{
    --g_forcedResignDepth;
}
bool UIResponder::isForcingResign()
{
    return g_forcedResignDepth > 0;
}

void UIResponder::dropFirstResponder(UIResponder& responder)
{
    if (responder.isFirstResponder())
        firstResponderSlot().reset();
}

void UIResponder::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    if (auto next = nextResponder())
        next->touchesBegan(touches, event);
}

void UIResponder::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    if (auto next = nextResponder())
        next->touchesMoved(touches, event);
}

void UIResponder::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (auto next = nextResponder())
        next->touchesEnded(touches, event);
}

void UIResponder::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    if (auto next = nextResponder())
        next->touchesCancelled(touches, event);
}

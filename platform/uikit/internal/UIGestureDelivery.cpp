/*
 * Keeps one process-wide record of the running touch sequence and uses it to feed recognizers and
 * settle which of them wins. A began touch gets an entry and gathers participants from its view
 * chain; later phases go through deliverTrackedTouches, and a recognizer that wants to start comes
 * back through mayBegin and didBegin. A touch must begin here before noteViewBegan can find it,
 * and touchesFinished belongs after the ended or cancelled delivery, because it may clear what
 * that delivery reads. Nothing is locked, so calls must not overlap between threads.
 */
#include "UIGestureDelivery.h"

#include "UIEvent.h"
#include "UIGestureRecognizer.h"
#include "UIScreenEdgePanGestureRecognizer.h"
#include "UIScrollView.h"
#include "UIView.h"

#include <algorithm>

namespace {

struct TouchEntry {
    std::shared_ptr<UITouch> touch;
    bool viewBegan = false;     // the view got touchesBegan
    bool takenFromView = false; // a recognizer took the touch away from the view
    // A finished entry stays in the list until the last touch of the sequence finishes, so lifting
    // one of two fingers does not end the sequence.
    bool finished = false;
};

struct DeliveryState {
    std::vector<TouchEntry> touches;
    // Can outlive the touches: a recognizer waiting for more touches is carried over into the next
    // sequence.
    std::vector<std::shared_ptr<UIGestureRecognizer>> participants;
    // Not owned; set while a CurrentEvent is in scope, and null when a recognizer acts outside
    // event delivery.
    UIEvent* currentEvent = nullptr;
};

DeliveryState& deliveryState()
{
    static DeliveryState s;
    return s;
}

// The result points into the vector, so it holds until an entry is added or the list is cleared. A
// touch that was not recorded gives null.
TouchEntry* findEntry(const UITouch* touch)
{
    for (auto& entry : deliveryState().touches) {
        if (entry.touch.get() == touch)
            return &entry;
    }
    return nullptr;
}

bool sequenceActive()
{
    const auto& touches = deliveryState().touches;
    return std::any_of(touches.begin(), touches.end(), [](const TouchEntry& e) { return !e.finished; });
}

// A recognizer in one of the other states gets no more touches until it is reset.
bool isLive(UIGestureRecognizerState s)
{
    return s == UIGestureRecognizerState::Possible || s == UIGestureRecognizerState::Began ||
           s == UIGestureRecognizerState::Changed;
}

bool tracks(const UITouchSet& tracked, const UITouch* touch)
{
    return std::any_of(tracked.begin(), tracked.end(), [&](const auto& t) { return t.get() == touch; });
}

// Keeps the event alive in the state while recognizers run (a take-over sends it to views).
struct CurrentEvent {
    // Remembers the outer event, so a delivery nested in another one puts it back when it returns.
    explicit CurrentEvent(UIEvent& event) : previous(deliveryState().currentEvent)
    {
        deliveryState().currentEvent = &event;
    }
    ~CurrentEvent() { deliveryState().currentEvent = previous; }
    CurrentEvent(const CurrentEvent&) = delete;
    CurrentEvent& operator=(const CurrentEvent&) = delete;
    UIEvent* previous;
};

} // namespace

void UIGestureDelivery::touchesBegan(const UITouchSet& touches, UIEvent& event)
{
    auto& s = deliveryState();
    // The participants are left alone here, since they may hold a recognizer still waiting from
    // the last sequence.
    if (!sequenceActive())
        s.touches.clear();
    CurrentEvent current(event);
    for (const auto& touch : touches) {
        s.touches.push_back({touch});
        auto hit = touch->view();
        // The first pass only collects; no recognizer is handed a touch until all of them are
        // known. That way the first one to recognize can already fail its rivals through didBegin.
        for (UIView* view = hit.get(); view; view = view->superview()) {
            auto recognizers = view->gestureRecognizers(); // a delegate may change the list
            for (auto& recognizer : recognizers) {
                if (!recognizer->isEnabled())
                    continue;
                // Binds the recognizer to its view at the first touch. The flag stays false when
                // the view has no shared owner, so the next touch tries again.
                if (!recognizer->m_hasViewRef) {
                    recognizer->m_viewRef = view->weak_from_this();
                    recognizer->m_hasViewRef = !recognizer->m_viewRef.expired();
                }
                if (auto delegate = recognizer->delegate();
                    delegate && !delegate->shouldReceiveTouch(recognizer.get(), touch.get()))
                    continue;
                // The second pass reads this list to find which touches a recognizer accepted; a
                // refusal concerns this touch alone.
                touch->gestureRecognizers().push_back(recognizer);
                // Two fingers on the same view reach the same recognizer twice, but it must take
                // part once.
                if (std::find(s.participants.begin(), s.participants.end(), recognizer) == s.participants.end())
                    s.participants.push_back(recognizer);
            }
        }
    }
    // Iterates over a copy, because a recognizer that finishes during the call can be erased from
    // the shared list.
    auto participants = s.participants;
    for (auto& recognizer : participants) {
        if (!isLive(recognizer->state()))
            continue;
        UITouchSet mine;
        for (const auto& touch : touches) {
            const auto& list = touch->gestureRecognizers();
            if (std::any_of(list.begin(), list.end(), [&](const auto& w) { return w.lock() == recognizer; }))
                mine.push_back(touch);
        }
        if (mine.empty())
            continue;
        // The touches are added before the call, since mayBegin and didBegin read m_touches if the
        // recognizer starts from inside touchesBegan.
        recognizer->m_touches.insert(recognizer->m_touches.end(), mine.begin(), mine.end());
        recognizer->m_lastLocation = recognizer->locationInView(nullptr);
        recognizer->touchesBegan(mine, &event);
    }
}

void UIGestureDelivery::touchesMoved(const UITouchSet& touches, UIEvent& event)
{
    deliverTrackedTouches(touches, event, TrackedPhase::Moved);
}

void UIGestureDelivery::touchesEnded(const UITouchSet& touches, UIEvent& event)
{
    deliverTrackedTouches(touches, event, TrackedPhase::Ended);
}

void UIGestureDelivery::touchesCancelled(const UITouchSet& touches, UIEvent& event)
{
    deliverTrackedTouches(touches, event, TrackedPhase::Cancelled);
}

void UIGestureDelivery::deliverTrackedTouches(const UITouchSet& touches, UIEvent& event, TrackedPhase phase)
{
    CurrentEvent current(event);
    auto participants = deliveryState().participants;
    for (auto& recognizer : participants) {
        UITouchSet mine;
        for (const auto& touch : touches) {
            if (tracks(recognizer->m_touches, touch.get()))
                mine.push_back(touch);
        }
        if (mine.empty())
            continue;
        // A cancelled touch did not move: the last location stays where it was.
        if (phase != TrackedPhase::Cancelled)
            recognizer->m_lastLocation = recognizer->locationInView(nullptr);
        // A recognizer that already failed or ended is not called, yet its touches are still
        // dropped below.
        if (isLive(recognizer->state())) {
            switch (phase) {
            case TrackedPhase::Moved:
                recognizer->touchesMoved(mine, &event);
                break;
            case TrackedPhase::Ended:
                recognizer->touchesEnded(mine, &event);
                break;
            case TrackedPhase::Cancelled:
                recognizer->touchesCancelled(mine, &event);
                break;
            }
        }
        // Dropped after the call, so the handler still finds the ending touches in m_touches. With
        // two tracked fingers and one lifted, m_touches goes from 2 to 1.
        if (phase != TrackedPhase::Moved)
            std::erase_if(recognizer->m_touches, [&](const auto& t) { return tracks(mine, t.get()); });
    }
}

bool UIGestureDelivery::viewReceivesTouch(const UITouch& touch)
{
    const TouchEntry* entry = findEntry(&touch);
    // A touch without an entry counts as the view's own.
    return !entry || !entry->takenFromView;
}

void UIGestureDelivery::noteViewBegan(const UITouch& touch)
{
    if (TouchEntry* entry = findEntry(&touch))
        entry->viewBegan = true;
}

void UIGestureDelivery::touchesFinished(const UITouchSet& touches)
{
    auto& s = deliveryState();
    for (const auto& touch : touches) {
        if (TouchEntry* entry = findEntry(touch.get()))
            entry->finished = true;
    }
    if (sequenceActive())
        return;
    // The list is emptied before the loop so that waiting recognizers can be put back into it
    // while the old members are walked.
    auto participants = std::move(s.participants);
    s.participants.clear();
    s.touches.clear();
    for (auto& recognizer : participants) {
        recognizer->m_touches.clear();
        switch (recognizer->state()) {
        case UIGestureRecognizerState::Possible:
            if (recognizer->isWaitingForMoreTouches()) {
                s.participants.push_back(recognizer);
                // Skips the reset below, which keeps what the recognizer has gathered so far for
                // the next touch.
                continue;
            }
            break;
        case UIGestureRecognizerState::Began:
        case UIGestureRecognizerState::Changed:
            // Its touches are gone without the gesture ending: it is over.
            recognizer->m_state = UIGestureRecognizerState::Cancelled;
            recognizer->runActions();
            break;
        default:
            break;
        }
        recognizer->reset();
    }
}

std::vector<std::shared_ptr<UIGestureRecognizer>> UIGestureDelivery::participants()
{
    return deliveryState().participants;
}

void UIGestureDelivery::reset()
{
    auto& s = deliveryState();
    auto participants = std::move(s.participants);
    s.participants.clear();
    s.touches.clear();
    s.currentEvent = nullptr;
    for (auto& recognizer : participants) {
        recognizer->m_touches.clear();
        recognizer->reset();
    }
}

// One consenting delegate is enough, whichever side it is on. Without delegates the two exclude
// each other.
bool UIGestureDelivery::canRecognizeTogether(UIGestureRecognizer& a, UIGestureRecognizer& b)
{
    if (auto d = a.delegate(); d && d->shouldRecognizeSimultaneouslyWithGestureRecognizer(&a, &b))
        return true;
    if (auto d = b.delegate(); d && d->shouldRecognizeSimultaneouslyWithGestureRecognizer(&b, &a))
        return true;
    return false;
}

// Every check can only veto. The recognizer's own delegate and view are asked first, then the
// views between the finger and that view, then the rivals in the sequence.
bool UIGestureDelivery::mayBegin(UIGestureRecognizer& recognizer)
{
    if (!recognizer.isEnabled())
        return false;
    if (auto delegate = recognizer.delegate(); delegate && !delegate->gestureRecognizerShouldBegin(&recognizer))
        return false;
    UIView* own = recognizer.view();
    if (own && !own->gestureRecognizerShouldBegin(&recognizer))
        return false;
    for (const auto& touch : recognizer.m_touches) {
        auto hit = touch->view();
        // Stops below the recognizer's own view, so a touch that hit that view directly skips the
        // loop. Of the views passed, just the hit view is asked for its consent; the others count
        // through their own tap or scrolling.
        for (UIView* view = hit.get(); view && view != own; view = view->superview()) {
            if (view == hit.get() && !view->gestureRecognizerShouldBegin(&recognizer))
                return false;
            if (view->handlesOwnTap() && recognizer.yieldsToOwnTap())
                return false;
            // A scroll view under the finger that drags with it goes first: a swipe or pan of a
            // view around it (a tab frame's swipe to the next tab) waits; the edge pan does not.
            auto* scroll = dynamic_cast<UIScrollView*>(view);
            if (scroll && !dynamic_cast<UIScreenEdgePanGestureRecognizer*>(&recognizer) && scroll->takesDragOf(*touch))
                return false;
        }
    }
    for (auto& other : deliveryState().participants) {
        if (other.get() == &recognizer)
            continue;
        const auto s = other->state();
        // Ended counts as active because a recognizer keeps that state until the sequence resets
        // it. Of two nested tap recognizers, the first to recognize therefore blocks the second.
        const bool active = s == UIGestureRecognizerState::Began || s == UIGestureRecognizerState::Changed ||
                            s == UIGestureRecognizerState::Ended;
        if (active && !canRecognizeTogether(recognizer, *other))
            return false;
    }
    return true;
}

void UIGestureDelivery::didBegin(UIGestureRecognizer& recognizer)
{
    auto& s = deliveryState();
    // Rivals that have not started fail here, even when the winner leaves the touches with the
    // views. Those already running were weighed in mayBegin.
    auto participants = s.participants;
    for (auto& other : participants) {
        if (other.get() != &recognizer && other->state() == UIGestureRecognizerState::Possible &&
            !canRecognizeTogether(recognizer, *other))
            other->m_state = UIGestureRecognizerState::Failed;
    }
    if (!recognizer.cancelsTouchesInView())
        return;
    auto touches = recognizer.m_touches;
    for (const auto& touch : touches) {
        TouchEntry* entry = findEntry(touch.get());
        if (!entry || entry->takenFromView)
            continue;
        // Marked before the view is called, so the touch already reads as taken during that call
        // and is not cancelled twice.
        entry->takenFromView = true;
        // A view that never saw the touch begin has nothing to cancel.
        if (!entry->viewBegan)
            continue;
        if (auto view = touch->view()) {
            // Stands in when no event is being delivered, for instance when a timer made the
            // recognizer start. It lives just for this call.
            UIEvent fallback({touch}, touch->timestamp());
            view->touchesCancelled({touch}, s.currentEvent ? s.currentEvent : &fallback);
        }
    }
}

void UIGestureDelivery::didFinishOutsideSequence(UIGestureRecognizer& recognizer)
{
    auto& s = deliveryState();
    auto it = std::find_if(s.participants.begin(), s.participants.end(),
                           [&](const auto& r) { return r.get() == &recognizer; });
    // Touches are still down, so touchesFinished will do the reset; doing it now would let the
    // recognizer start again under the same fingers.
    if (it != s.participants.end() && sequenceActive())
        return; // the end of the touch sequence resets it
    if (it != s.participants.end())
        s.participants.erase(it);
    recognizer.m_touches.clear();
    recognizer.reset();
}

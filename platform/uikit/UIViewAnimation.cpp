// UIView's animations: block-based animations over the main run loop's clock.
#include "UIView.h"

#include "NSRunLoop.h"

#include <algorithm>
#include <limits>
#include <map>

namespace {

struct PendingAnimation {
    std::shared_ptr<UIViewAnimationRecord> record;
    UIView::CompletionBlock completion;
    NSRunLoop::TimerId timer = 0;
};

struct AnimationState {
    std::vector<std::shared_ptr<UIViewAnimationRecord>> stack; // blocks running now (nested)
    std::vector<bool> autoreverseRequests;
    std::vector<std::shared_ptr<UIViewAnimationRecord>> log;
    std::map<const UIViewAnimationRecord*, PendingAnimation> pending;
    int disabledDepth = 0;
    bool enabled = true;
};

AnimationState& state()
{
    static AnimationState s;
    return s;
}

void finishAnimation(const UIViewAnimationRecord* key, bool finished)
{
    auto& pending = state().pending;
    auto it = pending.find(key);
    if (it == pending.end())
        return;
    PendingAnimation entry = std::move(it->second);
    pending.erase(it);
    entry.record->finished = finished;
    entry.record->cancelled = !finished;
    if (entry.completion)
        entry.completion(finished);
}

bool recordTouches(const UIViewAnimationRecord& record, const UIView* view)
{
    return std::any_of(record.views.begin(), record.views.end(),
                       [&](const std::weak_ptr<UIView>& w) { return w.lock().get() == view; });
}

} // namespace

void UIView::noteAnimatedChange()
{
    auto& s = state();
    if (s.stack.empty())
        return;
    auto& record = s.stack.back();
    if (recordTouches(*record, this))
        return;
    auto self = std::static_pointer_cast<UIView>(weak_from_this().lock());
    if (self)
        record->views.push_back(self);
}

void UIView::animateWithDuration(double duration, AnimationBlock animations, CompletionBlock completion)
{
    animateWithDuration(duration, 0, 0, std::move(animations), std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, double springDamping, double springVelocity,
                                 unsigned options, AnimationBlock animations, CompletionBlock completion)
{
    (void)springDamping;
    (void)springVelocity;
    animateWithDuration(duration, delay, options, std::move(animations), std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, unsigned options, AnimationBlock animations,
                                 CompletionBlock completion)
{
    auto& s = state();
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    auto record = std::make_shared<UIViewAnimationRecord>();
    record->duration = std::max(0.0, duration);
    record->delay = std::max(0.0, delay);
    record->options = options;
    record->startTime = loop.now();

    s.stack.push_back(record);
    s.autoreverseRequests.push_back(false);
    if (animations)
        animations();
    const bool autoreverseRequested = s.autoreverseRequests.back();
    s.autoreverseRequests.pop_back();
    s.stack.pop_back();
    s.log.push_back(record);

    const bool reverses = (options & UIViewAnimationOptionAutoreverse) || autoreverseRequested;
    const bool repeats = options & UIViewAnimationOptionRepeat;
    double total;
    if (!areAnimationsEnabled()) {
        total = 0;
    } else if (repeats && record->repeatCount <= 0) {
        total = std::numeric_limits<double>::infinity();
    } else {
        const double cycles = record->repeatCount > 0 ? record->repeatCount : 1;
        total = record->delay + record->duration * cycles * (reverses ? 2 : 1);
    }
    record->endTime = record->startTime + total;

    s.pending[record.get()] = PendingAnimation{record, std::move(completion), 0};
    if (total <= 0) {
        finishAnimation(record.get(), true);
        return;
    }
    if (total == std::numeric_limits<double>::infinity())
        return; // runs until removeAllAnimations
    const UIViewAnimationRecord* key = record.get();
    s.pending[key].timer = loop.schedule(record->endTime, [key] { finishAnimation(key, true); });
}

void UIView::setAnimationRepeatCount(double count)
{
    auto& s = state();
    if (!s.stack.empty())
        s.stack.back()->repeatCount = count;
}

void UIView::setAnimationRepeatAutoreverses(bool autoreverses)
{
    auto& s = state();
    if (!s.autoreverseRequests.empty())
        s.autoreverseRequests.back() = autoreverses;
}

void UIView::setAnimationsEnabled(bool enabled)
{
    state().enabled = enabled;
}

bool UIView::areAnimationsEnabled()
{
    return state().enabled && state().disabledDepth == 0;
}

void UIView::performWithoutAnimation(const AnimationBlock& actions)
{
    ++state().disabledDepth;
    if (actions)
        actions();
    --state().disabledDepth;
}

void UIView::transitionFromView(const std::shared_ptr<UIView>& fromView, const std::shared_ptr<UIView>& toView,
                                double duration, unsigned options, CompletionBlock completion)
{
    animateWithDuration(
        duration, 0, options,
        [&] {
            if (!fromView || !toView)
                return;
            if (fromView->m_superview) {
                UIView* parent = fromView->m_superview;
                parent->insertSubviewAboveSubview(toView, fromView.get());
                fromView->removeFromSuperview();
            }
            toView->noteAnimatedChange();
            fromView->noteAnimatedChange();
        },
        std::move(completion));
}

void UIView::transitionWithView(const std::shared_ptr<UIView>& view, double duration, unsigned options,
                                AnimationBlock animations, CompletionBlock completion)
{
    animateWithDuration(
        duration, 0, options,
        [&] {
            if (view)
                view->noteAnimatedChange();
            if (animations)
                animations();
        },
        std::move(completion));
}

const std::vector<std::shared_ptr<UIViewAnimationRecord>>& UIView::animationLog()
{
    return state().log;
}

void UIView::clearAnimationLog()
{
    state().log.clear();
}

std::vector<std::shared_ptr<UIViewAnimationRecord>> UIView::runningAnimations() const
{
    std::vector<std::shared_ptr<UIViewAnimationRecord>> result;
    for (auto& [key, entry] : state().pending) {
        if (recordTouches(*entry.record, this))
            result.push_back(entry.record);
    }
    std::sort(result.begin(), result.end(), [](auto& a, auto& b) { return a->startTime < b->startTime; });
    return result;
}

void UIView::removeAllAnimations()
{
    auto running = runningAnimations();
    for (auto& record : running) {
        auto it = state().pending.find(record.get());
        if (it == state().pending.end())
            continue;
        if (it->second.timer)
            NSRunLoop::mainRunLoop().cancel(it->second.timer);
        finishAnimation(record.get(), false);
    }
}

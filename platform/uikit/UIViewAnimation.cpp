// UIView's animations: block-based animations over the main run loop's clock.
#include "UIView.h"

#include "NSRunLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

// Runs block-based view animations: the model takes its final values at once, and drawing adds a
// shrinking offset on top. While a block runs, each view about to change records its old values
// with the innermost block. After the block, old minus new becomes a flight, and a run loop timer
// is set for the end unless the animation is instant or endless. The presentation getters work out
// the flights' remaining share from the clock whenever they are asked, so nothing is stepped per
// frame. Timers, instant animations and removal all end in finishAnimation, and everything shares
// one static state.
struct PendingAnimation {
    std::shared_ptr<UIViewAnimationRecord> record;
    UIView::CompletionBlock completion;
    NSRunLoop::TimerId timer = 0;
};

// The animatable values of a view that are drawn in between (or a difference of them).
struct DrawnValues {
    CGPoint center;
    CGAffineTransform transform;
    double alpha = 0;
};

DrawnValues difference(const DrawnValues& a, const DrawnValues& b)
{
    DrawnValues d;
    d.center = CGPointMake(a.center.x - b.center.x, a.center.y - b.center.y);
    // The matrices are subtracted entry by entry, so adding back a share of the result blends them
    // linearly. Scaling from 1 to 2 gives an offset of -1 in `a`; with half of it left the view is
    // drawn at 2 - 0.5 = 1.5.
    d.transform = CGAffineTransform{a.transform.a - b.transform.a,   a.transform.b - b.transform.b,
                                    a.transform.c - b.transform.c,   a.transform.d - b.transform.d,
                                    a.transform.tx - b.transform.tx, a.transform.ty - b.transform.ty};
    d.alpha = a.alpha - b.alpha;
    return d;
}

// Exact comparison is enough here: a value the block left alone subtracts from itself to exactly
// 0.
bool isZero(const DrawnValues& d)
{
    const auto& t = d.transform;
    return d.center.x == 0 && d.center.y == 0 && t.a == 0 && t.b == 0 && t.c == 0 && t.d == 0 && t.tx == 0 &&
           t.ty == 0 && d.alpha == 0;
}

// A view's value before the block changed it (the first change in the block records it).
struct Capture {
    std::weak_ptr<UIView> view;
    DrawnValues before;
};

// One view moving in one animation. It is drawn additively: what the view shows is its model
// value plus `offset` (before minus after) shrinking to nothing along the curve, so a later
// change of the model (a layout) moves the drawn view with it.
struct Flight {
    // Serves only as an identity to match flights to their animation; it is not dereferenced.
    const UIViewAnimationRecord* key = nullptr;
    std::weak_ptr<UIView> view;
    const UIView* address = nullptr; // compared before `view` is locked: drawing asks for every view
    DrawnValues offset;
    // A time on the main run loop's clock, not a length.
    double start = 0; // after the delay
    double duration = 0;
    unsigned options = 0;
    bool reverses = false;
    bool endless = false;
    double passes = 1; // one-way runs before it ends: the repeats, doubled by autoreverse
};

struct AnimationState {
    // `stack`, `captures` and `autoreverseRequests` are pushed and popped together, so the last
    // element of each belongs to the innermost block.
    std::vector<std::shared_ptr<UIViewAnimationRecord>> stack; // blocks running now (nested)
    std::vector<std::vector<Capture>> captures;                // per block on the stack
    std::vector<Flight> flights;
    std::vector<bool> autoreverseRequests;
    std::vector<std::shared_ptr<UIViewAnimationRecord>> log;
    // The entry's shared pointer keeps the record alive, so the address used as its key stays
    // valid while the animation is pending.
    std::map<const UIViewAnimationRecord*, PendingAnimation> pending;
    // A counter rather than a flag, so that leaving an inner performWithoutAnimation does not
    // switch animations back on for the outer one.
    int disabledDepth = 0;
    bool enabled = true;
};

AnimationState& state()
{
    static AnimationState s;
    return s;
}

// How far along its curve an animation is at `progress` (0 to 1 of one cycle).
double eased(double progress, unsigned options)
{
    const double p = std::clamp(progress, 0.0, 1.0);
    // Only the two curve bits are looked at, as other options share the same word. At p = 0.25 the
    // curves give 0.25 for linear, 0.0625 for ease-in, 0.4375 for ease-out and 0.15625 for the
    // default.
    switch (options & (3u << 16)) {
    case UIViewAnimationOptionCurveLinear:
        return p;
    case UIViewAnimationOptionCurveEaseIn:
        return p * p;
    case UIViewAnimationOptionCurveEaseOut:
        return 1 - (1 - p) * (1 - p);
    default:
        return p * p * (3 - 2 * p);
    }
}

// The share of a flight's offset still shown at `now`: 1 before it starts, 0 at its end.
double remaining(const Flight& flight, double now)
{
    const double elapsed = now - flight.start;
    if (elapsed <= 0)
        return 1;
    // Must come before the division below. A zero-length animation with a delay holds its old
    // values until the start, then jumps to the new ones.
    if (flight.duration <= 0)
        return 0;
    const double cycles = elapsed / flight.duration;
    if (!flight.endless && cycles >= flight.passes)
        return 0;
    // The whole part of `cycles` counts finished passes and the fraction is the place within the
    // current one. With autoreverse, odd passes run backwards: at 1.25 cycles the progress is
    // 0.25, turned into 0.75, so a linear curve leaves 0.25 of the offset.
    double progress = cycles - std::floor(cycles);
    if (flight.reverses && static_cast<long>(std::floor(cycles)) % 2 == 1)
        progress = 1 - progress;
    return 1 - eased(progress, flight.options);
}

DrawnValues modelValues(const UIView& view)
{
    return {view.center(), view.transform(), view.alpha()};
}

void finishAnimation(const UIViewAnimationRecord* key, bool finished)
{
    // Without its flights a view shows its plain model values, so ending early makes it jump to
    // the final state.
    std::erase_if(state().flights, [key](const Flight& f) { return f.key == key; });
    auto& pending = state().pending;
    auto it = pending.find(key);
    if (it == pending.end())
        return;
    // The entry leaves the map before the completion runs, because the completion may start or
    // remove animations and so change the map. A second call with the same key then finds nothing
    // and returns.
    PendingAnimation entry = std::move(it->second);
    pending.erase(it);
    entry.record->finished = finished;
    entry.record->cancelled = !finished;
    if (entry.completion)
        entry.completion(finished);
}

bool recordTouches(const UIViewAnimationRecord& record, const UIView* view)
{
    // A view that has died locks to null and so cannot match a living one.
    return std::any_of(record.views.begin(), record.views.end(),
                       [&](const std::weak_ptr<UIView>& w) { return w.lock().get() == view; });
}

} // namespace

// Must be called before the model value is changed. Outside a block it does nothing, and within
// one only a view's first call counts, so several changes still animate from the value it had at
// the start.
void UIView::noteAnimatedChange()
{
    auto& s = state();
    if (s.stack.empty())
        return;
    auto& record = s.stack.back();
    if (recordTouches(*record, this))
        return;
    // The lock gives null for a view no shared pointer owns; such a view changes without
    // animating.
    auto self = std::static_pointer_cast<UIView>(weak_from_this().lock());
    if (self) {
        record->views.push_back(self);
        // Called before the change: these are the values the animation starts from.
        s.captures.back().push_back({self, modelValues(*this)});
    }
}

// Counts only views in a window. An animation still in its delay counts too, since its whole
// offset remains; passing false for `countEndless` leaves out those that repeat forever.
bool UIView::hasDrawnAnimations(bool countEndless)
{
    const double now = NSRunLoop::mainRunLoop().now();
    return std::any_of(state().flights.begin(), state().flights.end(), [&](const Flight& f) {
        auto view = f.view.lock();
        return view && view->window() && (countEndless || !f.endless) && remaining(f, now) > 0;
    });
}

bool UIView::hasDrawnAnimationsInside() const
{
    const double now = NSRunLoop::mainRunLoop().now();
    return std::any_of(state().flights.begin(), state().flights.end(), [&](const Flight& f) {
        auto view = f.view.lock();
        return view && view->isDescendantOfView(this) && remaining(f, now) > 0;
    });
}

// What the view shows now: its model values plus what its running animations still add.
static DrawnValues drawnValues(const UIView& view)
{
    DrawnValues values = modelValues(view);
    const auto& flights = state().flights;
    if (flights.empty())
        return values;
    const double now = NSRunLoop::mainRunLoop().now();
    for (const Flight& f : flights) {
        // The cheap address test rejects most flights. The lock then guards against a new view
        // allocated at the address of one that has died.
        if (f.address != &view || f.view.lock().get() != &view)
            continue;
        const double share = remaining(f, now);
        values.center.x += f.offset.center.x * share;
        values.center.y += f.offset.center.y * share;
        values.transform.a += f.offset.transform.a * share;
        values.transform.b += f.offset.transform.b * share;
        values.transform.c += f.offset.transform.c * share;
        values.transform.d += f.offset.transform.d * share;
        values.transform.tx += f.offset.transform.tx * share;
        values.transform.ty += f.offset.transform.ty * share;
        values.alpha += f.offset.alpha * share;
    }
    // Overlapping flights can add up to more than the range. If a slow fade from 0 to 1 is still
    // running when a quick fade back to 0 has ended, the model is 0 and the slow flight still adds
    // a negative share.
    values.alpha = std::clamp(values.alpha, 0.0, 1.0);
    return values;
}

double UIView::presentationAlpha() const
{
    return drawnValues(*this).alpha;
}

CGPoint UIView::presentationCenter() const
{
    return drawnValues(*this).center;
}

CGAffineTransform UIView::presentationTransformToSuperview() const
{
    // Points go from bounds coordinates to the superview's: the bounds centre moves to the origin,
    // the transform acts around it, then it moves to the drawn centre. With bounds of 100 by 40 at
    // the origin, no transform and centre (200, 100), the corner (0, 0) lands on (150, 80).
    const DrawnValues values = drawnValues(*this);
    const CGPoint boundsCenter =
        CGPointMake(m_bounds.origin.x + m_bounds.size.width / 2, m_bounds.origin.y + m_bounds.size.height / 2);
    CGAffineTransform t = CGAffineTransformMakeTranslation(-boundsCenter.x, -boundsCenter.y);
    if (!CGAffineTransformIsIdentity(values.transform))
        t = CGAffineTransformConcat(t, values.transform);
    return CGAffineTransformConcat(t, CGAffineTransformMakeTranslation(values.center.x, values.center.y));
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
    s.captures.emplace_back();
    s.autoreverseRequests.push_back(false);
    // Runs before this method returns, so blocks may capture the caller's locals by reference.
    if (animations)
        animations();
    const bool autoreverseRequested = s.autoreverseRequests.back();
    s.autoreverseRequests.pop_back();
    std::vector<Capture> captures = std::move(s.captures.back());
    s.captures.pop_back();
    s.stack.pop_back();
    // Logged before it ends; the finished and cancelled flags are filled in later through the
    // shared record.
    s.log.push_back(record);

    const bool reverses = (options & UIViewAnimationOptionAutoreverse) || autoreverseRequested;
    const bool repeats = options & UIViewAnimationOptionRepeat;
    double total;
    // Checked after the block has run, so a switch made inside the block applies to this animation
    // as well.
    if (!areAnimationsEnabled()) {
        total = 0;
    } else if (repeats && record->repeatCount <= 0) {
        total = std::numeric_limits<double>::infinity();
    } else {
        const double cycles = record->repeatCount > 0 ? record->repeatCount : 1;
        // The delay is counted once, not per repeat. A delay of 0.2, a duration of 0.5, three
        // repeats and autoreverse give 0.2 + 0.5 * 3 * 2 = 3.2 seconds, in six passes.
        total = record->delay + record->duration * cycles * (reverses ? 2 : 1);
    }
    record->endTime = record->startTime + total;

    // Registered even when nothing will be drawn, because finishAnimation finds the completion
    // here. For a zero total the completion runs before this method returns.
    s.pending[record.get()] = PendingAnimation{record, std::move(completion), 0};
    if (total <= 0) {
        finishAnimation(record.get(), true);
        return;
    }
    for (const Capture& capture : captures) {
        auto view = capture.view.lock();
        if (!view)
            continue;
        Flight flight;
        flight.key = record.get();
        flight.view = view;
        flight.address = view.get();
        // The block has already set the final values. For a fade from 0 to 1 the offset is -1, so
        // with a quarter of it left the alpha drawn is 1 - 0.25 = 0.75.
        flight.offset = difference(capture.before, modelValues(*view));
        flight.start = record->startTime + record->delay;
        flight.duration = record->duration;
        flight.options = options;
        flight.reverses = reverses;
        flight.endless = total == std::numeric_limits<double>::infinity();
        flight.passes = (record->repeatCount > 0 ? record->repeatCount : 1) * (reverses ? 2 : 1);
        if (!isZero(flight.offset))
            s.flights.push_back(flight);
    }
    if (total == std::numeric_limits<double>::infinity())
        return; // runs until removeAllAnimations
    const UIViewAnimationRecord* key = record.get();
    s.pending[key].timer = loop.schedule(record->endTime, [key] { finishAnimation(key, true); });
}

// Has an effect only inside an animation block, since the count is read once the block returns. A
// positive count repeats even without the repeat option, and makes an animation with that option
// finite.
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
                // The new view goes in while the old one is still a subview, because its place is
                // given relative to the old one.
                parent->insertSubviewAboveSubview(toView, fromView.get());
                fromView->removeFromSuperview();
            }
            // Ties both views to the record, so removeAllAnimations on either one finds the
            // transition even when no offset is drawn.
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
            // Noted ahead of the caller's block so that the recorded values are those from before
            // its changes.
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

// Pending completions are dropped without being called, unlike in removeAllAnimations.
void UIView::resetAnimations()
{
    auto& s = state();
    s.log.clear();
    s.pending.clear();
    s.flights.clear();
    s.enabled = true;
    s.disabledDepth = 0;
}

std::vector<std::shared_ptr<UIViewAnimationRecord>> UIView::runningAnimations() const
{
    std::vector<std::shared_ptr<UIViewAnimationRecord>> result;
    for (auto& [key, entry] : state().pending) {
        if (recordTouches(*entry.record, this))
            result.push_back(entry.record);
    }
    // The map is ordered by record address, which says nothing about time, so the oldest is put
    // first here.
    std::sort(result.begin(), result.end(), [](auto& a, auto& b) { return a->startTime < b->startTime; });
    return result;
}

// Ends whole animations, not just this view's part: if one block moved two views, removing from
// one stops both, and the completion gets false.
void UIView::removeAllAnimations()
{
    auto running = runningAnimations();
    for (auto& record : running) {
        // Looked up again each time, since a completion called earlier in this loop may already
        // have ended this record.
        auto it = state().pending.find(record.get());
        if (it == state().pending.end())
            continue;
        // An endless animation has no timer and keeps 0 here.
        if (it->second.timer)
            NSRunLoop::mainRunLoop().cancel(it->second.timer);
        finishAnimation(record.get(), false);
    }
}

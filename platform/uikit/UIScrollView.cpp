/*
 * Scrolls content by moving the origin of the view's own bounds, so an offset change passes
 * through setBounds to offsetChanged, which tells the delegate, the observers and the indicators.
 * A touch stays undecided until it has moved ten points; then it drags this view, is claimed
 * through shouldBeginDragging, or is passed to the next responder. Drags that begin on subviews
 * arrive through the pan recognizer instead and share beginDragging, dragBy and endDragging. When
 * a drag ends, endDragging picks a resting offset and a run loop timer eases the content there.
 */
#include "UIScrollView.h"

#include "NSRunLoop.h"
#include "NSTimer.h"
#include "UIEvent.h"
#include "UIPanGestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// How far a finger moves before a touch counts as a drag rather than a tap.
constexpr double kTouchSlop = 10;
// Past the edges a dragged content follows the finger at this rate.
constexpr double kRubberBandFactor = 0.5;
// Finger speeds (points per second) below this end a drag without momentum.
constexpr double kFlickVelocity = 250;
constexpr double kAnimationDuration = 0.3;
constexpr double kFrameInterval = 1.0 / 60.0;

// While a scroll view hands a drag on to the scroll view around it: where the finger first came
// down, so that the outer one moves by the whole drag.
std::optional<CGPoint> g_forwardedTouchStart;

double clampValue(double v, double lo, double hi)
{
    return std::max(lo, std::min(v, hi));
}

// Values inside the range pass unchanged. With a range of 0 to 400, -40 becomes -20 and 460
// becomes 430.
double rubberBand(double v, double lo, double hi)
{
    if (v < lo)
        return lo - (lo - v) * kRubberBandFactor;
    if (v > hi)
        return hi + (v - hi) * kRubberBandFactor;
    return v;
}

} // namespace

std::shared_ptr<UIScrollView> UIScrollView::create(CGRect frame)
{
    return std::make_shared<UIScrollView>(frame);
}

UIScrollView::UIScrollView(CGRect frame) : UIView(frame)
{
    setClipsToBounds(true);
    m_pan = UIPanGestureRecognizer::create([](UIGestureRecognizer* recognizer) {
        if (auto* scroll = dynamic_cast<UIScrollView*>(recognizer->view()))
            scroll->handlePan(static_cast<UIPanGestureRecognizer&>(*recognizer));
    });
    addGestureRecognizer(m_pan);
}

UIScrollView::~UIScrollView()
{
    if (m_timer)
        m_timer->invalidate();
}

void UIScrollView::setContentSize(CGSize size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    setNeedsLayout();
    notifyObservers("contentSize");
}

// Leaves a running animation in place, whose next step writes its own offset over this one; the
// overload with animated false stops it first. Neither overload clamps the offset.
void UIScrollView::setContentOffset(CGPoint offset)
{
    applyContentOffset(offset);
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated)
{
    if (!animated) {
        stopScrolling();
        applyContentOffset(offset);
        return;
    }
    startAnimation(offset, kAnimationDuration, AnimationKind::Programmatic);
}

void UIScrollView::setContentInset(UIEdgeInsets inset)
{
    if (inset == m_contentInset)
        return;
    m_contentInset = inset;
    // Coasting or bouncing back ends within the new range.
    if (m_animation.active && m_animation.kind == AnimationKind::Deceleration)
        m_animation.to = clampedOffset(m_animation.to);
    setNeedsLayout();
    notifyObservers("contentInset");
}

// Moves the least distance that brings the rectangle into view, each axis on its own, and does
// nothing when the clamped result equals the current offset.
void UIScrollView::scrollRectToVisible(CGRect rect, bool animated)
{
    const CGRect visible = bounds();
    CGPoint offset = visible.origin;
    // Showing 100 points from origin 0, a span at 150 of length 30 gives min(150, 80) = 80, so its
    // end touches the far edge. A span of length 130 gives min(150, 180) = 150, so one too long to
    // fit shows its start.
    auto axis = [](double& origin, double extent, double lo, double length) {
        if (lo < origin)
            origin = lo;
        else if (lo + length > origin + extent)
            origin = std::min(lo, lo + length - extent);
    };
    axis(offset.x, visible.size.width, rect.origin.x, rect.size.width);
    axis(offset.y, visible.size.height, rect.origin.y, rect.size.height);
    const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    offset = {clampValue(offset.x, lo.x, hi.x), clampValue(offset.y, lo.y, hi.y)};
    if (offset != contentOffset())
        setContentOffset(offset, animated);
}

CGPoint UIScrollView::minimumContentOffset() const
{
    return {-m_contentInset.left, -m_contentInset.top};
}

CGPoint UIScrollView::maximumContentOffset() const
{
    const CGPoint lo = minimumContentOffset();
    const CGSize size = bounds().size;
    // Content 1000 high with a bottom inset of 50 in a view 600 high ends at 450. Content shorter
    // than the view would give a maximum below the minimum; max then makes both equal, so it rests
    // at the start.
    return {std::max(lo.x, m_contentSize.width + m_contentInset.right - size.width),
            std::max(lo.y, m_contentSize.height + m_contentInset.bottom - size.height)};
}

void UIScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    m_showsVerticalIndicator = shows;
    updateIndicators();
}

void UIScrollView::setShowsHorizontalScrollIndicator(bool shows)
{
    m_showsHorizontalIndicator = shows;
    updateIndicators();
}

void UIScrollView::setIndicatorStyle(UIScrollViewIndicatorStyle style)
{
    m_indicatorStyle = style;
    for (const auto& bar : {m_verticalIndicator, m_horizontalIndicator}) {
        if (bar)
            bar->setBackgroundColor(style == UIScrollViewIndicatorStyle::White ? UIColor::colorWithWhite(1, 0.6)
                                                                               : UIColor::colorWithWhite(0, 0.35));
    }
}

// Bars are kept after removal for reuse, so a stored bar counts as showing only while this view is
// its parent.
std::shared_ptr<UIView> UIScrollView::verticalScrollIndicator() const
{
    return m_verticalIndicator && m_verticalIndicator->superview() == this ? m_verticalIndicator : nullptr;
}

std::shared_ptr<UIView> UIScrollView::horizontalScrollIndicator() const
{
    return m_horizontalIndicator && m_horizontalIndicator->superview() == this ? m_horizontalIndicator : nullptr;
}

// Shows bars only while the content is dragged or animated, and only along axes where the content
// is larger than the view. Bars are subviews and would scroll with the content, so their frames
// include the bounds origin and must be set again after an offset change.
void UIScrollView::updateIndicators()
{
    const bool moving = m_dragging || m_decelerating || m_animation.active;
    const CGRect b = bounds();
    const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    constexpr double kThickness = 2.5, kInset = 3, kShortest = 36;
    auto place = [&](std::shared_ptr<UIView>& bar, bool wanted, bool vertical) {
        if (!wanted) {
            if (bar && bar->superview() == this)
                bar->removeFromSuperview();
            return;
        }
        if (!bar) {
            bar = UIView::create();
            bar->setUserInteractionEnabled(false);
            bar->layer()->setCornerRadius(kThickness / 2);
            bar->setBackgroundColor(m_indicatorStyle == UIScrollViewIndicatorStyle::White
                                        ? UIColor::colorWithWhite(1, 0.6)
                                        : UIColor::colorWithWhite(0, 0.35));
        }
        const double extent = vertical ? b.size.height : b.size.width;
        const double content = vertical ? m_contentSize.height : m_contentSize.width;
        const double range = vertical ? hi.y - lo.y : hi.x - lo.x;
        const double offset = vertical ? b.origin.y - lo.y : b.origin.x - lo.x;
        const double track = extent - 2 * kInset;
        // A view 600 high gives a track of 594; content 1200 high makes the bar 594 * 600 / 1200 =
        // 297 long. Very long content stops shrinking it at 36 points, or at the track length if
        // that is shorter.
        const double length = std::clamp(track * extent / std::max(content, 1.0), std::min(kShortest, track), track);
        // Halfway through the range that bar sits at 0.5 * (594 - 297) = 148.5. The clamp keeps it
        // in the track while the content is pulled past an edge.
        const double position = range > 0 ? std::clamp(offset / range, 0.0, 1.0) * (track - length) : 0;
        if (vertical)
            bar->setFrame(CGRectMake(b.origin.x + b.size.width - kThickness - kInset - m_scrollIndicatorInsets.right,
                                     b.origin.y + kInset + position, kThickness, length));
        else
            bar->setFrame(CGRectMake(b.origin.x + kInset + position,
                                     b.origin.y + b.size.height - kThickness - kInset - m_scrollIndicatorInsets.bottom,
                                     length, kThickness));
        if (bar->superview() != this)
            addSubview(bar);
        else
            bringSubviewToFront(bar.get());
    };
    place(m_verticalIndicator, moving && m_showsVerticalIndicator && m_contentSize.height > b.size.height, true);
    place(m_horizontalIndicator, moving && m_showsHorizontalIndicator && m_contentSize.width > b.size.width, false);
}

UIScrollView::ObservationToken UIScrollView::addObserverForKeyPath(const std::string& keyPath, Observer observer)
{
    const ObservationToken token = m_nextToken++;
    m_observers.push_back({token, keyPath, std::move(observer)});
    return token;
}

void UIScrollView::removeObserver(ObservationToken token)
{
    std::erase_if(m_observers, [&](const ObserverEntry& e) { return e.token == token; });
}

void UIScrollView::notifyObservers(const std::string& keyPath)
{
    // Observers may add or remove observers; run the ones present now that are still registered.
    std::vector<ObservationToken> tokens;
    for (const auto& entry : m_observers) {
        if (entry.keyPath == keyPath)
            tokens.push_back(entry.token);
    }
    // Tokens are looked up afresh each time, since a callback may have changed the vector and left
    // iterators into it invalid.
    for (ObservationToken token : tokens) {
        auto it = std::find_if(m_observers.begin(), m_observers.end(),
                               [&](const ObserverEntry& e) { return e.token == token; });
        if (it == m_observers.end())
            continue;
        // Copied before the call, because an observer that removes itself would otherwise destroy
        // the function while it runs.
        Observer observer = it->observer;
        observer(*this);
    }
}

void UIScrollView::setBounds(CGRect newBounds)
{
    const CGPoint oldOrigin = bounds().origin;
    UIView::setBounds(newBounds);
    if (bounds().origin != oldOrigin)
        offsetChanged();
}

void UIScrollView::applyContentOffset(CGPoint offset)
{
    CGRect b = bounds();
    b.origin = offset;
    setBounds(b);
}

void UIScrollView::offsetChanged()
{
    // The delegate or an observer may release the last reference to this view; the local pointer
    // keeps it alive for the calls below. Using weak_from_this gives null instead of throwing when
    // no shared pointer owns the view yet.
    auto keepAlive = weak_from_this().lock();
    setNeedsLayout();
    if (auto d = delegate())
        d->scrollViewDidScroll(this);
    notifyObservers("contentOffset");
    contentOffsetDidChange();
    updateIndicators();
}

// Insets count as room: content 300 wide with insets of 20 on each side scrolls in a view 320
// wide, as 340 > 320.
bool UIScrollView::canScrollHorizontally() const
{
    const double room = m_contentSize.width + m_contentInset.left + m_contentInset.right;
    return room > bounds().size.width || (m_bounces && m_alwaysBounceHorizontal);
}

bool UIScrollView::canScrollVertically() const
{
    const double room = m_contentSize.height + m_contentInset.top + m_contentInset.bottom;
    return room > bounds().size.height || (m_bounces && m_alwaysBounceVertical);
}

CGPoint UIScrollView::clampedOffset(CGPoint offset) const
{
    const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    return {clampValue(offset.x, lo.x, hi.x), clampValue(offset.y, lo.y, hi.y)};
}

CGPoint UIScrollView::rubberBandedOffset(CGPoint proposed) const
{
    const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    if (!m_bounces)
        return clampedOffset(proposed);
    return {rubberBand(proposed.x, lo.x, hi.x), rubberBand(proposed.y, lo.y, hi.y)};
}

CGPoint UIScrollView::pagedTarget(CGPoint velocity) const
{
    const CGPoint offset = contentOffset();
    CGPoint target = offset;
    auto axis = [](double current, double start, double pageLength, double contentVelocity, double lo, double hi) {
        if (pageLength <= 0)
            return current;
        const double startPage = std::round(start / pageLength);
        double page;
        // A flick turns one page from where the drag began, however far the finger went; a slower
        // release takes the nearest page. With pages of 320 and a drag from 320, a flick forward
        // gives 640, and a slow release at 450 gives round(1.41) = 1, so 320.
        if (std::fabs(contentVelocity) > kFlickVelocity)
            page = startPage + (contentVelocity > 0 ? 1 : -1);
        else
            page = std::round(current / pageLength);
        return clampValue(page * pageLength, lo, hi);
    };
    const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    if (canScrollHorizontally())
        target.x = axis(offset.x, m_offsetAtStart.x, bounds().size.width, velocity.x, lo.x, hi.x);
    if (canScrollVertically())
        target.y = axis(offset.y, m_offsetAtStart.y, bounds().size.height, velocity.y, lo.y, hi.y);
    return target;
}

double UIScrollView::touchTime(const UITouch& touch) const
{
    // Touches made by the desktop carry real timestamps; simulated ones may carry none, and then
    // the main run loop's clock stands in.
    return touch.timestamp() > 0 ? touch.timestamp() : NSRunLoop::mainRunLoop().now();
}

// MARK: - Touches

void UIScrollView::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    (void)event;
    auto touch = anyObject(touches);
    if (!touch)
        return;
    if (m_role != TouchRole::None) {
        // A second finger is ignored; a sequence that never ended (its view left the window)
        // is forgotten.
        auto current = m_touch.lock();
        if (current && current != touch && current->phase() != UITouchPhase::Ended &&
            current->phase() != UITouchPhase::Cancelled)
            return;
        m_role = TouchRole::None;
    }
    m_touch = touch;
    const bool wasMoving = m_animation.active;
    if (wasMoving)
        stopScrolling();
    // A touch that halts moving content becomes a Stopper, which gets no touchDown and is not
    // treated as a tap when it lifts.
    m_role = wasMoving ? TouchRole::Stopper : TouchRole::Pending;
    m_tracking = true;
    // When an inner scroll view is handing its drag over, the true start replaces the current
    // location, so the first translation already includes the distance moved before the handover.
    m_touchStart = g_forwardedTouchStart.value_or(touch->locationInWindow());
    m_lastLocation = touch->locationInWindow();
    m_lastMoveTime = touchTime(*touch);
    m_velocity = CGPointZero;
    m_offsetAtStart = contentOffset();
    if (m_role == TouchRole::Pending)
        touchDown(*touch);
}

// Gives null for touches other than the one being followed, so the handlers below ignore other
// fingers and anything that comes after stopTracking.
std::shared_ptr<UITouch> UIScrollView::trackedTouch(const UITouchSet& touches) const
{
    auto touch = anyObject(touches);
    return touch && touch == m_touch.lock() ? touch : nullptr;
}

CGPoint UIScrollView::translationOf(const UITouch& touch) const
{
    const CGPoint location = touch.locationInWindow();
    return {location.x - m_touchStart.x, location.y - m_touchStart.y};
}

// Clears the state before the callers run their callbacks, and returns the old role so they can
// still act on it.
UIScrollView::TouchRole UIScrollView::stopTracking()
{
    const TouchRole role = m_role;
    m_role = TouchRole::None;
    m_tracking = false;
    m_touch.reset();
    return role;
}

void UIScrollView::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    auto touch = trackedTouch(touches);
    if (!touch)
        return;
    auto keepAlive = weak_from_this().lock();
    const CGPoint location = touch->locationInWindow();
    const CGPoint translation = translationOf(*touch);

    const double now = touchTime(*touch);
    // The interval is at least one frame, so two events with the same timestamp do not divide by
    // zero: 5 points then count as 300 points per second.
    const double dt = std::max(now - m_lastMoveTime, kFrameInterval);
    m_velocity = {(location.x - m_lastLocation.x) / dt, (location.y - m_lastLocation.y) / dt};
    m_lastLocation = location;
    m_lastMoveTime = now;

    if (m_role == TouchRole::Pending || m_role == TouchRole::Stopper) {
        // Measured in a straight line from the start: (6, 7) is about 9.2 points and still
        // undecided, (6, 8) is exactly 10 and decides the role.
        if (std::hypot(translation.x, translation.y) < kTouchSlop)
            return;
        // Only a Pending touch was announced with touchDown, so only that one is abandoned.
        if (m_role == TouchRole::Pending)
            touchAbandoned(*touch);
        // After a refusal, the rest of the touch goes to the claimedTouch hooks instead of
        // scrolling.
        if (!shouldBeginDragging(*touch, translation)) {
            m_role = TouchRole::Claimed;
            claimedTouchMoved(*touch, translation);
            return;
        }
        const bool horizontal = std::fabs(translation.x) > std::fabs(translation.y);
        const bool scrollable = horizontal ? canScrollHorizontally() : canScrollVertically();
        if (!m_scrollEnabled || !scrollable) {
            m_role = TouchRole::Forwarded;
            m_tracking = false;
            // The next responder was not told when this touch began, so it gets a begin followed
            // at once by the move. The start point is published only during the begin call, which
            // is when an outer scroll view reads it.
            g_forwardedTouchStart = m_touchStart;
            forwardTouchesUp(&UIResponder::touchesBegan, touches, event);
            g_forwardedTouchStart.reset();
            forwardTouchesUp(&UIResponder::touchesMoved, touches, event);
            return;
        }
        m_role = TouchRole::Dragging;
        beginDragging();
    }

    // Reached in the same call that starts a drag, so the content at once moves by the whole
    // translation, including the first 10 points.
    switch (m_role) {
    case TouchRole::Dragging:
        dragBy(translation);
        break;
    case TouchRole::Claimed:
        claimedTouchMoved(*touch, translation);
        break;
    case TouchRole::Forwarded:
        forwardTouchesUp(&UIResponder::touchesMoved, touches, event);
        break;
    default:
        break;
    }
}

void UIScrollView::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    auto touch = trackedTouch(touches);
    if (!touch)
        return;
    auto keepAlive = weak_from_this().lock();
    const CGPoint translation = translationOf(*touch);
    const TouchRole role = stopTracking();
    switch (role) {
    case TouchRole::Pending:
        touchTapped(touches, event);
        break;
    case TouchRole::Stopper:
        // A finger can stop a bounce while the content is past an edge; lifting it sends the
        // content back into range.
        if (clampedOffset(contentOffset()) != contentOffset())
            startAnimation(clampedOffset(contentOffset()), kAnimationDuration, AnimationKind::Deceleration);
        break;
    case TouchRole::Dragging:
        endDragging();
        break;
    case TouchRole::Claimed:
        claimedTouchEnded(*touch, translation, false);
        break;
    case TouchRole::Forwarded:
        forwardTouchesUp(&UIResponder::touchesEnded, touches, event);
        break;
    case TouchRole::None:
        break;
    }
}

void UIScrollView::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    auto touch = trackedTouch(touches);
    if (!touch)
        return;
    auto keepAlive = weak_from_this().lock();
    const CGPoint translation = translationOf(*touch);
    const TouchRole role = stopTracking();
    switch (role) {
    case TouchRole::Pending:
        touchAbandoned(*touch);
        break;
    case TouchRole::Dragging:
        m_velocity = CGPointZero;
        endDragging();
        break;
    case TouchRole::Claimed:
        claimedTouchEnded(*touch, translation, true);
        break;
    case TouchRole::Forwarded:
        forwardTouchesUp(&UIResponder::touchesCancelled, touches, event);
        break;
    default:
        break;
    }
}

void UIScrollView::touchTapped(const UITouchSet& touches, UIEvent* event)
{
    // A plain scroll view lets a tap travel on, as if it had never looked at it.
    forwardTouchesUp(&UIResponder::touchesBegan, touches, event);
    // Both are sent now because the touch was held back while its role was undecided.
    forwardTouchesUp(&UIResponder::touchesEnded, touches, event);
}

bool UIScrollView::shouldBeginDragging(UITouch& touch, CGPoint translation)
{
    (void)touch;
    (void)translation;
    return true;
}

void UIScrollView::forwardTouchesUp(void (UIResponder::*handler)(const UITouchSet&, UIEvent*),
                                    const UITouchSet& touches, UIEvent* event)
{
    if (auto next = nextResponder())
        (next.get()->*handler)(touches, event);
}

void UIScrollView::beginDragging()
{
    m_dragging = true;
    if (auto d = delegate())
        d->scrollViewWillBeginDragging(this);
    notifyObservers("dragging");
}

// Works from the offset at the start of the drag rather than the current one, so the rubber band
// is applied once and does not build up. Dragging down by 150 from offset 100 proposes -50, which
// with no insets and bouncing on becomes -25.
void UIScrollView::dragBy(CGPoint translation)
{
    CGPoint proposed = m_offsetAtStart;
    const bool lockToHorizontal = m_directionalLockEnabled && std::fabs(translation.x) > std::fabs(translation.y);
    const bool lockToVertical = m_directionalLockEnabled && !lockToHorizontal;
    if (canScrollHorizontally() && !lockToVertical)
        proposed.x -= translation.x;
    if (canScrollVertically() && !lockToHorizontal)
        proposed.y -= translation.y;
    applyContentOffset(rubberBandedOffset(proposed));
}

// Moves by the delta with no bounce or animation and returns false when the offset would not
// change, for example at the end of the range.
bool UIScrollView::scrollByWheel(CGPoint point, CGPoint delta)
{
    (void)point;
    if (!isScrollEnabled())
        return false;
    const CGPoint low = minimumContentOffset();
    const CGPoint high = maximumContentOffset();
    const CGPoint now = contentOffset();
    const CGPoint next = CGPointMake(std::clamp(now.x + delta.x, low.x, std::max(low.x, high.x)),
                                     std::clamp(now.y + delta.y, low.y, std::max(low.y, high.y)));
    if (next == now)
        return false;
    // Otherwise the next animation step would overwrite the offset set here.
    stopScrolling();
    setContentOffset(next);
    return true;
}

bool UIScrollView::gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer)
{
    if (recognizer != m_pan.get())
        return UIView::gestureRecognizerShouldBegin(recognizer);
    // Touches that reach the scroll view itself are followed by its own touch handling; the pan
    // only takes over drags that begin on subviews keeping their touches.
    if (m_role != TouchRole::None || !m_scrollEnabled)
        return false;
    const CGPoint t = m_pan->translationInView(nullptr);
    return std::fabs(t.x) > std::fabs(t.y) ? canScrollHorizontally() : canScrollVertically();
}

// Tells whether this view uses, or is about to use, the drag of the given touch. For an undecided
// touch it repeats the slop and axis tests of touchesMoved without changing the role, so the two
// must stay in step. A forwarded touch gives false.
bool UIScrollView::takesDragOf(const UITouch& touch)
{
    if (m_touch.lock().get() != &touch)
        return false;
    switch (m_role) {
    case TouchRole::Dragging:
    case TouchRole::Claimed:
        return true;
    case TouchRole::Pending:
    case TouchRole::Stopper: {
        const CGPoint translation = translationOf(touch);
        if (std::hypot(translation.x, translation.y) < kTouchSlop)
            return false;
        if (claimsDrag(touch, translation))
            return true;
        const bool horizontal = std::fabs(translation.x) > std::fabs(translation.y);
        return m_scrollEnabled && (horizontal ? canScrollHorizontally() : canScrollVertically());
    }
    default:
        return false;
    }
}

// Drives the same begin, drag and end steps as the touch handlers, with m_panDriving marking that
// Began was seen; changes or an end without it are ignored.
void UIScrollView::handlePan(UIPanGestureRecognizer& pan)
{
    auto keepAlive = weak_from_this().lock();
    switch (pan.state()) {
    case UIGestureRecognizerState::Began:
        stopScrolling();
        m_panDriving = true;
        m_tracking = true;
        m_offsetAtStart = contentOffset();
        beginDragging();
        dragBy(pan.translationInView(nullptr));
        break;
    case UIGestureRecognizerState::Changed:
        if (m_panDriving)
            dragBy(pan.translationInView(nullptr));
        break;
    case UIGestureRecognizerState::Ended:
    case UIGestureRecognizerState::Cancelled:
        if (!m_panDriving)
            break;
        m_panDriving = false;
        m_tracking = false;
        m_velocity = pan.state() == UIGestureRecognizerState::Ended ? pan.velocityInView(nullptr) : CGPointZero;
        endDragging();
        break;
    default:
        break;
    }
}

// Chooses the resting offset, lets the delegate change it, then reports the end of the drag and
// starts the deceleration if there is any distance to cover.
void UIScrollView::endDragging()
{
    // Observers hear of the lifted finger first: one may change the insets (a refresh header
    // that starts), which the bounce back then respects.
    m_dragging = false;
    notifyObservers("dragging");
    // The content moves against the finger.
    const CGPoint contentVelocity{-m_velocity.x, -m_velocity.y};
    const CGPoint offset = contentOffset();
    CGPoint target = offset;
    if (m_pagingEnabled) {
        target = pagedTarget(contentVelocity);
    } else {
        const double speed = std::hypot(contentVelocity.x, contentVelocity.y);
        if (speed > kFlickVelocity) {
            // Momentum: the distance a content coasts at the deceleration rate, per second of speed.
            const double coast = m_decelerationRate / (1 - m_decelerationRate) / 1000;
            // At a deceleration rate of 0.998 the factor is 0.998 / 0.002 / 1000 = 0.499, so 1000
            // points per second coasts 499 points.
            CGPoint coasted = offset;
            if (canScrollHorizontally())
                coasted.x += contentVelocity.x * coast;
            if (canScrollVertically())
                coasted.y += contentVelocity.y * coast;
            target = coasted;
        }
        target = clampedOffset(target);
    }
    // The delegate may rewrite the target through the pointer, and its value is used without
    // another clamp. Velocity is given in points per millisecond.
    if (auto d = delegate()) {
        const CGPoint perMillisecond{contentVelocity.x / 1000, contentVelocity.y / 1000};
        d->scrollViewWillEndDragging(this, perMillisecond, &target);
    }
    const bool decelerate = target != offset;
    if (auto d = delegate())
        d->scrollViewDidEndDragging(this, decelerate);
    if (!decelerate) {
        updateIndicators();
        return;
    }
    if (auto d = delegate())
        d->scrollViewWillBeginDecelerating(this);
    const double distance = std::hypot(target.x - offset.x, target.y - offset.y);
    const double speed = std::hypot(contentVelocity.x, contentVelocity.y);
    double duration = kAnimationDuration;
    // Twice the distance over the speed is the time of an even slowdown to rest: 499 points at
    // 1000 per second takes about 1 second. The result is held between 0.3 and 2 seconds.
    if (!m_pagingEnabled && speed > kFlickVelocity)
        duration = clampValue(2 * distance / speed, kAnimationDuration, 2.0);
    startAnimation(target, duration, AnimationKind::Deceleration);
}

// MARK: - Animation over the clock

void UIScrollView::startAnimation(CGPoint target, double duration, AnimationKind kind)
{
    stopScrolling();
    m_animation.active = true;
    m_animation.kind = kind;
    m_animation.from = contentOffset();
    m_animation.to = target;
    m_animation.start = NSRunLoop::mainRunLoop().now();
    m_animation.duration = duration;
    m_decelerating = kind == AnimationKind::Deceleration;
    // The timer holds the view weakly, so an animation does not keep it alive.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    m_timer = NSTimer::scheduledTimerWithTimeInterval(kFrameInterval, true, [weakSelf](NSTimer& timer) {
        auto self = std::static_pointer_cast<UIScrollView>(weakSelf.lock());
        if (!self) {
            timer.invalidate();
            return;
        }
        self->animationStep();
    });
}

// Progress comes from the clock and not from counting ticks, so a late tick jumps ahead and the
// animation is not drawn out.
void UIScrollView::animationStep()
{
    if (!m_animation.active)
        return;
    const double elapsed = NSRunLoop::mainRunLoop().now() - m_animation.start;
    const double p = m_animation.duration > 0 ? clampValue(elapsed / m_animation.duration, 0, 1) : 1;
    // Fast at first and slow at the end: halfway through the time, 1 - 0.5 * 0.5 * 0.5 = 0.875 of
    // the distance is covered.
    const double eased = 1 - std::pow(1 - p, 3);
    const CGPoint from = m_animation.from, to = m_animation.to;
    if (p >= 1) {
        applyContentOffset(to);
        finishAnimation();
        return;
    }
    applyContentOffset({from.x + (to.x - from.x) * eased, from.y + (to.y - from.y) * eased});
}

// Clears the animation state before calling the delegate, so the delegate may start a new
// animation from the callback without it being cancelled here.
void UIScrollView::finishAnimation()
{
    auto keepAlive = weak_from_this().lock();
    const AnimationKind kind = m_animation.kind;
    m_animation.active = false;
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    if (kind == AnimationKind::Deceleration)
        m_decelerating = false;
    updateIndicators();
    if (kind == AnimationKind::Deceleration) {
        if (auto d = delegate())
            d->scrollViewDidEndDecelerating(this);
    } else if (auto d = delegate()) {
        d->scrollViewDidEndScrollingAnimation(this);
    }
}

// Halts the content where it is and does not tell the delegate that the motion ended. With nothing
// moving and no timer it has no effect.
void UIScrollView::stopScrolling()
{
    const bool wasMoving = m_animation.active || m_decelerating;
    m_animation.active = false;
    m_decelerating = false;
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    if (wasMoving)
        updateIndicators();
}

#pragma once

#include "UIScrollViewDelegate.h"
#include "UIView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class NSTimer;
class UIPanGestureRecognizer;

enum class UIScrollViewIndicatorStyle { Default, Black, White };

// A view that shows a movable part of a larger content: the content offset is the bounds origin,
// so subviews placed in content coordinates scroll with it. A finger dragging inside moves the
// offset (with rubber-banding past the edges when it bounces); when the finger lifts the view
// pages, decelerates or bounces back over the main run loop's clock and tells its delegate.
// Touches that do not drag travel on up the responder chain as taps; a drag across the axis the
// view cannot scroll also travels on, so nested scroll views each take their own direction.
// Touches that a subview keeps for itself (a button in a cell) are followed by the scroll view's
// pan gesture recognizer instead, which takes them over once they drag.
class UIScrollView : public UIView {
public:
    using ObservationToken = uint64_t;
    using Observer = std::function<void(UIScrollView& scrollView)>;

    static std::shared_ptr<UIScrollView> create(CGRect frame = CGRectZero);
    explicit UIScrollView(CGRect frame = CGRectZero);
    ~UIScrollView() override;

    CGSize contentSize() const { return m_contentSize; }
    virtual void setContentSize(CGSize size);
    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(CGPoint offset);
    // Animated: moves over 0.3 s of the clock, telling scrollViewDidScroll on the way and
    // scrollViewDidEndScrollingAnimation at the end.
    void setContentOffset(CGPoint offset, bool animated);
    UIEdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(UIEdgeInsets inset);
    UIEdgeInsets scrollIndicatorInsets() const { return m_scrollIndicatorInsets; }
    void setScrollIndicatorInsets(UIEdgeInsets insets) { m_scrollIndicatorInsets = insets; }
    // Scrolls the least needed to show `rect` (content coordinates).
    void scrollRectToVisible(CGRect rect, bool animated);

    // The smallest and largest offsets the content allows (insets included).
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool value) { m_alwaysBounceVertical = value; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool value) { m_alwaysBounceHorizontal = value; }
    bool isDirectionalLockEnabled() const { return m_directionalLockEnabled; }
    void setDirectionalLockEnabled(bool enabled) { m_directionalLockEnabled = enabled; }
    // The indicators show (as thin bars over the content's edge) only while the content moves.
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool shows);
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows);
    UIScrollViewIndicatorStyle indicatorStyle() const { return m_indicatorStyle; }
    void setIndicatorStyle(UIScrollViewIndicatorStyle style);
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool value) { m_scrollsToTop = value; }
    bool delaysContentTouches() const { return m_delaysContentTouches; }
    void setDelaysContentTouches(bool value) { m_delaysContentTouches = value; }
    double decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(double rate) { m_decelerationRate = rate; }

    // A finger is down on the content / it has moved the content / the content moves on its own.
    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    bool isScrollAnimating() const { return m_animation.active; }
    // The indicator bars while they show (nullptr otherwise).
    std::shared_ptr<UIView> verticalScrollIndicator() const;
    std::shared_ptr<UIView> horizontalScrollIndicator() const;

    std::shared_ptr<UIScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Key-value observation of "contentOffset", "contentSize", "contentInset" and "dragging"
    // (told when a drag begins and when it ends). The observer runs after the change.
    ObservationToken addObserverForKeyPath(const std::string& keyPath, Observer observer);
    void removeObserver(ObservationToken token);

    // Stops a running animation or deceleration where it is.
    void stopScrolling();

    // Drags that begin on subviews that keep their touches (controls).
    const std::shared_ptr<UIPanGestureRecognizer>& panGestureRecognizer() const { return m_pan; }
    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override;
    // Scrolls by the wheel's delta within the content.
    bool scrollByWheel(CGPoint point, CGPoint delta) override;
    // Whether this view follows `touch` and drags with it (scrolls, or a subclass takes the drag
    // over, such as a table's swipe across a row), or will at its current translation: a gesture
    // of a view around it then leaves the touch to it, as the innermost scroller goes first.
    bool takesDragOf(const UITouch& touch);

    void setBounds(CGRect bounds) override;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

protected:
    // Hooks for subclasses (tables, collections, pickers).
    // The content offset changed (after the delegate and the observers heard of it).
    virtual void contentOffsetDidChange() {}
    // A touch began, moved and ended without dragging: a tap on the content.
    virtual void touchTapped(const UITouchSet& touches, UIEvent* event);
    // A touch moved past the slop: return false to take the drag over instead of scrolling (a
    // table's swipe across a row). Asked before the view checks that it can scroll that way.
    // `translation` is the finger's movement so far.
    virtual bool shouldBeginDragging(UITouch& touch, CGPoint translation);
    // Whether shouldBeginDragging would answer false (the subclass takes the drag over), without
    // acting on it.
    virtual bool claimsDrag(const UITouch& touch, CGPoint translation)
    {
        (void)touch;
        (void)translation;
        return false;
    }
    // Subclasses that took a drag over (shouldBeginDragging false) get its moves and end here.
    virtual void claimedTouchMoved(UITouch& touch, CGPoint translation)
    {
        (void)touch;
        (void)translation;
    }
    virtual void claimedTouchEnded(UITouch& touch, CGPoint translation, bool cancelled)
    {
        (void)touch;
        (void)translation;
        (void)cancelled;
    }
    // A touch began on the content (before it is known whether it taps or drags).
    virtual void touchDown(UITouch& touch) { (void)touch; }
    // The touch stopped being a possible tap (it dragged, was claimed, forwarded or cancelled).
    virtual void touchAbandoned(UITouch& touch) { (void)touch; }
    void notifyObservers(const std::string& keyPath);

private:
    enum class TouchRole { None, Pending, Dragging, Claimed, Forwarded, Stopper };
    // The touch of `touches` this view follows, or nullptr.
    std::shared_ptr<UITouch> trackedTouch(const UITouchSet& touches) const;
    // How far the touch has moved since it began, in window coordinates.
    CGPoint translationOf(const UITouch& touch) const;
    // Stops following the touch (it ended or was cancelled); returns the role it had.
    TouchRole stopTracking();
    enum class AnimationKind { Programmatic, Deceleration };
    struct ScrollAnimation {
        bool active = false;
        AnimationKind kind = AnimationKind::Programmatic;
        CGPoint from;
        CGPoint to;
        double start = 0;
        double duration = 0;
    };

    void applyContentOffset(CGPoint offset);
    void offsetChanged();
    double touchTime(const UITouch& touch) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    CGPoint rubberBandedOffset(CGPoint proposed) const;
    CGPoint clampedOffset(CGPoint offset) const;
    CGPoint pagedTarget(CGPoint velocity) const;
    void beginDragging();
    void dragBy(CGPoint translation);
    void endDragging();
    void handlePan(UIPanGestureRecognizer& pan);
    void updateIndicators();
    void startAnimation(CGPoint target, double duration, AnimationKind kind);
    void animationStep();
    void finishAnimation();
    void forwardTouchesUp(void (UIResponder::*handler)(const UITouchSet&, UIEvent*), const UITouchSet& touches,
                          UIEvent* event);

    CGSize m_contentSize;
    UIEdgeInsets m_contentInset;
    UIEdgeInsets m_scrollIndicatorInsets;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_directionalLockEnabled = false;
    bool m_showsVerticalIndicator = true;
    bool m_showsHorizontalIndicator = true;
    bool m_scrollsToTop = true;
    bool m_delaysContentTouches = true;
    double m_decelerationRate = 0.998;
    UIScrollViewIndicatorStyle m_indicatorStyle = UIScrollViewIndicatorStyle::Default;
    std::weak_ptr<UIScrollViewDelegate> m_delegate;

    // The one finger being followed.
    std::weak_ptr<UITouch> m_touch;
    TouchRole m_role = TouchRole::None;
    CGPoint m_touchStart; // window coordinates
    CGPoint m_offsetAtStart;
    CGPoint m_lastLocation; // window coordinates
    double m_lastMoveTime = 0;
    CGPoint m_velocity; // points per second of the finger, window coordinates
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_decelerating = false;

    ScrollAnimation m_animation;
    std::shared_ptr<NSTimer> m_timer;
    std::shared_ptr<UIPanGestureRecognizer> m_pan;
    bool m_panDriving = false;
    std::shared_ptr<UIView> m_verticalIndicator;
    std::shared_ptr<UIView> m_horizontalIndicator;

    struct ObserverEntry {
        ObservationToken token;
        std::string keyPath;
        Observer observer;
    };
    std::vector<ObserverEntry> m_observers;
    ObservationToken m_nextToken = 1;
};

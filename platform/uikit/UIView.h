#pragma once

#include "CALayer.h"
#include "TypeName.h"
#include "UIColor.h"
#include "UIGeometry.h"
#include "UIResponder.h"

#include <functional>
#include <memory>
#include <vector>

class UIGestureRecognizer;
class UIWindow;

enum class UIViewContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

enum UIViewAutoresizing : unsigned {
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleLeftMargin = 1u << 0,
    UIViewAutoresizingFlexibleWidth = 1u << 1,
    UIViewAutoresizingFlexibleRightMargin = 1u << 2,
    UIViewAutoresizingFlexibleTopMargin = 1u << 3,
    UIViewAutoresizingFlexibleHeight = 1u << 4,
    UIViewAutoresizingFlexibleBottomMargin = 1u << 5,
};

enum UIViewAnimationOptions : unsigned {
    UIViewAnimationOptionLayoutSubviews = 1u << 0,
    UIViewAnimationOptionAllowUserInteraction = 1u << 1,
    UIViewAnimationOptionBeginFromCurrentState = 1u << 2,
    UIViewAnimationOptionRepeat = 1u << 3,
    UIViewAnimationOptionAutoreverse = 1u << 4,
    UIViewAnimationOptionCurveEaseInOut = 0u << 16,
    UIViewAnimationOptionCurveEaseIn = 1u << 16,
    UIViewAnimationOptionCurveEaseOut = 2u << 16,
    UIViewAnimationOptionCurveLinear = 3u << 16,
    UIViewAnimationOptionTransitionNone = 0u << 20,
    UIViewAnimationOptionTransitionFlipFromLeft = 1u << 20,
    UIViewAnimationOptionTransitionFlipFromRight = 2u << 20,
    UIViewAnimationOptionTransitionCurlUp = 3u << 20,
    UIViewAnimationOptionTransitionCurlDown = 4u << 20,
    UIViewAnimationOptionTransitionCrossDissolve = 5u << 20,
    UIViewAnimationOptionTransitionFlipFromTop = 6u << 20,
    UIViewAnimationOptionTransitionFlipFromBottom = 7u << 20,
};

// What an animation did, kept so that tests can see that it ran and how.
struct UIViewAnimationRecord {
    double duration = 0;
    double delay = 0;
    unsigned options = 0;
    double repeatCount = 0;                   // 0: once (or forever with the repeat option and no count)
    double startTime = 0;                     // the main run loop's clock when it began
    double endTime = 0;                       // when its completion is due (infinity: repeats forever)
    bool finished = false;                    // the completion ran (or would have, when none was given)
    bool cancelled = false;                   // removeAllAnimations ended it early
    std::vector<std::weak_ptr<UIView>> views; // views whose animatable properties the block changed
};

// A rectangle on the screen: its frame in the superview, its bounds (the origin offsets its
// subviews, which is how a scroll view shows its visible part), transform, colours, layer
// properties, subviews in z-order (last on top), gesture recognizers and the responder chain.
// Views live in std::shared_ptr; the superview is a plain back pointer cleared on removal.
class UIView : public UIResponder, public CALayerDelegate {
public:
    static std::shared_ptr<UIView> create(CGRect frame = CGRectZero);
    explicit UIView(CGRect frame = CGRectZero);
    ~UIView() override;
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    std::shared_ptr<UIView> sharedView() { return std::static_pointer_cast<UIView>(shared_from_this()); }

    // Geometry.
    CGRect frame() const;
    virtual void setFrame(CGRect frame);
    CGRect bounds() const { return m_bounds; }
    virtual void setBounds(CGRect bounds);
    CGPoint center() const { return m_center; }
    void setCenter(CGPoint center);
    CGAffineTransform transform() const { return m_transform; }
    void setTransform(const CGAffineTransform& transform);

    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    bool isHidden() const { return m_hidden; }
    virtual void setHidden(bool hidden);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    UIColor backgroundColor() const { return m_layer->backgroundColor(); }
    virtual void setBackgroundColor(const UIColor& color);
    // The nearest tint colour set on this view or an ancestor (system blue by default).
    UIColor tintColor() const;
    virtual void setTintColor(const UIColor& color);
    UIViewContentMode contentMode() const { return m_contentMode; }
    void setContentMode(UIViewContentMode mode);
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool value) { m_autoresizesSubviews = value; }

    // Layer: corner radius, border, shadow, contents picture and sublayers.
    const std::shared_ptr<CALayer>& layer() const { return m_layer; }
    bool clipsToBounds() const { return m_layer->masksToBounds(); }
    void setClipsToBounds(bool clips) { m_layer->setMasksToBounds(clips); }
    // A view whose alpha masks this view's content (in this view's bounds coordinates).
    const std::shared_ptr<UIView>& maskView() const { return m_maskView; }
    void setMaskView(std::shared_ptr<UIView> mask);

    // Touches.
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { m_exclusiveTouch = exclusive; }
    // The deepest visible, touchable view under `point` (in this view's coordinates): subviews
    // from the top of the z-order down; hidden views, alpha < 0.01 and views with user interaction
    // off are skipped with their subviews, as are points outside pointInside().
    virtual std::shared_ptr<UIView> hitTest(CGPoint point, UIEvent* event);
    // Override to widen or narrow the touch area.
    virtual bool pointInside(CGPoint point, UIEvent* event) const;

    // Hierarchy.
    UIView* superview() const { return m_superview; }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return m_subviews; }
    void addSubview(std::shared_ptr<UIView> view);
    void insertSubviewAtIndex(std::shared_ptr<UIView> view, long index);
    void insertSubviewBelowSubview(std::shared_ptr<UIView> view, const UIView* sibling);
    void insertSubviewAboveSubview(std::shared_ptr<UIView> view, const UIView* sibling);
    void bringSubviewToFront(const UIView* view);
    void sendSubviewToBack(const UIView* view);
    void exchangeSubviewAtIndex(long index1, long index2);
    void removeFromSuperview();
    // Removes every subview (a rebuilt header or list starts from an empty view).
    void removeAllSubviews();
    bool isDescendantOfView(const UIView* view) const; // true for the view itself
    // This view or the first descendant (depth first) with the tag.
    std::shared_ptr<UIView> viewWithTag(long tag);
    // The UIWindow above this view (or this view), nullptr when it is not in a window.
    UIWindow* window() const;
    // The topmost ancestor (this view when it has no superview).
    UIView* rootView();
    virtual bool isWindow() const { return false; }
    virtual UIWindow* asWindow() { return nullptr; }
    // Escape on a view laid over the window (an alert, a sheet): closes it the way its own cancel
    // does and answers true; false for a view that does not close this way.
    virtual bool accessibilityPerformEscape() { return false; }

    // Called around hierarchy changes; override to react.
    virtual void willMoveToSuperview(UIView* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(UIWindow* newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(UIView* subview) { (void)subview; }
    virtual void willRemoveSubview(UIView* subview) { (void)subview; }

    // Layout: setNeedsLayout marks the view; layoutIfNeeded lays out the marked views of this
    // subtree (and only those), calling layoutSubviews. A change of bounds size marks the view.
    void setNeedsLayout();
    void layoutIfNeeded();
    // Draws the view and its subviews, as they are now, into the current graphics context, with the
    // view's bounds filling `rect` (an image context made with UIGraphicsBeginImageContextWithOptions).
    bool drawViewHierarchyInRect(CGRect rect, bool afterScreenUpdates = true);
    bool needsLayout() const { return m_needsLayout; }
    virtual void layoutSubviews() {}
    virtual CGSize sizeThatFits(CGSize size) const;
    virtual void sizeToFit();
    virtual CGSize intrinsicContentSize() const { return {-1, -1}; }

    // Drawing: views that draw themselves override drawRect and draw into
    // UIGraphicsGetCurrentContext() (a graphics context in the view's bounds coordinates).
    virtual void drawRect(CGRect rect) { (void)rect; }
    // Where drawRect paints, in bounds coordinates: inside the bounds, as on the phone, where it
    // fills a backing store the size of the bounds. The renderer spares clip work for drawing that
    // stays away from a clip's corners, and a translucent view whose layer paints nothing of its
    // own composites only this and its subviews.
    virtual CGRect paintedRect() const { return bounds(); }
    void setNeedsDisplay();
    bool needsDisplay() const { return m_needsDisplay; }
    void clearNeedsDisplay() { m_needsDisplay = false; }
    // Bumped by every setNeedsDisplay/layout/hierarchy change anywhere (the shell redraws then).
    static uint64_t displayGeneration();
    // The display generation of the last change to what this view or a view inside it paints (its
    // own place among its siblings included): a picture of the subtree kept from a frame drawn
    // since then is still what it shows.
    uint64_t paintStamp() const { return m_paintStamp; }
    // The display generation of the last change to what this view itself paints, where it is, its
    // visibility or its list of subviews (not a change inside a subview): from a frame drawn since
    // then, the pixels it paints of its own changed only where a subview's did.
    uint64_t ownPaintStamp() const { return m_ownPaintStamp; }
    // Whether what drawRect paints follows the clock without a setNeedsDisplay (a spinner, a
    // blinking caret): a kept picture of it would stop.
    virtual bool drawsOverTime() const { return false; }

    // Coordinates. `view` nullptr means the window (the topmost ancestor).
    CGPoint convertPointToView(CGPoint point, const UIView* view) const;
    CGPoint convertPointFromView(CGPoint point, const UIView* view) const;
    CGRect convertRectToView(CGRect rect, const UIView* view) const;
    CGRect convertRectFromView(CGRect rect, const UIView* view) const;
    // Short forms with the phone's argument order: convertPoint(point, toView).
    CGPoint convertPoint(CGPoint point, const UIView* toView) const { return convertPointToView(point, toView); }
    CGRect convertRect(CGRect rect, const UIView* toView) const { return convertRectToView(rect, toView); }
    // The affine map from this view's bounds coordinates to its superview's.
    CGAffineTransform transformToSuperview() const;

    // Gesture recognizers (their behaviour lives in UIGestureRecognizer).
    void addGestureRecognizer(std::shared_ptr<UIGestureRecognizer> recognizer);
    void removeGestureRecognizer(const UIGestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }
    // Installed by the gesture layer: told when a recognizer is added to a view or removed
    // from it (view nullptr), so the recognizer knows its view.
    using GestureRecognizerAttachHook = void (*)(UIGestureRecognizer& recognizer, UIView* view);
    static void setGestureRecognizerAttachHook(GestureRecognizerAttachHook hook);
    // The mouse wheel over `point` (in the view's coordinates), `delta` points towards the content's
    // end: whether the view moved (a view that cannot move that way leaves it to the one around it).
    virtual bool scrollByWheel(CGPoint point, CGPoint delta)
    {
        (void)point;
        (void)delta;
        return false;
    }
    // Whether the view acts on a tap itself (an enabled control, an editable text view): a plain
    // single tap recognizer of a view around it leaves such a tap to it.
    virtual bool handlesOwnTap() const { return false; }
    // Asked before one of the view's (or an ancestor's) recognizers begins; controls may refuse.
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer)
    {
        (void)recognizer;
        return true;
    }

    // The controller whose view this is; it follows the view in the responder chain.
    void setViewController(std::weak_ptr<UIResponder> controller) { m_viewController = std::move(controller); }
    std::shared_ptr<UIResponder> viewController() const { return m_viewController.lock(); }

    // Responder chain: the view controller, else the superview.
    std::shared_ptr<UIResponder> nextResponder() const override;
    // Resigns the first responder inside this view. With `force` false the responder may refuse.
    bool endEditing(bool force);
    // The first responder when it is this view or inside it.
    std::shared_ptr<UIResponder> findFirstResponder() const;

    // Animations. Model values change at once (what the block sets is what the view holds); the
    // completion runs when the main run loop's clock reaches the end (delay + duration, times the
    // repeats and doubled by autoreverse), or before animateWithDuration returns when the total is
    // 0 (or animations are disabled), so that what follows the call sees the animation finished.
    using AnimationBlock = std::function<void()>;
    using CompletionBlock = std::function<void(bool finished)>;
    static void animateWithDuration(double duration, AnimationBlock animations, CompletionBlock completion = nullptr);
    static void animateWithDuration(double duration, double delay, unsigned options, AnimationBlock animations,
                                    CompletionBlock completion = nullptr);
    static void animateWithDuration(double duration, double delay, double springDamping, double springVelocity,
                                    unsigned options, AnimationBlock animations, CompletionBlock completion = nullptr);
    // Inside an animation block: how many times it repeats (with the repeat option).
    static void setAnimationRepeatCount(double count);
    static void setAnimationRepeatAutoreverses(bool autoreverses);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    static void performWithoutAnimation(const AnimationBlock& actions);
    // Replaces `fromView` in its superview by `toView` (or hides and shows them with the
    // show-hide option); the completion runs after the duration.
    static void transitionFromView(const std::shared_ptr<UIView>& fromView, const std::shared_ptr<UIView>& toView,
                                   double duration, unsigned options, CompletionBlock completion = nullptr);
    static void transitionWithView(const std::shared_ptr<UIView>& view, double duration, unsigned options,
                                   AnimationBlock animations, CompletionBlock completion = nullptr);
    // What is drawn while animations run: the model values (which change at once) plus what the
    // running animations still add along their curves, computed from the run loop's clock, so
    // that a manual clock shows any frame in between.
    double presentationAlpha() const;
    CGPoint presentationCenter() const;
    CGAffineTransform presentationTransformToSuperview() const;
    // Whether some view is drawn between values now (the shell redraws every frame then).
    // Endless (repeating) animations count unless `countEndless` is false.
    static bool hasDrawnAnimations(bool countEndless = true);
    // Whether this view or one inside it is drawn between values now.
    bool hasDrawnAnimationsInside() const;
    // Every animation begun since the last clear (tests).
    static const std::vector<std::shared_ptr<UIViewAnimationRecord>>& animationLog();
    static void clearAnimationLog();
    // Forgets every animation, running or not, without completions (between tests, whose run
    // loop is reset under them).
    static void resetAnimations();
    // Animations of this view whose completion is still due.
    std::vector<std::shared_ptr<UIViewAnimationRecord>> runningAnimations() const;
    // Ends this view's running animations now; their completions run with finished = false.
    void removeAllAnimations();

    // CALayerDelegate (the view's own layer)
    void layerNeedsDisplay(CALayer& layer) override
    {
        (void)layer;
        setNeedsDisplay();
    }
    void removeAllAnimationsForLayer(CALayer& layer) override
    {
        (void)layer;
        removeAllAnimations();
    }

    // The view's class name, for logs and test failures.
    const char* typeName() const { return typeNameOf(typeid(*this)); }

protected:
    // Where a view put in a slot (a background, accessory or side view) goes among the subviews:
    // in front, at the back, or nowhere yet (the owner adds it when it shows).
    enum class SlotPlacement { Front, Back, Detached };
    // Puts `view` in `slot` in place of the view there, which leaves this view. False (and
    // nothing changes) when it is already there.
    bool replaceSlotView(std::shared_ptr<UIView>& slot, std::shared_ptr<UIView> view, SlotPlacement placement);
    // Records the view in the animation that is running its block (animatable property changed).
    void noteAnimatedChange();
    void boundsSizeChanged(CGSize oldSize);

private:
    void attachSubview(const std::shared_ptr<UIView>& view, size_t index);
    void detachFromSuperview(bool notify);
    void markSubtreeNeedsLayout();
    // A change to what the view paints: bumps the display generation and stamps the view and its
    // ancestors with it.
    void paintChanged();
    void resizeSubviews(CGSize oldSize);
    void notifyWindowChange(UIWindow* newWindow, bool did);
    CGAffineTransform transformToRoot() const;

    CGPoint m_center;
    CGRect m_bounds;
    CGAffineTransform m_transform;
    long m_tag = 0;
    bool m_hidden = false;
    double m_alpha = 1;
    bool m_opaque = true;
    bool m_userInteractionEnabled = true;
    bool m_multipleTouchEnabled = false;
    bool m_exclusiveTouch = false;
    bool m_needsLayout = true;
    bool m_subtreeNeedsLayout = true;
    bool m_needsDisplay = true;
    uint64_t m_paintStamp = 1;
    uint64_t m_ownPaintStamp = 1;
    bool m_autoresizesSubviews = true;
    bool m_hasTintColor = false;
    UIColor m_tintColor;
    UIViewContentMode m_contentMode = UIViewContentMode::ScaleToFill;
    unsigned m_autoresizingMask = UIViewAutoresizingNone;
    std::shared_ptr<CALayer> m_layer;
    std::shared_ptr<UIView> m_maskView;
    UIView* m_superview = nullptr;
    std::vector<std::shared_ptr<UIView>> m_subviews;
    std::vector<std::shared_ptr<UIGestureRecognizer>> m_gestureRecognizers;
    std::weak_ptr<UIResponder> m_viewController;
};

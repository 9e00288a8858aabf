/*
 * Keeps a tree of rectangles and answers questions about it: where each one lies, which one a
 * point hits, what needs layout and what has to be painted again. Geometry is held as a centre,
 * bounds and a transform, from which the frame and the maps between views are computed on demand.
 * Changes flow upwards through the plain back pointers to the superview: paint stamps and layout
 * marks climb to the root, and layoutIfNeeded later walks down along those marks. Hierarchy edits
 * meet in attachSubview and detachFromSuperview, which call the will and did callbacks around the
 * change and end editing before a view leaves its window. Code that runs overridable callbacks
 * works on copies of the subview list or looks its place up again, because a callback may edit the
 * tree.
 */
#include "UIView.h"

#include <algorithm>

namespace {

// One counter for the views of every window. It starts at 1, the value new views have in their
// stamps.
uint64_t g_displayGeneration = 1;
// Null until a hook is installed; until then recognizers are still added and removed, with nobody
// told.
UIView::GestureRecognizerAttachHook g_gestureHook = nullptr;

// Asks for a redraw without stamping any view, so a kept picture of a subtree still counts as
// current. Setters use it when they were given the value already held.
void bumpDisplay()
{
    ++g_displayGeneration;
}

CGFloat safeRatio(CGFloat value, CGFloat total)
{
    return total != 0 ? value / total : 0;
}

} // namespace

std::shared_ptr<UIView> UIView::create(CGRect frame)
{
    return std::make_shared<UIView>(frame);
}

// The frame is split into size and centre: (10, 20, 100, 40) gives bounds (0, 0, 100, 40) and
// centre (60, 40). The bounds origin starts at zero.
UIView::UIView(CGRect frame) : m_layer(std::make_shared<CALayer>())
{
    m_layer->setDelegate(this);
    frame = CGRectStandardize(frame);
    m_bounds = CGRectMake(0, 0, frame.size.width, frame.size.height);
    m_center = CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame));
}

UIView::~UIView()
{
    // The layer is shared and holds a plain pointer to this view, so it may outlive it; the
    // pointer must be cleared here. The same goes for subviews that someone else still owns, whose
    // back pointers would dangle.
    m_layer->setDelegate(nullptr);
    for (auto& subview : m_subviews)
        subview->m_superview = nullptr;
}

uint64_t UIView::displayGeneration()
{
    return g_displayGeneration;
}

void UIView::paintChanged()
{
    bumpDisplay();
    // Only this view gets the own stamp, while the loop gives the subtree stamp to it and its
    // ancestors. That lets a renderer tell a change in a view from a change somewhere inside it.
    m_ownPaintStamp = g_displayGeneration;
    for (UIView* v = this; v; v = v->m_superview)
        v->m_paintStamp = g_displayGeneration;
}

void UIView::setGestureRecognizerAttachHook(GestureRecognizerAttachHook hook)
{
    g_gestureHook = hook;
}

// Geometry

CGRect UIView::frame() const
{
    // The rectangle is laid around (0, 0) so that the transform turns and scales it about the
    // view's centre. With bounds 100 x 40, centre (60, 40) and a quarter turn, the box becomes 40
    // x 100 and the frame is (40, -10, 40, 100).
    const CGRect local =
        CGRectMake(-m_bounds.size.width / 2, -m_bounds.size.height / 2, m_bounds.size.width, m_bounds.size.height);
    if (CGAffineTransformIsIdentity(m_transform))
        return CGRectOffset(local, m_center.x, m_center.y);
    return CGRectOffset(CGRectApplyAffineTransform(local, m_transform), m_center.x, m_center.y);
}

void UIView::setFrame(CGRect frame)
{
    frame = CGRectStandardize(frame);
    // Called while the view still holds its old values, as in the other animatable setters; keep
    // it ahead of the assignments.
    noteAnimatedChange();
    const CGSize oldSize = m_bounds.size;
    const CGPoint oldCenter = m_center;
    m_center = CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame));
    if (CGAffineTransformIsIdentity(m_transform)) {
        // Only the size is replaced. The bounds origin stays, so a scrolled view keeps its offset
        // when its frame is set.
        m_bounds.size = frame.size;
    } else {
        // The size before the transform: undo the transform's scale on the frame.
        const CGRect untransformed = CGRectApplyAffineTransform(CGRectMake(0, 0, frame.size.width, frame.size.height),
                                                                CGAffineTransformInvert(m_transform));
        // With a scale of 2, a frame of 200 x 80 gives bounds of 100 x 40, which frame() scales up
        // again.
        m_bounds.size = untransformed.size;
    }
    if (m_center != oldCenter || m_bounds.size != oldSize)
        paintChanged();
    else
        bumpDisplay();
    // Compared by size, so moving a view neither lays it out again nor resizes its subviews.
    if (m_bounds.size != oldSize)
        boundsSizeChanged(oldSize);
}

void UIView::setBounds(CGRect bounds)
{
    bounds = CGRectStandardize(bounds);
    // Equal bounds return before noteAnimatedChange, so unlike setFrame this call then leaves no
    // trace in an animation and asks for no redraw.
    if (bounds == m_bounds)
        return;
    noteAnimatedChange();
    const CGSize oldSize = m_bounds.size;
    // The centre stays put, so a new size grows the view on both sides: from width 100 to 120
    // around x = 60, the left edge moves from 10 to 0. A change of origin alone repaints but does
    // not mark layout.
    m_bounds = bounds;
    paintChanged();
    if (m_bounds.size != oldSize)
        boundsSizeChanged(oldSize);
}

void UIView::setCenter(CGPoint center)
{
    noteAnimatedChange();
    const bool moved = m_center != center;
    m_center = center;
    if (moved)
        paintChanged();
    else
        bumpDisplay();
}

// Bounds and centre are untouched, so no layout follows; only frame() and the coordinate maps give
// new results.
void UIView::setTransform(const CGAffineTransform& transform)
{
    noteAnimatedChange();
    const bool changed = !CGAffineTransformEqualToTransform(m_transform, transform);
    m_transform = transform;
    if (changed)
        paintChanged();
    else
        bumpDisplay();
}

void UIView::boundsSizeChanged(CGSize oldSize)
{
    // Layout is only marked here, while the autoresizing below happens at once. A later
    // layoutSubviews therefore finds the subviews already resized and has the last word on their
    // frames.
    setNeedsLayout();
    setNeedsDisplay();
    if (m_autoresizesSubviews)
        resizeSubviews(oldSize);
}

// Applies each subview's autoresizing mask: the flexible parts share the change in proportion.
void UIView::resizeSubviews(CGSize oldSize)
{
    // Both differences are negative when the view shrinks, and the shares below then take space
    // away.
    const CGFloat dw = m_bounds.size.width - oldSize.width;
    const CGFloat dh = m_bounds.size.height - oldSize.height;
    for (auto& subview : m_subviews) {
        const unsigned mask = subview->m_autoresizingMask;
        if (mask == UIViewAutoresizingNone)
            continue;
        CGRect f = subview->frame();
        auto distribute = [](CGFloat delta, bool flexLead, bool flexSize, bool flexTrail, CGFloat lead, CGFloat size,
                             CGFloat trail, CGFloat& outLead, CGFloat& outSize) {
            // Only flexible parts count. If the width goes from 200 to 300 with a lead of 20, a
            // size of 120 and a trail of 60, and both margins are flexible, the total is 80: the
            // lead gains 100 * 20 / 80 = 25 and the trail the other 75.
            const CGFloat total = (flexLead ? lead : 0) + (flexSize ? size : 0) + (flexTrail ? trail : 0);
            const int parts = (flexLead ? 1 : 0) + (flexSize ? 1 : 0) + (flexTrail ? 1 : 0);
            outLead = lead;
            outSize = size;
            if (parts == 0)
                return;
            auto share = [&](bool flex, CGFloat value) {
                if (!flex)
                    return CGFloat(0);
                // With no positive total there are no proportions to follow, so the parts share
                // equally. A subview of zero width at 0 in a parent growing from 0 to 100, with
                // flexible width and right margin, gets a width of 50.
                return total > 0 ? delta * safeRatio(value, total) : delta / parts;
            };
            outLead = lead + share(flexLead, lead);
            // Shrinking stops at zero, since a negative size would be flipped by the
            // CGRectStandardize in setFrame. The trailing margin needs no result: it is whatever
            // the other two leave.
            outSize = std::max<CGFloat>(0, size + share(flexSize, size));
        };
        CGFloat x, w, y, h;
        distribute(dw, mask & UIViewAutoresizingFlexibleLeftMargin, mask & UIViewAutoresizingFlexibleWidth,
                   mask & UIViewAutoresizingFlexibleRightMargin, f.origin.x, f.size.width,
                   oldSize.width - CGRectGetMaxX(f), x, w);
        distribute(dh, mask & UIViewAutoresizingFlexibleTopMargin, mask & UIViewAutoresizingFlexibleHeight,
                   mask & UIViewAutoresizingFlexibleBottomMargin, f.origin.y, f.size.height,
                   oldSize.height - CGRectGetMaxY(f), y, h);
        // Going through setFrame carries the resize on: a subview whose size changes autoresizes
        // its own subviews in turn.
        subview->setFrame(CGRectMake(x, y, w, h));
    }
}

void UIView::setHidden(bool hidden)
{
    // Unlike alpha, this is not noted as an animated change: the view appears or vanishes at once.
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    paintChanged();
}

void UIView::setAlpha(double alpha)
{
    // Clamped before the comparison, so setting 1.5 on an opaque view counts as no change.
    alpha = std::clamp(alpha, 0.0, 1.0);
    noteAnimatedChange();
    const bool changed = m_alpha != alpha;
    m_alpha = alpha;
    if (changed)
        paintChanged();
    else
        bumpDisplay();
}

void UIView::setBackgroundColor(const UIColor& color)
{
    noteAnimatedChange();
    // The colour is kept in the layer alone. The view is that layer's delegate, and
    // layerNeedsDisplay is the way a layer's change comes back to setNeedsDisplay.
    m_layer->setBackgroundColor(color);
}

UIColor UIView::tintColor() const
{
    for (const UIView* view = this; view; view = view->m_superview) {
        if (view->m_hasTintColor)
            return view->m_tintColor;
    }
    return UIColor::rgb(0, 122, 255);
}

void UIView::setTintColor(const UIColor& color)
{
    // The flag is tested too: a first call with a colour equal to the unset m_tintColor must still
    // count, or the view would go on inheriting.
    if (m_hasTintColor && m_tintColor == color)
        return;
    m_tintColor = color;
    m_hasTintColor = true;
    setNeedsDisplay();
}

void UIView::setContentMode(UIViewContentMode mode)
{
    if (m_contentMode == mode)
        return;
    m_contentMode = mode;
    setNeedsDisplay();
}

void UIView::setMaskView(std::shared_ptr<UIView> mask)
{
    // The mask is only held here, not added to the subviews, so hit-testing and layout do not
    // visit it.
    m_maskView = std::move(mask);
    paintChanged();
}

// Hit-testing

std::shared_ptr<UIView> UIView::hitTest(CGPoint point, UIEvent* event)
{
    if (m_hidden || !m_userInteractionEnabled || m_alpha < 0.01)
        return nullptr;
    // A point outside ends the search for the whole subtree, so a subview hanging over the edge
    // gets no touches there unless pointInside is overridden.
    if (!pointInside(point, event))
        return nullptr;
    // A copy, because hitTest and pointInside are virtual and an override may edit the subviews
    // during the walk.
    const auto subviews = m_subviews;
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        const auto& subview = *it;
        // The inverse map takes the point into the subview's bounds coordinates. For a subview
        // framed (100, 50, 80, 40) whose bounds origin is (0, 200), the point (110, 60) becomes
        // (10, 210).
        const CGPoint local =
            CGPointApplyAffineTransform(point, CGAffineTransformInvert(subview->transformToSuperview()));
        if (auto hit = subview->hitTest(local, event))
            return hit;
    }
    // Null when no shared_ptr owns the view, so a view must live in one to be hit.
    return std::static_pointer_cast<UIView>(weak_from_this().lock());
}

bool UIView::pointInside(CGPoint point, UIEvent* event) const
{
    (void)event;
    return CGRectContainsPoint(m_bounds, point);
}

// Hierarchy

void UIView::addSubview(std::shared_ptr<UIView> view)
{
    if (!view || view.get() == this)
        return;
    attachSubview(view, m_subviews.size());
}

bool UIView::replaceSlotView(std::shared_ptr<UIView>& slot, std::shared_ptr<UIView> view, SlotPlacement placement)
{
    // Also covers null into an empty slot. The check must come first: otherwise setting the same
    // view would take it out and put it back, callbacks included.
    if (view == slot)
        return false;
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(view);
    if (slot && placement == SlotPlacement::Front)
        addSubview(slot);
    else if (slot && placement == SlotPlacement::Back)
        insertSubviewAtIndex(slot, 0);
    return true;
}

void UIView::insertSubviewAtIndex(std::shared_ptr<UIView> view, long index)
{
    if (!view || view.get() == this)
        return;
    // Out-of-range indexes are clamped: -1 goes to the back and 99 to the front.
    attachSubview(view, static_cast<size_t>(std::clamp<long>(index, 0, static_cast<long>(m_subviews.size()))));
}

void UIView::insertSubviewBelowSubview(std::shared_ptr<UIView> view, const UIView* sibling)
{
    if (!view || view.get() == this)
        return;
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& s) { return s.get() == sibling; });
    // An unknown sibling puts the view in front instead of dropping the call;
    // insertSubviewAboveSubview does the same.
    attachSubview(view, it == m_subviews.end() ? m_subviews.size() : static_cast<size_t>(it - m_subviews.begin()));
}

void UIView::insertSubviewAboveSubview(std::shared_ptr<UIView> view, const UIView* sibling)
{
    if (!view || view.get() == this)
        return;
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& s) { return s.get() == sibling; });
    attachSubview(view, it == m_subviews.end() ? m_subviews.size() : static_cast<size_t>(it - m_subviews.begin()) + 1);
}

// Puts `view` at `index` of the z-order (an index counted before the view leaves its old place).
void UIView::attachSubview(const std::shared_ptr<UIView>& view, size_t index)
{
    if (isDescendantOfView(view.get()))
        return; // would make a cycle
    paintChanged();
    // Already a child: this is only a change of order, so no move callbacks run and editing goes
    // on.
    if (view->m_superview == this) {
        auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
        const size_t old = static_cast<size_t>(it - m_subviews.begin());
        m_subviews.erase(it);
        // Erasing shifted the later places down by one. In [A, B, C], putting A above B asks for
        // index 2, which becomes 1 and gives [B, A, C].
        if (index > old)
            --index;
        m_subviews.insert(m_subviews.begin() + static_cast<long>(std::min(index, m_subviews.size())), view);
        return;
    }
    // Both windows are read before anything moves, as afterwards the old one could no longer be
    // found through the superviews.
    UIWindow* oldWindow = view->window();
    UIWindow* newWindow = window();
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow)
        view->notifyWindowChange(newWindow, false);
    if (view->m_superview) {
        UIView* oldParent = view->m_superview;
        // Editing ends only when the window changes; a field moved between parents of one window
        // keeps the focus. It happens while the view is still linked to its old parent.
        if (oldWindow != newWindow)
            view->endEditing(true);
        oldParent->willRemoveSubview(view.get());
        // Searched for after the callbacks, which may have edited the old parent's list.
        auto it = std::find(oldParent->m_subviews.begin(), oldParent->m_subviews.end(), view);
        if (it != oldParent->m_subviews.end())
            oldParent->m_subviews.erase(it);
    }
    // The index may be past the end if a callback removed subviews meanwhile, hence the min.
    m_subviews.insert(m_subviews.begin() + static_cast<long>(std::min(index, m_subviews.size())), view);
    view->m_superview = this;
    // Marks set before the move climbed only the old chain. Without this, layoutIfNeeded on the
    // new ancestors could return early and never reach the view.
    if (view->m_needsLayout || view->m_subtreeNeedsLayout)
        markSubtreeNeedsLayout();
    view->didMoveToSuperview();
    if (oldWindow != newWindow)
        view->notifyWindowChange(newWindow, true);
    didAddSubview(view.get());
}

void UIView::removeFromSuperview()
{
    if (m_superview)
        detachFromSuperview(true);
}

void UIView::removeAllSubviews()
{
    // A copy: each removal edits m_subviews, and a removed view may remove others as it goes.
    // Last to first, so that each removal finds its view at the end and erases it there: linear.
    const auto children = m_subviews;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->m_superview == this)
            (*it)->removeFromSuperview();
}

void UIView::detachFromSuperview(bool notify)
{
    // The parent's list may hold the last owning pointer, and erasing it would destroy this view
    // in the middle of the method.
    auto keepAlive = weak_from_this().lock();
    UIView* parent = m_superview;
    UIWindow* oldWindow = window();
    if (notify) {
        willMoveToSuperview(nullptr);
        if (oldWindow)
            notifyWindowChange(nullptr, false);
    }
    // Forced, so a field that refuses to resign cannot keep the focus after leaving. It runs while
    // the superview link still stands.
    endEditing(true);
    parent->willRemoveSubview(this);
    // Searched from the end: the topmost views leave most often (and removeAllSubviews goes that way).
    auto it =
        std::find_if(parent->m_subviews.rbegin(), parent->m_subviews.rend(), [&](auto& s) { return s.get() == this; });
    // The base of a reverse iterator is one place further on, so the next one's base is the
    // element found.
    if (it != parent->m_subviews.rend())
        parent->m_subviews.erase(std::next(it).base());
    m_superview = nullptr;
    // Called on the parent because this view's chain is already cut and its own stamp would no
    // longer climb.
    parent->paintChanged();
    if (notify) {
        didMoveToSuperview();
        if (oldWindow)
            notifyWindowChange(nullptr, true);
    }
}

void UIView::notifyWindowChange(UIWindow* newWindow, bool did)
{
    if (did)
        didMoveToWindow();
    else
        willMoveToWindow(newWindow);
    // Parents hear before their children, in both passes. The copy keeps the loop valid when a
    // callback adds or removes views.
    const auto subviews = m_subviews;
    for (auto& subview : subviews)
        subview->notifyWindowChange(newWindow, did);
}

void UIView::bringSubviewToFront(const UIView* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& s) { return s.get() == view; });
    if (it == m_subviews.end())
        return;
    // Moves one view and keeps the order of the rest: bringing B forward in [A, B, C, D] gives [A,
    // C, D, B].
    std::rotate(it, it + 1, m_subviews.end());
    paintChanged();
}

void UIView::sendSubviewToBack(const UIView* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& s) { return s.get() == view; });
    if (it == m_subviews.end())
        return;
    // The mirror case: sending C back in [A, B, C] gives [C, A, B].
    std::rotate(m_subviews.begin(), it, it + 1);
    paintChanged();
}

void UIView::exchangeSubviewAtIndex(long index1, long index2)
{
    const long count = static_cast<long>(m_subviews.size());
    if (index1 < 0 || index2 < 0 || index1 >= count || index2 >= count)
        return;
    std::swap(m_subviews[static_cast<size_t>(index1)], m_subviews[static_cast<size_t>(index2)]);
    paintChanged();
}

bool UIView::isDescendantOfView(const UIView* view) const
{
    if (!view)
        return false;
    for (const UIView* v = this; v; v = v->m_superview) {
        if (v == view)
            return true;
    }
    return false;
}

std::shared_ptr<UIView> UIView::viewWithTag(long tag)
{
    // Tags start at 0, so a search for 0 from an untagged view returns that view itself.
    if (m_tag == tag)
        return std::static_pointer_cast<UIView>(weak_from_this().lock());
    for (auto& subview : m_subviews) {
        if (auto found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

UIWindow* UIView::window() const
{
    for (const UIView* v = this; v; v = v->m_superview) {
        if (UIWindow* w = const_cast<UIView*>(v)->asWindow())
            return w;
    }
    return nullptr;
}

UIView* UIView::rootView()
{
    UIView* v = this;
    while (v->m_superview)
        v = v->m_superview;
    return v;
}

// Layout

void UIView::markSubtreeNeedsLayout()
{
    // The climb must not stop at an ancestor that is already marked. During layoutIfNeeded a
    // parent's mark is cleared while its child's may still be set, and stopping at the child would
    // hide new work from the parent.
    for (UIView* v = this; v; v = v->m_superview)
        v->m_subtreeNeedsLayout = true;
}

void UIView::setNeedsLayout()
{
    m_needsLayout = true;
    markSubtreeNeedsLayout();
    paintChanged();
}

void UIView::layoutIfNeeded()
{
    if (!m_needsLayout && !m_subtreeNeedsLayout)
        return;
    auto keepAlive = weak_from_this().lock();
    // A layoutSubviews may mark views again (its own subviews, resized); a few passes settle it.
    for (int pass = 0; pass < 8 && (m_needsLayout || m_subtreeNeedsLayout); ++pass) {
        // Both marks are cleared before the work they stand for, so a mark made during
        // layoutSubviews survives and brings another pass. After eight passes the rest stays
        // marked for the next call, which keeps views that mark each other from looping forever.
        m_subtreeNeedsLayout = false;
        if (m_needsLayout) {
            m_needsLayout = false;
            layoutSubviews();
        }
        const auto subviews = m_subviews;
        for (auto& subview : subviews) {
            // An earlier sibling's layout may have removed or moved this one since the copy was
            // made.
            if (subview->m_superview == this)
                subview->layoutIfNeeded();
        }
    }
}

CGSize UIView::sizeThatFits(CGSize size) const
{
    (void)size;
    // By default the current size fits, so sizeToFit changes something only for views that
    // override this.
    return m_bounds.size;
}

void UIView::sizeToFit()
{
    const CGRect f = frame();
    const CGSize fit = sizeThatFits(f.size);
    // The frame's origin is kept and not the centre, so the view grows or shrinks at its right and
    // bottom edges.
    setFrame(CGRectMake(f.origin.x, f.origin.y, fit.width, fit.height));
}

void UIView::setNeedsDisplay()
{
    m_needsDisplay = true;
    paintChanged();
}

// Coordinates

CGAffineTransform UIView::transformToSuperview() const
{
    const CGPoint boundsCenter =
        CGPointMake(m_bounds.origin.x + m_bounds.size.width / 2, m_bounds.origin.y + m_bounds.size.height / 2);
    // The steps run in this order: bounds centre to zero, transform, then to m_center. With bounds
    // (0, 200, 100, 40) and centre (60, 40), the point (0, 200) goes to (-50, -20) and then to
    // (10, 20), which is how the bounds origin scrolls the content.
    CGAffineTransform t = CGAffineTransformMakeTranslation(-boundsCenter.x, -boundsCenter.y);
    if (!CGAffineTransformIsIdentity(m_transform))
        t = CGAffineTransformConcat(t, m_transform);
    return CGAffineTransformConcat(t, CGAffineTransformMakeTranslation(m_center.x, m_center.y));
}

// Maps this view's bounds coordinates to the coordinates of its topmost ancestor. The topmost
// ancestor's own coordinates are its bounds coordinates, as for a window.
CGAffineTransform UIView::transformToRoot() const
{
    CGAffineTransform t = CGAffineTransformIdentity;
    // Stops before the root, whose own centre and transform are left out. The innermost map comes
    // first, as points are carried outwards.
    for (const UIView* v = this; v->m_superview; v = v->m_superview)
        t = CGAffineTransformConcat(t, v->transformToSuperview());
    return t;
}

CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const
{
    // Conversions meet in the root's coordinates, so the result has a meaning only when both views
    // share a topmost ancestor.
    const CGPoint inRoot = CGPointApplyAffineTransform(point, transformToRoot());
    if (!view)
        return inRoot;
    return CGPointApplyAffineTransform(inRoot, CGAffineTransformInvert(view->transformToRoot()));
}

CGPoint UIView::convertPointFromView(CGPoint point, const UIView* view) const
{
    const CGPoint inRoot = view ? CGPointApplyAffineTransform(point, view->transformToRoot()) : point;
    return CGPointApplyAffineTransform(inRoot, CGAffineTransformInvert(transformToRoot()));
}

CGRect UIView::convertRectToView(CGRect rect, const UIView* view) const
{
    CGAffineTransform t = transformToRoot();
    // The maps are joined before the rectangle is converted, so it is boxed once. Between two
    // views turned by the same 45 degrees the turns cancel out, whereas boxing at each step would
    // enlarge the result.
    if (view)
        t = CGAffineTransformConcat(t, CGAffineTransformInvert(view->transformToRoot()));
    return CGRectApplyAffineTransform(rect, t);
}

CGRect UIView::convertRectFromView(CGRect rect, const UIView* view) const
{
    CGAffineTransform t = view ? view->transformToRoot() : CGAffineTransformIdentity;
    t = CGAffineTransformConcat(t, CGAffineTransformInvert(transformToRoot()));
    return CGRectApplyAffineTransform(rect, t);
}

// Gesture recognizers

void UIView::addGestureRecognizer(std::shared_ptr<UIGestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    // Adding a recognizer twice is ignored, and the hook is not called again.
    if (std::find(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), recognizer) != m_gestureRecognizers.end())
        return;
    m_gestureRecognizers.push_back(recognizer);
    if (g_gestureHook)
        g_gestureHook(*recognizer, this);
}

void UIView::removeGestureRecognizer(const UIGestureRecognizer* recognizer)
{
    auto it = std::find_if(m_gestureRecognizers.begin(), m_gestureRecognizers.end(),
                           [&](auto& r) { return r.get() == recognizer; });
    if (it == m_gestureRecognizers.end())
        return;
    // The list may own the recognizer alone, and the hook still needs it after the erase.
    auto keepAlive = *it;
    m_gestureRecognizers.erase(it);
    if (g_gestureHook)
        g_gestureHook(*keepAlive, nullptr);
}

// Responder chain

std::shared_ptr<UIResponder> UIView::nextResponder() const
{
    // A controller that is gone no longer locks, and the chain then goes on to the superview.
    if (auto controller = m_viewController.lock())
        return controller;
    if (m_superview)
        return m_superview->weak_from_this().lock();
    return nullptr;
}

std::shared_ptr<UIResponder> UIView::findFirstResponder() const
{
    auto current = UIResponder::currentFirstResponder();
    if (!current)
        return nullptr;
    // A first responder that is not a view, such as a controller, is not found here, so endEditing
    // leaves it alone.
    auto* view = dynamic_cast<UIView*>(current.get());
    if (view && view->isDescendantOfView(this))
        return current;
    return nullptr;
}

bool UIView::endEditing(bool force)
{
    auto responder = findFirstResponder();
    // Nothing to resign counts as success; false can only come from a refusal without force.
    if (!responder)
        return true;
    if (!force)
        return responder->resignFirstResponder();
    // Must stay in scope around the resign call below. If the responder refuses even so, it is
    // dropped, so a forced call returns true.
    ForcedResign forced;
    if (!responder->resignFirstResponder())
        dropFirstResponder(*responder);
    return true;
}

/*
 * Keeps a stack of child screens and shows the last one's view in a container, beneath a
 * navigation bar. Setting the list, pushing and popping all end in changeStack, which first
 * finishes a change still pending, then swaps the list, the bar's items and the views, sends the
 * will-calls and stores a Transition in m_pending. finishTransition sends the did-calls and
 * releases the removed screens, either at once or when the animation ends. A back swipe only moves
 * two views and leaves the stack alone until it ends in an ordinary animated pop, with
 * m_interactiveOffset telling slide where the finger stopped.
 */
#include "UINavigationController.h"

#include "MemoryRelease.h"
#include "NSLog.h"
#include "UIApplication.h"
#include "UIGestureRecognizerDelegate.h"
#include "UILayoutContainerView.h"
#include "UINavigationBar.h"
#include "UINavigationItem.h"
#include "UIPanGestureRecognizer.h"
#include "UIScreen.h"
#include "UIScreenEdgePanGestureRecognizer.h"
#include "UITabBarController.h"
#include "WeakSelf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Seconds for a full slide, and also the wait before the did-calls when an animated change has
// nothing to slide.
constexpr double kTransitionDuration = 0.35;
constexpr double kBarHideDuration = 0.2;
// A back swipe pops when it has gone a quarter of the width, or ends moving right quickly.
constexpr double kPopDistanceFraction = 0.25;
// Points per second.
constexpr double kPopVelocity = 500;
// How far the screen beneath a pushed one moves left, as a share of the width.
constexpr double kUnderlapFraction = 0.3;

// The counter is shared by all stacks and starts at 1, so the 0 in a fresh Transition never
// matches a live one.
uint64_t nextStackTransitionId()
{
    static uint64_t id = 0;
    return ++id;
}

// The stack's own delegate for its back gestures: they begin only when the stack can go back.
class PopGestureDelegate : public UIGestureRecognizerDelegate {
public:
    // The function must not be empty: it is called without a check, and an empty std::function
    // throws.
    explicit PopGestureDelegate(std::function<bool(UIGestureRecognizer*)> shouldBegin)
        : m_shouldBegin(std::move(shouldBegin))
    {
    }
    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override { return m_shouldBegin(recognizer); }

private:
    std::function<bool(UIGestureRecognizer*)> m_shouldBegin;
};

bool contains(const std::vector<std::shared_ptr<UIViewController>>& list, const UIViewController* controller)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& c) { return c.get() == controller; });
}

} // namespace

// One stack change between its will-calls and its did-calls. It owns the screens involved, so a
// popped screen lives until its last calls have been sent even if nobody else holds it.
struct UINavigationController::Transition {
    uint64_t id = 0;
    std::shared_ptr<UIViewController> from;
    std::shared_ptr<UIViewController> to;
    Controllers added;
    Controllers removed;
    // Set when the will-calls were sent, so that finishTransition sends the matching did-calls and
    // no others.
    bool appearance = false;
    // Set when slide ran, which means touches are off and both views may still carry transforms to
    // clear.
    bool slides = false;
};

std::shared_ptr<UINavigationController>
UINavigationController::initWithRootViewController(std::shared_ptr<UIViewController> root)
{
    // The stack has to be owned by a shared_ptr: its callbacks reach it through weak_from_this,
    // which is empty otherwise. A null root gives an empty stack.
    auto navigation = std::make_shared<UINavigationController>();
    if (root)
        navigation->setViewControllers({std::move(root)}, false);
    return navigation;
}

UINavigationController::UINavigationController() = default;

// Defined here because the header only declares Transition, and the unique_ptr holding one needs
// the complete type to delete it.
UINavigationController::~UINavigationController() = default;

std::shared_ptr<UIViewController> UINavigationController::topViewController() const
{
    const auto& stack = viewControllers();
    return stack.empty() ? nullptr : stack.back();
}

// Looks one level deep: a screen presented by the presented one is not followed.
std::shared_ptr<UIViewController> UINavigationController::visibleViewController() const
{
    auto top = topViewController();
    if (!top)
        return nullptr;
    if (auto presented = top->presentedViewController())
        return presented;
    return top;
}

void UINavigationController::setViewControllers(Controllers controllers, bool animated)
{
    Controllers stack;
    // Nulls, the stack itself and repeats are dropped, the first of a repeated screen staying: A,
    // null, B, A becomes A, B. An empty list is allowed and empties the stack.
    for (auto& controller : controllers) {
        if (controller && controller.get() != this && !contains(stack, controller.get()))
            stack.push_back(std::move(controller));
    }
    changeStack(std::move(stack), animated);
}

void UINavigationController::pushViewController(std::shared_ptr<UIViewController> controller, bool animated)
{
    if (!controller || controller.get() == this)
        return;
    // The parent check also covers other containers, and a screen still on its way out of this
    // stack, which keeps its parent until finishTransition.
    if (contains(viewControllers(), controller.get()) || controller->parentViewController()) {
        NSProgrammerError(std::string("Pushing ") + controller->typeName() +
                          ", which is already on a stack, is not supported");
        return;
    }
    Controllers stack = viewControllers();
    stack.push_back(std::move(controller));
    changeStack(std::move(stack), animated);
}

// After an animated pop on a visible stack, the returned screen is still a child of it; its parent
// is cleared when the transition finishes.
std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated)
{
    Controllers stack = viewControllers();
    if (stack.size() < 2)
        return nullptr;
    auto popped = stack.back();
    stack.pop_back();
    changeStack(std::move(stack), animated);
    return popped;
}

UINavigationController::Controllers UINavigationController::popToRootViewControllerAnimated(bool animated)
{
    const Controllers& stack = viewControllers();
    if (stack.size() < 2)
        return {};
    return popToViewController(stack.front(), animated);
}

UINavigationController::Controllers
UINavigationController::popToViewController(const std::shared_ptr<UIViewController>& controller, bool animated)
{
    const Controllers& stack = viewControllers();
    auto it = std::find(stack.begin(), stack.end(), controller);
    if (it == stack.end() || it + 1 == stack.end())
        return {};
    // Both lists are copied before changeStack replaces the vector that the iterator, and possibly
    // the controller reference too (popToRootViewControllerAnimated passes the front element),
    // points into.
    Controllers popped(it + 1, stack.end());
    Controllers kept(stack.begin(), it + 1);
    changeStack(std::move(kept), animated);
    return popped;
}

void UINavigationController::changeStack(Controllers stack, bool animated)
{
    // Comes before the old list is read, because the did-calls it sends can run screen code that
    // changes the stack.
    completePendingTransition();
    // Holds the stack until the method returns, since a screen's callback may drop the last other
    // reference to it.
    auto keepAlive = weak_from_this().lock();
    const Controllers old = viewControllers();
    auto from = old.empty() ? nullptr : old.back();
    auto to = stack.empty() ? nullptr : stack.back();
    Controllers added;
    Controllers removed;
    // Screens in both lists get no parent calls. Going from A, B, C to A, D adds D and removes B
    // and C; from is C, to is D, and because D is new it slides in as a push.
    for (const auto& c : stack)
        if (!contains(old, c.get()))
            added.push_back(c);
    for (const auto& c : old)
        if (!contains(stack, c.get()))
            removed.push_back(c);

    for (const auto& c : added) {
        // pushViewController refuses a screen that has a parent, so this serves
        // setViewControllers, which may take screens over from another container.
        if (auto parent = c->parentViewController(); parent && parent.get() != this)
            c->removeFromParentViewController();
        c->willMoveToParentViewController(this);
        setParentOf(*c, this);
    }
    // Removed screens are only told here. Their parent stays set until finishTransition, which
    // clears it just before the did-call.
    for (const auto& c : removed)
        c->willMoveToParentViewController(nullptr);
    mutableChildViewControllers() = std::move(stack);
    updateBarItems();

    const bool topChanged = from != to;
    // Without a new top screen or a visible stack there are no appearance calls and nothing to
    // animate, so such a change finishes at once even when animated is true.
    const bool appearance = topChanged && isViewLoaded() && isVisible();
    // A push slides the new screen in from the right over the old one, which moves a third of
    // the way left; a pop slides the old screen off to the right over the one beneath.
    const bool slides =
        animated && appearance && from && to && from->isViewLoaded() && from->view()->superview() == view().get();
    const bool push = slides && contains(added, to.get());
    if (isViewLoaded() && topChanged) {
        const auto& container = view();
        // When sliding, the old view has to stay in the container to be seen moving;
        // finishTransition takes it out later.
        if (from && from->isViewLoaded() && from->view()->superview() == container.get() && !slides)
            from->view()->removeFromSuperview();
        if (to) {
            // A returning screen goes under the one leaving, to be uncovered by it. A pushed one
            // goes just below the bar, which puts it over the old screen.
            if (slides && !push)
                container->insertSubviewBelowSubview(to->view(), from->view().get());
            else
                container->insertSubviewBelowSubview(to->view(), navigationBar().get());
        }
        container->setNeedsLayout();
        // Lays the new view out now, so that a slide starts with the view already at its final
        // size.
        container->layoutIfNeeded();
    }
    if (auto tabs = tabBarController())
        tabs->updateTabBarVisibility();
    if (appearance) {
        // The leaving screen is told first, and finishTransition keeps the same order for the
        // did-calls.
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }

    auto transition = std::make_unique<Transition>();
    transition->id = nextStackTransitionId();
    transition->from = from;
    transition->to = to;
    transition->added = std::move(added);
    transition->removed = std::move(removed);
    transition->appearance = appearance;
    transition->slides = slides;
    const uint64_t id = transition->id;
    // Must be stored before the animation starts or finishTransition is called, since
    // finishTransition does nothing without a pending record of the same id.
    m_pending = std::move(transition);
    if (slides) {
        slide(id, push, from->view(), to->view());
    } else if (animated && appearance && to) {
        std::weak_ptr<UIResponder> weakSelf = weak_from_this();
        // There is nothing to slide, for instance when the first screen is set on an empty visible
        // stack, so an animation without changes serves as a timer for the did-calls.
        UIView::animateWithDuration(kTransitionDuration, nullptr, [weakSelf, id](bool) {
            if (auto self = std::static_pointer_cast<UINavigationController>(weakSelf.lock()))
                self->finishTransition(id);
        });
    } else {
        finishTransition(id);
    }
}

// Animates both views by their transforms alone, leaving their frames as laid out. At a width of
// 400, a push brings the new view from 400 to 0 while the old one goes from 0 to -120; a pop runs
// the same paths backwards.
void UINavigationController::slide(uint64_t id, bool push, const std::shared_ptr<UIView>& fromView,
                                   const std::shared_ptr<UIView>& toView)
{
    const double width = view()->bounds().size.width;
    // Touches wait until the screens have settled: a second tap does not push a second screen.
    view()->setUserInteractionEnabled(false);
    double duration = kTransitionDuration;
    if (push) {
        // The starting places are set without animation, or the jump to them could itself be
        // animated when the caller is inside an animation block.
        UIView::performWithoutAnimation([&] {
            toView->setTransform(CGAffineTransformMakeTranslation(width, 0));
            fromView->setTransform(CGAffineTransformIdentity);
        });
    } else if (m_interactiveOffset > 0) {
        // A back swipe let go past its mark: the screens go on from where the finger left them.
        duration = std::max(0.15, kTransitionDuration * (1 - m_interactiveOffset / width));
    } else {
        UIView::performWithoutAnimation([&] {
            toView->setTransform(CGAffineTransformMakeTranslation(-width * kUnderlapFraction, 0));
            fromView->setTransform(CGAffineTransformIdentity);
        });
    }
    // Cleared once used, or the next pop from code would be taken for the end of a swipe and skip
    // its starting places.
    m_interactiveOffset = 0;
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    UIView::animateWithDuration(
        duration, 0, UIViewAnimationOptionCurveEaseOut,
        [&] {
            toView->setTransform(CGAffineTransformIdentity);
            fromView->setTransform(CGAffineTransformMakeTranslation(push ? -width * kUnderlapFraction : width, 0));
        },
        [weakSelf, id](bool) {
            if (auto self = std::static_pointer_cast<UINavigationController>(weakSelf.lock()))
                self->finishTransition(id);
        });
}

// Runs from an animation's completion or early from completePendingTransition. If change 7 is cut
// short by change 8, the late completion of 7 finds id 8 pending and returns, so no did-call is
// sent twice.
void UINavigationController::finishTransition(uint64_t id)
{
    if (!m_pending || m_pending->id != id)
        return;
    auto keepAlive = weak_from_this().lock();
    // Taken out of m_pending first, so isTransitioning is already false during the did-calls and a
    // screen may start another change from them.
    auto transition = std::move(m_pending);
    if (transition->slides && isViewLoaded()) {
        view()->setUserInteractionEnabled(true);
        // The screen that slid away leaves the container, at rest.
        if (transition->from && transition->from->isViewLoaded()) {
            const auto& fromView = transition->from->view();
            fromView->setTransform(CGAffineTransformIdentity);
            // This applies to pushes too: a covered screen's view leaves the container, and
            // changeStack inserts it again when the screen returns to the top.
            if (fromView->superview() == view().get() && transition->from != topViewController())
                fromView->removeFromSuperview();
        }
        if (transition->to && transition->to->isViewLoaded())
            transition->to->view()->setTransform(CGAffineTransformIdentity);
    }
    if (transition->appearance) {
        if (transition->from)
            transition->from->endAppearanceTransition();
        if (transition->to)
            transition->to->endAppearanceTransition();
    }
    for (const auto& c : transition->added)
        if (c->parentViewController().get() == this)
            c->didMoveToParentViewController(this);
    for (const auto& c : transition->removed) {
        // A screen that a callback has put back on the stack keeps its parent and gets no call
        // about leaving.
        if (c->parentViewController().get() == this && !contains(viewControllers(), c.get())) {
            setParentOf(*c, nullptr);
            c->didMoveToParentViewController(nullptr);
        }
    }
    if (!transition->removed.empty())
        MemoryRelease::afterScreenLeft();
}

void UINavigationController::completePendingTransition()
{
    if (m_pending)
        finishTransition(m_pending->id);
}

// Names the top screen only, and none while its view or the stack's is unloaded; the checks come
// first so that asking does not load a view.
std::vector<std::shared_ptr<UIViewController>> UINavigationController::childViewControllersForAppearance() const
{
    auto top = topViewController();
    if (!top || !top->isViewLoaded() || !isViewLoaded())
        return {};
    return {top};
}

// Bar

const std::shared_ptr<UINavigationBar>& UINavigationController::navigationBar()
{
    if (!m_bar) {
        const double width = UIScreen::mainScreen().bounds().size.width;
        m_bar = UINavigationBar::create(CGRectMake(0, UIStatusBarHeight, width, UINavigationBar::kHeight));
        // A weak reference, because the stack owns the bar and the bar owns this action; a strong
        // one would keep both alive for good.
        std::weak_ptr<UIResponder> weakSelf = weak_from_this();
        m_bar->setBackButtonAction([weakSelf] {
            if (auto self = std::static_pointer_cast<UINavigationController>(weakSelf.lock()))
                self->popViewControllerAnimated(true);
        });
        // Earlier stack changes skipped the bar because it did not exist yet, so it takes over the
        // current items here.
        updateBarItems();
    }
    return m_bar;
}

void UINavigationController::updateBarItems()
{
    if (!m_bar)
        return;
    // Items go in stack order, root first, so the last is the top screen's and the one before it
    // belongs to the back button.
    UINavigationBar::Items items;
    for (const auto& controller : viewControllers())
        items.push_back(controller->navigationItem());
    m_bar->setItems(std::move(items));
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (m_barHidden == hidden)
        return;
    // The flag is kept even before the view is loaded; the first layout then reads it.
    m_barHidden = hidden;
    if (!isViewLoaded())
        return;
    auto relayout = [this] {
        view()->setNeedsLayout();
        // Laying out at once puts the frame changes inside the animation block; left for a later
        // pass, they would not be animated.
        view()->layoutIfNeeded();
    };
    if (animated)
        UIView::animateWithDuration(kBarHideDuration, relayout);
    else
        relayout();
}

// View

void UINavigationController::loadView()
{
    // The container belongs to the stack, so its layout callback holds the stack weakly to avoid a
    // cycle.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    auto container = UILayoutContainerView::create(UIScreen::mainScreen().bounds(), [weakSelf](UILayoutContainerView&) {
        if (auto self = std::static_pointer_cast<UINavigationController>(weakSelf.lock()))
            self->layoutContent();
    });
    container->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    container->setBackgroundColor(UIColor::whiteColor());
    // Must come before attachGestures, which asks for view() again.
    setView(container);
    if (auto top = topViewController())
        container->addSubview(top->view());
    // Added after the screen's view so that it lies on top; later screens are inserted below it.
    container->addSubview(navigationBar());
    attachGestures();
}

void UINavigationController::layoutContent()
{
    if (!isViewLoaded())
        return;
    const auto& container = view();
    const CGRect area = container->bounds();
    const double status = UIApplication::sharedApplication().isStatusBarHidden() ? 0 : UIStatusBarHeight;
    const auto& bar = navigationBar();
    bar->setFrame(CGRectMake(0, status, area.size.width, UINavigationBar::kHeight));
    bar->setHidden(m_barHidden);
    auto top = topViewController();
    // The bar is placed even when there is no screen to show. A top view outside the container is
    // left alone.
    if (!top || !top->isViewLoaded() || top->view()->superview() != container.get())
        return;
    top->view()->setFrame(contentFrame(*top));
}

// With a status bar of 20 points, an opaque bar and a container 600 high, the screen starts at 64
// and is 536 high; a tab bar covering 49 more leaves 487. A hidden navigation bar or a screen
// reaching under it starts at 0, beneath the status bar as well.
CGRect UINavigationController::contentFrame(UIViewController& top)
{
    const auto& container = view();
    const CGRect area = container->bounds();
    const double status = UIApplication::sharedApplication().isStatusBarHidden() ? 0 : UIStatusBarHeight;
    const auto& bar = navigationBar();
    const unsigned edges = top.edgesForExtendedLayout();
    // Extending to the top edge is not enough under an opaque bar: the screen must also ask to
    // include opaque bars.
    const bool underBar = (edges & UIRectEdgeTop) && (bar->isTranslucent() || top.extendedLayoutIncludesOpaqueBars());
    const double y = (m_barHidden || underBar) ? 0 : status + UINavigationBar::kHeight;
    double bottom = area.size.height;
    if (auto tabs = tabBarController(); tabs && !(edges & UIRectEdgeBottom))
        bottom -= tabs->obscuredBottomHeight();
    // The height stops at 0 when the bars need more room than the container has.
    return CGRectMake(0, y, area.size.width, std::max(0.0, bottom - y));
}

// Back gestures

bool UINavigationController::canPopInteractively() const
{
    return viewControllers().size() > 1 && !isTransitioning();
}

// Made on first use and then kept, so a delegate set on it before the view loads is still in place
// when attachGestures adds it.
std::shared_ptr<UIScreenEdgePanGestureRecognizer> UINavigationController::interactivePopGestureRecognizer()
{
    if (!m_edgePop) {
        std::weak_ptr<UINavigationController> weakSelf = ::weakSelf(this);
        m_edgePop =
            UIScreenEdgePanGestureRecognizer::create(weakAction(this, &UINavigationController::handlePopGesture));
        m_edgePop->setEdges(UIRectEdgeLeft);
        // Also held in a member, so the delegate's life does not depend on the recognizer owning
        // it. Once the stack is gone, it answers no.
        m_edgePopDelegate = std::make_shared<PopGestureDelegate>([weakSelf](UIGestureRecognizer*) {
            auto self = weakSelf.lock();
            return self && self->canPopInteractively();
        });
        m_edgePop->setDelegate(m_edgePopDelegate);
    }
    return m_edgePop;
}

void UINavigationController::attachGestures()
{
    const auto& container = view();
    container->addGestureRecognizer(interactivePopGestureRecognizer());
}

void UINavigationController::handlePopGesture(UIGestureRecognizer* recognizer)
{
    if (!isViewLoaded())
        return;
    auto* pan = static_cast<UIPanGestureRecognizer*>(recognizer);
    const UIGestureRecognizerState state = recognizer->state();
    if (state == UIGestureRecognizerState::Began) {
        beginInteractivePop();
        return;
    }
    // No swipe is under way, for example because beginInteractivePop declined, so the rest of this
    // gesture is ignored.
    if (!m_interactiveBelow)
        return;
    const double width = view()->bounds().size.width;
    const CGPoint translation = pan->translationInView(view().get());
    if (state == UIGestureRecognizerState::Changed) {
        // Clamped so that a drag back to the left cannot pull the screen past its resting place.
        moveInteractivePop(std::clamp(translation.x, 0.0, width));
        return;
    }
    const CGPoint velocity = pan->velocityInView(view().get());
    // Only a normal end can pop; a cancelled swipe slides back however far it went. At a width of
    // 400, ending at 100 pops, ending at 40 pops at a speed of 500 or more, and ending at 40 more
    // slowly slides back.
    const bool pops = state == UIGestureRecognizerState::Ended && translation.x > 0 &&
                      (translation.x >= width * kPopDistanceFraction || velocity.x >= kPopVelocity);
    endInteractivePop(pops);
}

void UINavigationController::beginInteractivePop()
{
    const Controllers& stack = viewControllers();
    // Checked here as well as in the delegate, because a screen can replace or clear the delegate.
    if (stack.size() < 2 || isTransitioning() || m_interactiveBelow)
        return;
    auto top = stack.back();
    auto below = stack[stack.size() - 2];
    if (!top->isViewLoaded())
        return;
    // The screen beneath shows under the finger, a little to the left, until the swipe ends.
    m_interactiveBelow = below;
    const auto& belowView = below->view();
    // The frame is set before the transform, since it describes the view's place at rest.
    belowView->setFrame(contentFrame(*below));
    belowView->setTransform(CGAffineTransformMakeTranslation(-view()->bounds().size.width * kUnderlapFraction, 0));
    view()->insertSubviewBelowSubview(belowView, top->view().get());
}

// The screen beneath covers its smaller distance in the same time as the top one. At a width of
// 400 and an offset of 100, the top is at 100 and the one beneath at -90; at 400 the one beneath
// reaches 0.
void UINavigationController::moveInteractivePop(double offset)
{
    auto top = topViewController();
    if (!top || !m_interactiveBelow)
        return;
    const double width = view()->bounds().size.width;
    m_interactiveOffset = offset;
    top->view()->setTransform(CGAffineTransformMakeTranslation(offset, 0));
    m_interactiveBelow->view()->setTransform(
        CGAffineTransformMakeTranslation(-width * kUnderlapFraction * (1 - offset / width), 0));
}

void UINavigationController::endInteractivePop(bool pops)
{
    // Moving it out clears the member, which lets the next swipe begin.
    auto below = std::move(m_interactiveBelow);
    auto top = topViewController();
    if (!below || !top)
        return;
    if (pops) {
        // The stack changes only now, through the same virtual method the back button uses, so an
        // override sees swipes too. The transforms and m_interactiveOffset stay as they are for
        // slide to continue from.
        popViewControllerAnimated(true);
        return;
    }
    // Let go too early: the screen slides back, and the one beneath leaves again.
    const double width = view()->bounds().size.width;
    // Here the time grows with the distance to return: at a width of 400, 100 would take 0.0875 s
    // and is raised to 0.15 s, while 300 takes 0.2625 s.
    const double duration = std::max(0.15, kTransitionDuration * m_interactiveOffset / width);
    m_interactiveOffset = 0;
    auto topView = top->view();
    auto belowView = below->view();
    // This slide has no Transition, so finishTransition will not restore touches; the completion
    // below does.
    view()->setUserInteractionEnabled(false);
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    UIView::animateWithDuration(
        duration, 0, UIViewAnimationOptionCurveEaseOut,
        [&] {
            topView->setTransform(CGAffineTransformIdentity);
            belowView->setTransform(CGAffineTransformMakeTranslation(-width * kUnderlapFraction, 0));
        },
        [weakSelf, below](bool) {
            auto self = std::static_pointer_cast<UINavigationController>(weakSelf.lock());
            // Reset even when the stack is gone, because the screen may outlive it and be shown
            // elsewhere.
            below->view()->setTransform(CGAffineTransformIdentity);
            if (!self)
                return;
            self->view()->setUserInteractionEnabled(true);
            // Code may have popped to this screen during the slide back; its view is then the one
            // on show and must stay.
            if (below != self->topViewController() && below->view()->superview() == self->view().get())
                below->view()->removeFromSuperview();
        });
}

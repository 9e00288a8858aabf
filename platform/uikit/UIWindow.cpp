/*
 * Swaps a window's root controller, drives its appearance callbacks and routes touches to
 * recognizers and views. The root appears or disappears when m_visible changes, so a root set
 * while the window is not visible waits for setHidden(false). A touch gets its view in its began
 * phase, and later phases go to that stored view without a new hit test. In each phase
 * UIGestureDelivery hears of the touches first, and its answer decides whether the view gets them
 * too.
 */
#include "UIWindow.h"

#include "MemoryRelease.h"
#include "UIApplication.h"
#include "UIEvent.h"
#include "UIGestureDelivery.h"
#include "UIScreen.h"
#include "UIViewController.h"

std::shared_ptr<UIWindow> UIWindow::create(CGRect frame)
{
    return std::make_shared<UIWindow>(frame);
}

std::shared_ptr<UIWindow> UIWindow::create()
{
    return create(UIScreen::mainScreen().bounds());
}

UIWindow::UIWindow(CGRect frame) : UIView(frame) {}

UIWindow::~UIWindow() = default;

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller)
{
    if (m_rootViewController == controller)
        return;
    // Appearance callbacks run controller code that may drop the last other reference to this
    // window, so this one keeps it alive to the end of the call.
    auto keepAlive = sharedView();
    auto old = std::move(m_rootViewController);
    m_rootViewController = controller;
    if (old) {
        // Read once before the transition, so the end call below matches the begin call whatever
        // the callbacks change in between.
        const bool wasShown = old->isVisible();
        if (wasShown)
            old->beginAppearanceTransition(false, false);
        // What the old root presents leaves with it.
        for (auto presented = old->presentedViewController(); presented;
             presented = presented->presentedViewController()) {
            // The loaded check comes first because the view is dereferenced next. A view that has
            // another parent stays where it is.
            if (presented->isViewLoaded() && presented->viewIfLoaded()->superview() == this)
                presented->viewIfLoaded()->removeFromSuperview();
        }
        if (old->isViewLoaded() && old->viewIfLoaded()->superview() == this)
            old->viewIfLoaded()->removeFromSuperview();
        if (wasShown)
            old->endAppearanceTransition();
        MemoryRelease::afterScreenLeft();
    }
    if (!controller)
        return;
    const auto& view = controller->view();
    view->setFrame(bounds());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    insertSubviewAtIndex(view, 0);
    // The view has its final size before the controller is told that it appears. In a window not
    // yet visible, setHidden() makes that call later.
    layoutIfNeeded();
    if (m_visible) {
        controller->beginAppearanceTransition(true, false);
        controller->endAppearanceTransition();
    }
}

void UIWindow::makeKeyWindow()
{
    UIApplication::sharedApplication().setKeyWindow(std::static_pointer_cast<UIWindow>(sharedView()));
}

bool UIWindow::isKeyWindow() const
{
    return UIApplication::sharedApplication().keyWindow().get() == this;
}

void UIWindow::makeKeyAndVisible()
{
    makeKeyWindow();
    setHidden(false);
}

void UIWindow::setHidden(bool hidden)
{
    UIView::setHidden(hidden);
    const bool visible = !hidden;
    // m_visible starts false, so the first setHidden(false) counts as a change. A repeated one, as
    // from a second makeKeyAndVisible(), stops here and the root does not appear twice.
    if (m_visible == visible)
        return;
    m_visible = visible;
    if (!m_rootViewController)
        return;
    layoutIfNeeded();
    m_rootViewController->beginAppearanceTransition(visible, false);
    m_rootViewController->endAppearanceTransition();
}

void UIWindow::layoutSubviews()
{
    if (m_rootViewController && m_rootViewController->isViewLoaded()) {
        const auto& view = m_rootViewController->viewIfLoaded();
        if (view->superview() == this)
            view->setFrame(bounds());
    }
}

std::shared_ptr<UIResponder> UIWindow::nextResponder() const
{
    return UIApplication::sharedApplication().weak_from_this().lock();
}

void UIWindow::sendEvent(UIEvent& event)
{
    auto keepAlive = sharedView();
    layoutIfNeeded();
    UITouchSet began, moved, ended, cancelled;
    for (const auto& touch : event.allTouches()) {
        switch (touch->phase()) {
        case UITouchPhase::Began:
            began.push_back(touch);
            break;
        case UITouchPhase::Moved:
            moved.push_back(touch);
            break;
        case UITouchPhase::Ended:
            ended.push_back(touch);
            break;
        case UITouchPhase::Cancelled:
            cancelled.push_back(touch);
            break;
        case UITouchPhase::Stationary:
            break;
        }
    }
    if (!began.empty()) {
        for (const auto& touch : began) {
            if (!touch->window())
                touch->setWindow(keepAlive);
            // Every new touch has its view before gesture delivery hears of any of them.
            touch->setView(hitTest(touch->locationInWindow(), &event));
        }
        UIGestureDelivery::touchesBegan(began, event);
        for (const auto& touch : began) {
            auto view = touch->view();
            // Asked after the recognizers have had the touch, because gesture delivery may keep it
            // from the view. The hit test may also have found no view.
            if (!view || !UIGestureDelivery::viewReceivesTouch(*touch))
                continue;
            UIGestureDelivery::noteViewBegan(*touch);
            // Each touch travels in a set of its own: two fingers landing together on one view
            // give it two touchesBegan calls.
            view->touchesBegan({touch}, &event);
        }
    }
    if (!moved.empty()) {
        UIGestureDelivery::touchesMoved(moved, event);
        for (const auto& touch : moved) {
            auto view = touch->view();
            if (view && UIGestureDelivery::viewReceivesTouch(*touch))
                view->touchesMoved({touch}, &event);
        }
    }
    if (!ended.empty()) {
        UIGestureDelivery::touchesEnded(ended, event);
        for (const auto& touch : ended) {
            auto view = touch->view();
            if (view && UIGestureDelivery::viewReceivesTouch(*touch))
                view->touchesEnded({touch}, &event);
        }
        // Comes last, since the loop above still asks gesture delivery about these touches.
        UIGestureDelivery::touchesFinished(ended);
    }
    if (!cancelled.empty()) {
        UIGestureDelivery::touchesCancelled(cancelled, event);
        for (const auto& touch : cancelled) {
            auto view = touch->view();
            if (view && UIGestureDelivery::viewReceivesTouch(*touch))
                view->touchesCancelled({touch}, &event);
        }
        UIGestureDelivery::touchesFinished(cancelled);
    }
}

#pragma once

#include "UIViewController.h"

#include <memory>
#include <vector>

class UIGestureRecognizer;
class UIGestureRecognizerDelegate;
class UINavigationBar;
class UIPanGestureRecognizer;
class UIScreenEdgePanGestureRecognizer;

// A stack of screens: the top one's view fills the content area under the navigation bar (or
// extends beneath a translucent bar), the bar shows the stack's navigation items. Pushing and
// popping switch the views at once and send the appearance calls in the phone's order
// (disappearing screen's will, appearing screen's will, then the two did-calls), the did-calls
// after the 0.35 s of an animated transition on the run loop's clock. Every stack gets the
// left-edge interactive pop gesture and a full-screen back swipe (a rightward drag anywhere on
// the content pops when the stack holds more than one screen). Animated pushes and pops slide
// the screens across on the run loop's clock, and touches are ignored until they settle; a back
// swipe moves the screen with the finger, with the one beneath showing under it.
class UINavigationController : public UIViewController {
public:
    using Controllers = std::vector<std::shared_ptr<UIViewController>>;

    static std::shared_ptr<UINavigationController> initWithRootViewController(std::shared_ptr<UIViewController> root);
    UINavigationController();
    ~UINavigationController() override;

    const Controllers& viewControllers() const { return childViewControllers(); }
    virtual void setViewControllers(Controllers controllers, bool animated = false);
    std::shared_ptr<UIViewController> topViewController() const;
    // The top screen, or what it presents.
    std::shared_ptr<UIViewController> visibleViewController() const;

    // Pushing a screen that is already on a stack does nothing.
    virtual void pushViewController(std::shared_ptr<UIViewController> controller, bool animated);
    // nullptr when only the root is left.
    virtual std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
    // The screens taken off, from the one above the root up.
    Controllers popToRootViewControllerAnimated(bool animated);
    // Pops to `controller` (nothing when it is not on the stack); returns the screens taken off.
    Controllers popToViewController(const std::shared_ptr<UIViewController>& controller, bool animated);

    const std::shared_ptr<UINavigationBar>& navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // The left-edge back gesture. Its delegate (the stack's own unless a screen replaces or
    // clears it) lets it begin only while there is a screen to go back to.
    std::shared_ptr<UIScreenEdgePanGestureRecognizer> interactivePopGestureRecognizer();

    // A push or pop whose did-calls are still due.
    bool isTransitioning() const { return m_pending != nullptr; }

    void loadView() override;

protected:
    std::vector<std::shared_ptr<UIViewController>> childViewControllersForAppearance() const override;

private:
    struct Transition;
    void changeStack(Controllers stack, bool animated);
    void finishTransition(uint64_t id);
    void completePendingTransition();
    void layoutContent();
    void updateBarItems();
    void attachGestures();
    void handlePopGesture(UIGestureRecognizer* recognizer);
    void beginInteractivePop();
    void moveInteractivePop(double offset);
    void endInteractivePop(bool pops);
    void slide(uint64_t id, bool push, const std::shared_ptr<UIView>& fromView, const std::shared_ptr<UIView>& toView);
    // Where a screen's view goes in the container (under or below the bar, above a tab bar).
    CGRect contentFrame(UIViewController& top);
    bool canPopInteractively() const;

    std::shared_ptr<UINavigationBar> m_bar;
    bool m_barHidden = false;
    std::shared_ptr<UIScreenEdgePanGestureRecognizer> m_edgePop;
    std::shared_ptr<UIGestureRecognizerDelegate> m_edgePopDelegate;
    std::unique_ptr<Transition> m_pending;
    std::shared_ptr<UIViewController> m_interactiveBelow; // shown under a back swipe
    double m_interactiveOffset = 0;                       // how far the swipe has moved the screen
};

#pragma once

#include "TypeName.h"
#include "UIRectEdge.h"
#include "UIResponder.h"
#include "UIStatusBar.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UINavigationController;
class UINavigationItem;
class UITabBarController;
class UITabBarItem;
class UIView;
class UIWindow;

enum class UIModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };
enum class UIModalPresentationStyle {
    FullScreen,
    PageSheet,
    FormSheet,
    CurrentContext,
    Custom,
    OverFullScreen,
    OverCurrentContext,
    Popover,
    None,
};

// Where a controller is in its appearance: off screen, about to appear, on screen, about to go.
enum class UIViewControllerAppearance { Disappeared, Appearing, Appeared, Disappearing };

// A screen: it owns a view that it makes on first use (loadView, then viewDidLoad), is told
// when the view appears and disappears, carries what bars show for it (navigation item, tab bar
// item) and lives in a family of controllers: a parent that contains it (navigation or tab bar
// controller), children, and the controller it presents modally or that presents it. Parents
// and presenters hold their children and presented controllers; the way back is weak.
class UIViewController : public UIResponder {
public:
    using Completion = std::function<void()>;

    static std::shared_ptr<UIViewController> create();
    UIViewController();
    ~UIViewController() override;
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    std::shared_ptr<UIViewController> sharedController()
    {
        return std::static_pointer_cast<UIViewController>(shared_from_this());
    }

    // The view, loaded on first use: loadView (which makes a plain view of the screen's size
    // unless overridden) then viewDidLoad, once.
    const std::shared_ptr<UIView>& view();
    void setView(std::shared_ptr<UIView> view);
    bool isViewLoaded() const { return m_view != nullptr; }
    // The view when it is loaded (no loading), else nullptr.
    const std::shared_ptr<UIView>& viewIfLoaded() const { return m_view; }
    void loadViewIfNeeded() { view(); }
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }

    UIViewControllerAppearance appearance() const { return m_appearance; }
    // On screen or about to be (between viewWillAppear and viewWillDisappear).
    bool isVisible() const
    {
        return m_appearance == UIViewControllerAppearance::Appearing ||
               m_appearance == UIViewControllerAppearance::Appeared;
    }
    // Containers call these around showing or hiding a child: they send viewWillAppear or
    // viewWillDisappear, then, at the end, the did-call, to this controller and to the children
    // it shows. A repeated call in the same direction does nothing.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();

    // The title; setting it also titles the navigation item and the tab bar item.
    const std::string& title() const { return m_title; }
    virtual void setTitle(const std::string& title);
    const std::shared_ptr<UINavigationItem>& navigationItem();
    const std::shared_ptr<UITabBarItem>& tabBarItem();
    void setTabBarItem(std::shared_ptr<UITabBarItem> item);

    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }
    // Edges under which the view extends beneath translucent bars (all by default).
    unsigned edgesForExtendedLayout() const { return m_edgesForExtendedLayout; }
    void setEdgesForExtendedLayout(unsigned edges);
    bool extendedLayoutIncludesOpaqueBars() const { return m_extendedLayoutIncludesOpaqueBars; }
    void setExtendedLayoutIncludesOpaqueBars(bool includes);
    // Kept as set: scroll views read it to pad themselves below bars.
    bool automaticallyAdjustsScrollViewInsets() const { return m_automaticallyAdjustsScrollViewInsets; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { m_automaticallyAdjustsScrollViewInsets = adjusts; }

    // The family (weak references back; nullptr when there is none).
    std::shared_ptr<UIViewController> parentViewController() const { return m_parent.lock(); }
    // The nearest navigation (tab bar) controller among the ancestors.
    std::shared_ptr<UINavigationController> navigationController() const;
    std::shared_ptr<UITabBarController> tabBarController() const;
    // The controller that presents this one (or an ancestor of it).
    std::shared_ptr<UIViewController> presentingViewController() const;
    // The controller that this one (or an ancestor of it) presents.
    std::shared_ptr<UIViewController> presentedViewController() const;
    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return m_children; }
    // Adds a child (its willMoveToParentViewController runs; the caller adds its view and then
    // calls didMoveToParentViewController).
    void addChildViewController(std::shared_ptr<UIViewController> child);
    // Leaves the parent (didMoveToParentViewController(nullptr) runs; the caller calls
    // willMoveToParentViewController(nullptr) first and removes the view).
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(UIViewController* parent) { (void)parent; }
    virtual void didMoveToParentViewController(UIViewController* parent) { (void)parent; }

    // Modal presentation. The topmost ancestor presents: the new screen's view covers the
    // window at once (drawn rising or fading in over the animation; a covered presenter hides at
    // its end) and the presenter gets viewWillDisappear (not for the "over" styles and
    // alerts, which leave it on screen); the did-calls and the completion come after the
    // animation's 0.4 s on the run loop's clock, or at once without animation. A controller
    // that already presents, or that is not in a window, does not present.
    void presentViewController(std::shared_ptr<UIViewController> controller, bool animated,
                               Completion completion = nullptr);
    // Dismisses what this controller's family presents or, when it presents nothing, its own
    // presentation (with everything presented above it).
    void dismissViewControllerAnimated(bool animated, Completion completion = nullptr);
    // Cross dissolve fades; the others rise from the bottom edge (the flip and curl are not drawn).
    UIModalTransitionStyle modalTransitionStyle() const { return m_modalTransitionStyle; }
    void setModalTransitionStyle(UIModalTransitionStyle style) { m_modalTransitionStyle = style; }
    UIModalPresentationStyle modalPresentationStyle() const { return m_modalPresentationStyle; }
    void setModalPresentationStyle(UIModalPresentationStyle style) { m_modalPresentationStyle = style; }
    // Whether the presenter stays on screen beneath this controller when it is presented.
    virtual bool presentsOverPresenter() const;

    virtual UIStatusBarStyle preferredStatusBarStyle() const { return UIStatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    // Counted (tests); the application's status bar keeps the style it was given.
    void setNeedsStatusBarAppearanceUpdate() { ++m_statusBarUpdateRequests; }
    int statusBarAppearanceUpdateRequests() const { return m_statusBarUpdateRequests; }

    // Responder chain: the view's superview, else the parent, else the presenter.
    std::shared_ptr<UIResponder> nextResponder() const override;

    // The controller's class name, for logs and test failures.
    const char* typeName() const { return typeNameOf(typeid(*this)); }

protected:
    // The children whose appearance follows this controller's: by default those whose views
    // are inside this controller's view; containers name the one they show.
    virtual std::vector<std::shared_ptr<UIViewController>> childViewControllersForAppearance() const;

    // For containers that manage their list of children themselves (a navigation stack).
    std::vector<std::shared_ptr<UIViewController>>& mutableChildViewControllers() { return m_children; }
    // Makes `child` point back at this controller (or nowhere) without touching the list.
    void setParentOf(UIViewController& child, UIViewController* parent);

private:
    std::shared_ptr<UIViewController> presentationRoot();
    void finishPresentation(uint64_t id);
    void dismissPresented(bool animated, Completion completion);
    void finishDismissal(uint64_t id);

    struct PresentationTransition {
        uint64_t id = 0;
        bool dismissing = false;
        bool coversPresenter = false;
        bool presenterAppearance = false;
        std::shared_ptr<UIViewController> top;                  // appearing (present) or disappearing (dismiss)
        std::vector<std::shared_ptr<UIViewController>> removed; // dismissed controllers
        Completion completion;
    };
    void completePendingPresentation();

    std::shared_ptr<UIView> m_view;
    bool m_loadingView = false;
    UIViewControllerAppearance m_appearance = UIViewControllerAppearance::Disappeared;
    bool m_appearanceAnimated = false;
    std::string m_title;
    std::shared_ptr<UINavigationItem> m_navigationItem;
    std::shared_ptr<UITabBarItem> m_tabBarItem;
    bool m_hidesBottomBarWhenPushed = false;
    unsigned m_edgesForExtendedLayout = UIRectEdgeAll;
    bool m_extendedLayoutIncludesOpaqueBars = false;
    bool m_automaticallyAdjustsScrollViewInsets = true;
    std::weak_ptr<UIViewController> m_parent;
    std::vector<std::shared_ptr<UIViewController>> m_children;
    std::shared_ptr<UIViewController> m_presented;
    std::weak_ptr<UIViewController> m_presenting;
    UIModalTransitionStyle m_modalTransitionStyle = UIModalTransitionStyle::CoverVertical;
    UIModalPresentationStyle m_modalPresentationStyle = UIModalPresentationStyle::FullScreen;
    int m_statusBarUpdateRequests = 0;
    std::unique_ptr<PresentationTransition> m_pendingPresentation;
};

#pragma once

#include "UITabBarControllerDelegate.h"
#include "UIViewController.h"

#include <memory>
#include <vector>

class UITabBar;

// Tabs of screens (usually navigation stacks) with the tab bar at the bottom. Only the selected
// tab's view is in the view, loaded when the tab is first shown; selecting another tab swaps
// the views and sends the appearance calls. A tap on a tab asks the delegate, selects it (a
// tap on the selected navigation tab goes back to its root) and tells the delegate. The tab
// bar hides while the selected stack holds a screen that hides the bottom bar.
class UITabBarController : public UIViewController {
public:
    using Controllers = std::vector<std::shared_ptr<UIViewController>>;

    static std::shared_ptr<UITabBarController> create();
    UITabBarController();
    ~UITabBarController() override;

    const Controllers& viewControllers() const { return childViewControllers(); }
    void setViewControllers(Controllers controllers, bool animated = false);
    // -1 when there are no tabs.
    long selectedIndex() const { return m_selectedIndex; }
    // Out-of-range indexes are ignored.
    void setSelectedIndex(long index);
    std::shared_ptr<UIViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<UIViewController>& controller);

    const std::shared_ptr<UITabBar>& tabBar();
    std::shared_ptr<UITabBarControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UITabBarControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // Hides the tab bar while the selected stack holds a screen that hides the bottom bar, and
    // shows it otherwise; navigation controllers call it when their stack changes.
    void updateTabBarVisibility();
    // Takes the tabs' items again (a screen replaced its tab bar item).
    void updateTabBarItems();
    // How much of the tabs' area the tab bar covers (a visible translucent bar; an opaque bar
    // shortens the tabs' area instead).
    double obscuredBottomHeight() const;

    void loadView() override;

protected:
    std::vector<std::shared_ptr<UIViewController>> childViewControllersForAppearance() const override;

private:
    void showSelected(const std::shared_ptr<UIViewController>& previous);
    void layoutTabs();
    void tabTapped(long index);

    long m_selectedIndex = -1;
    std::shared_ptr<UITabBar> m_tabBar;
    std::weak_ptr<UITabBarControllerDelegate> m_delegate;
};

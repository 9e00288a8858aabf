/*
 * Keeps a list of child controllers and shows the view of the selected one beneath a tab bar.
 * Programmatic selection and taps on other tabs both end in showSelected, which swaps the views,
 * updates the bar and sends the appearance calls. Tabs and controllers are matched by index, so
 * the bar's items are rebuilt whenever the list changes. The bar is created on first use and can
 * exist before the view is loaded.
 */
#include "UITabBarController.h"

#include "UILayoutContainerView.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITabBar.h"
#include "UITabBarItem.h"
#include "WeakSelf.h"

#include <algorithm>

std::shared_ptr<UITabBarController> UITabBarController::create()
{
    return std::make_shared<UITabBarController>();
}

UITabBarController::UITabBarController() = default;

UITabBarController::~UITabBarController() = default;

// Replaces the tabs. Nulls, repeats and this controller itself are dropped. Children that leave
// are detached first, new ones are then attached, and those in both lists get no parent calls.
void UITabBarController::setViewControllers(Controllers controllers, bool animated)
{
    (void)animated;
    // Holds this controller while the callbacks below run, since one of them may release the last
    // outside reference.
    auto keepAlive = weak_from_this().lock();
    Controllers list;
    for (auto& c : controllers) {
        if (c && c.get() != this && std::find(list.begin(), list.end(), c) == list.end())
            list.push_back(std::move(c));
    }
    // A copy, because the child list is overwritten below while the old one is still needed to
    // tell new children from kept ones.
    const Controllers old = viewControllers();
    auto previous = selectedViewController();
    Controllers added;
    for (const auto& c : old) {
        if (std::find(list.begin(), list.end(), c) != list.end())
            continue;
        // Only the tab on screen is told that it disappears. This happens here because
        // showSelected is later given null for a tab that has left.
        if (c == previous && c->isVisible()) {
            c->beginAppearanceTransition(false, false);
            c->endAppearanceTransition();
        }
        if (c->isViewLoaded() && isViewLoaded() && c->view()->superview() == view().get())
            c->view()->removeFromSuperview();
        c->willMoveToParentViewController(nullptr);
        setParentOf(*c, nullptr);
        c->didMoveToParentViewController(nullptr);
    }
    for (const auto& c : list) {
        if (std::find(old.begin(), old.end(), c) != old.end())
            continue;
        // A child of another container has to leave it before it gets a new parent.
        if (auto parent = c->parentViewController(); parent && parent.get() != this)
            c->removeFromParentViewController();
        c->willMoveToParentViewController(this);
        setParentOf(*c, this);
        added.push_back(c);
    }
    mutableChildViewControllers() = list;
    auto it = std::find(list.begin(), list.end(), previous);
    // The selection follows its controller: with B selected in A, B, C, the new list C, B gives 1.
    // If B is gone the first tab is selected, or -1 is stored for an empty list.
    m_selectedIndex = it != list.end() ? static_cast<long>(it - list.begin()) : (list.empty() ? -1 : 0);
    // Must precede showSelected, because the bar clears its selection when given an item it does
    // not hold.
    updateTabBarItems();
    showSelected(it != list.end() ? previous : nullptr);
    // Sent last, when the new children are in the list and the selection has been shown.
    for (const auto& c : added)
        c->didMoveToParentViewController(this);
}

std::shared_ptr<UIViewController> UITabBarController::selectedViewController() const
{
    const auto& list = viewControllers();
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<long>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(m_selectedIndex)];
}

// An index out of range is ignored. Choosing the current tab again puts its view and the bar's
// mark back in place but sends no appearance calls.
void UITabBarController::setSelectedIndex(long index)
{
    const auto& list = viewControllers();
    if (index < 0 || index >= static_cast<long>(list.size()))
        return;
    auto previous = selectedViewController();
    if (index == m_selectedIndex) {
        showSelected(previous);
        return;
    }
    m_selectedIndex = index;
    showSelected(previous);
}

void UITabBarController::setSelectedViewController(const std::shared_ptr<UIViewController>& controller)
{
    const auto& list = viewControllers();
    auto it = std::find(list.begin(), list.end(), controller);
    if (it != list.end())
        setSelectedIndex(static_cast<long>(it - list.begin()));
}

// Brings the bar and the container in line with m_selectedIndex, which the caller has already
// changed. The argument is the tab shown before, or null if there was none or it has already been
// taken down.
void UITabBarController::showSelected(const std::shared_ptr<UIViewController>& previous)
{
    auto keepAlive = weak_from_this().lock();
    auto current = selectedViewController();
    tabBar()->setSelectedItem(current ? current->tabBarItem() : nullptr);
    // Before loading, only the bar is updated; loadView inserts the selected view later.
    if (!isViewLoaded())
        return;
    const auto& container = view();
    const bool wasShown = previous && previous->isViewLoaded() && previous->view()->superview() == container.get();
    if (previous && previous != current && wasShown)
        previous->view()->removeFromSuperview();
    // The tab's view loads the first time the tab shows.
    if (current && current->view()->superview() != container.get())
        container->insertSubviewBelowSubview(current->view(), tabBar().get());
    updateTabBarVisibility();
    // While this controller is off screen the views are swapped without appearance calls.
    if (previous == current || !isVisible())
        return;
    // Both transitions begin before either ends, the outgoing tab first each time.
    if (previous)
        previous->beginAppearanceTransition(false, false);
    if (current)
        current->beginAppearanceTransition(true, false);
    if (previous)
        previous->endAppearanceTransition();
    if (current)
        current->endAppearanceTransition();
}

const std::shared_ptr<UITabBar>& UITabBarController::tabBar()
{
    if (!m_tabBar) {
        const CGRect screen = UIScreen::mainScreen().bounds();
        m_tabBar = UITabBar::create(
            CGRectMake(0, screen.size.height - UITabBar::kHeight, screen.size.width, UITabBar::kHeight));
        // With a handler set the bar no longer selects by itself, so a tap changes nothing until
        // tabTapped agrees.
        m_tabBar->setItemTapHandler(weakAction(this, &UITabBarController::tabTapped));
        // Runs after m_tabBar is assigned, since it returns early without a bar. This picks up
        // controllers set before the bar existed.
        updateTabBarItems();
    }
    return m_tabBar;
}

void UITabBarController::updateTabBarItems()
{
    if (!m_tabBar)
        return;
    UITabBar::Items items;
    for (const auto& c : viewControllers())
        items.push_back(c->tabBarItem());
    m_tabBar->setItems(std::move(items));
    auto current = selectedViewController();
    m_tabBar->setSelectedItem(current ? current->tabBarItem() : nullptr);
}

// Asks the delegate first, and a refusal ends the tap with nothing changed. A tap on the current
// tab pops its navigation stack to the root instead of selecting, and the delegate is told in both
// cases.
void UITabBarController::tabTapped(long index)
{
    const auto& list = viewControllers();
    if (index < 0 || index >= static_cast<long>(list.size()))
        return;
    auto keepAlive = weak_from_this().lock();
    // A strong copy, because the delegate may change the list during its callbacks.
    auto controller = list[static_cast<size_t>(index)];
    if (auto d = delegate(); d && !d->shouldSelectViewController(this, controller.get()))
        return;
    if (index == m_selectedIndex) {
        if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(controller))
            navigation->popToRootViewControllerAnimated(true);
    } else {
        setSelectedIndex(index);
    }
    if (auto d = delegate())
        d->didSelectViewController(this, controller.get());
}

void UITabBarController::updateTabBarVisibility()
{
    bool hidden = false;
    if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(selectedViewController())) {
        const auto& stack = navigation->viewControllers();
        // Looks at the whole stack, not just the top: if the second of three controllers asks for
        // a hidden bar, it stays hidden under the third.
        hidden = std::any_of(stack.begin(), stack.end(), [](const auto& c) { return c->hidesBottomBarWhenPushed(); });
    }
    // Set before the layout below, because layoutTabs reads it to decide how much room the content
    // gets.
    tabBar()->setHidden(hidden);
    if (!isViewLoaded())
        return;
    view()->setNeedsLayout();
    if (auto current = selectedViewController(); current && current->isViewLoaded())
        current->view()->setNeedsLayout();
    view()->layoutIfNeeded();
}

// How much of the content lies under the bar: 49 while it is shown and translucent. Otherwise 0,
// as layoutTabs ends the content above an opaque bar. Reads m_tabBar directly so that asking does
// not create the bar.
double UITabBarController::obscuredBottomHeight() const
{
    if (!m_tabBar || m_tabBar->isHidden() || !m_tabBar->isTranslucent())
        return 0;
    return UITabBar::kHeight;
}

void UITabBarController::loadView()
{
    // The container is owned by this controller and stores the closure, so the closure holds only
    // a weak pointer.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    auto container = UILayoutContainerView::create(UIScreen::mainScreen().bounds(), [weakSelf](UILayoutContainerView&) {
        if (auto self = std::static_pointer_cast<UITabBarController>(weakSelf.lock()))
            self->layoutTabs();
    });
    container->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    setView(container);
    // The bar goes in first because the selected view is placed relative to it.
    container->addSubview(tabBar());
    if (auto current = selectedViewController())
        container->insertSubviewBelowSubview(current->view(), tabBar().get());
    updateTabBarVisibility();
}

void UITabBarController::layoutTabs()
{
    if (!isViewLoaded())
        return;
    const auto& container = view();
    const CGRect area = container->bounds();
    const auto& bar = tabBar();
    bar->setFrame(CGRectMake(0, area.size.height - UITabBar::kHeight, area.size.width, UITabBar::kHeight));
    auto current = selectedViewController();
    // Leaves alone a view that is not in this container, as can happen between selecting a tab and
    // inserting its view.
    if (!current || !current->isViewLoaded() || current->view()->superview() != container.get())
        return;
    // In an area 568 high an opaque bar leaves 568 - 49 = 519 for the content; under a translucent
    // or hidden one it gets all 568.
    const bool barTakesRoom = !bar->isHidden() && !bar->isTranslucent();
    current->view()->setFrame(
        CGRectMake(0, 0, area.size.width, area.size.height - (barTakesRoom ? UITabBar::kHeight : 0)));
}

// Names just the selected child, and only once its view is in the container, so tabs that are not
// showing are left out.
std::vector<std::shared_ptr<UIViewController>> UITabBarController::childViewControllersForAppearance() const
{
    auto current = selectedViewController();
    if (!current || !current->isViewLoaded() || !isViewLoaded() || current->view()->superview() != viewIfLoaded().get())
        return {};
    return {current};
}

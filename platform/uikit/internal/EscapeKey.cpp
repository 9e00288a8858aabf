#include "EscapeKey.h"

#include "UIAlertAction.h"
#include "UIAlertController.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScrollView.h"
#include "UITabBarController.h"
#include "UITouchSimulator.h"
#include "UIWebView.h"
#include "UIWindow.h"

namespace {

// The screen on top: presented screens first, then a tab frame's chosen tab.
std::shared_ptr<UIViewController> topScreen(const std::shared_ptr<UIViewController>& root)
{
    auto screen = root;
    while (screen) {
        if (auto presented = screen->presentedViewController())
            screen = presented;
        else if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(screen);
                 tabs && tabs->selectedViewController())
            screen = tabs->selectedViewController();
        else
            break;
    }
    return screen;
}

bool pressControl(const std::shared_ptr<UIView>& view)
{
    auto control = std::dynamic_pointer_cast<UIControl>(view);
    if (!control || !control->isEnabled() || control->isHidden())
        return false;
    control->sendActionsForControlEvents(UIControlEventTouchUpInside);
    return true;
}

// A sheet: a view laid over a screen that covers the whole window, bars included, and takes
// touches (a choice list or a picker over a dimmed screen), but is no screen of its own.
bool isSheet(const UIView& view, const UIWindow& window)
{
    if (view.isHidden() || view.alpha() < 0.01 || !view.isUserInteractionEnabled() || view.viewController())
        return false;
    return CGRectContainsRect(view.convertRectToView(view.bounds(), &window), window.bounds());
}

// Closes a sheet the way a tap outside its choices does: a tap on the highest point of it that a
// touch reaches (its dimmed part, under the bars when the sheet lies in a screen). A sheet that
// ignores such a tap stays, and the key is used all the same: the screen under a sheet never goes
// back from under it.
bool tapOutside(UIWindow& window, const UIView& sheet)
{
    const CGRect bounds = window.bounds();
    for (double y = CGRectGetMinY(bounds) + 1; y < CGRectGetMaxY(bounds); y += 4) {
        const CGPoint point = CGPointMake(CGRectGetMidX(bounds), y);
        if (auto hit = window.hitTest(point, nullptr); hit && hit->isDescendantOfView(&sheet)) {
            UITouchSimulator::tapAt(window, point);
            break;
        }
    }
    return true;
}

// The topmost view laid over the window that closes on Escape (a system or an application alert,
// a sheet added to the window).
bool closeOverlay(UIWindow& window)
{
    const auto layers = window.subviews();
    bool aboveScreens = true; // a sheet under a screen is not on top
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if ((*it)->isHidden())
            continue;
        if ((*it)->accessibilityPerformEscape())
            return true;
        if ((*it)->viewController())
            aboveScreens = false;
        else if (aboveScreens && isSheet(**it, window))
            return tapOutside(window, **it);
    }
    return false;
}

// A screen's own content that may fill the whole window: a list, or a page shown full screen.
bool isContent(const UIView& view)
{
    return dynamic_cast<const UIScrollView*>(&view) || dynamic_cast<const UIWebView*>(&view);
}

// A sheet that a screen laid over its own content (its own lists and pages are no sheets).
bool closeSheetOf(const std::shared_ptr<UIViewController>& screen, UIWindow& window)
{
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(screen);
    auto top = navigation ? navigation->topViewController() : screen;
    if (!top || !top->isViewLoaded())
        return false;
    const auto layers = top->view()->subviews();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if (!isContent(**it) && isSheet(**it, window))
            return tapOutside(window, **it);
    return false;
}

bool closeAlertController(UIAlertController& alert)
{
    const auto& actions = alert.actions();
    std::shared_ptr<UIAlertAction> chosen;
    for (const auto& action : actions)
        if (action->style() == UIAlertActionStyle::Cancel)
            chosen = action;
    if (!chosen && actions.size() == 1)
        chosen = actions.front();
    if (chosen)
        pressControl(alert.buttonForAction(chosen.get()));
    return true;
}

bool goBack(const std::shared_ptr<UIViewController>& screen)
{
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(screen);
    auto top = navigation ? navigation->topViewController() : screen;
    if (!top)
        return false;
    const bool presented = screen->presentingViewController() != nullptr;
    const bool stacked = navigation && navigation->viewControllers().size() > 1;
    if (!presented && !stacked)
        return false; // a tab's first screen: nowhere to go back to
    if (auto left = top->navigationItem()->leftBarButtonItem()) {
        if (left->customView())
            return pressControl(left->customView());
        left->performAction();
        return true;
    }
    if (stacked && !top->navigationItem()->hidesBackButton()) {
        if (pressControl(navigation->navigationBar()->backButton()))
            return true;
        navigation->popViewControllerAnimated(true);
        return true;
    }
    if (presented)
        screen->dismissViewControllerAnimated(true);
    return presented;
}

} // namespace

bool EscapeKey::press(UIWindow& window)
{
    if (closeOverlay(window))
        return true;
    auto screen = topScreen(window.rootViewController());
    if (!screen)
        return false;
    if (auto alert = std::dynamic_pointer_cast<UIAlertController>(screen))
        return closeAlertController(*alert);
    if (closeSheetOf(screen, window))
        return true;
    return goBack(screen);
}

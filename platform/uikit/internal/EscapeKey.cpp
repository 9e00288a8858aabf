#include "EscapeKey.h"

#include "UIAlertAction.h"
#include "UIAlertController.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITabBarController.h"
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

// The topmost view laid over the window that closes on Escape (a system or an application alert).
bool closeOverlay(UIWindow& window)
{
    const auto layers = window.subviews();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if (!(*it)->isHidden() && (*it)->accessibilityPerformEscape())
            return true;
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
    return goBack(screen);
}

/*
 * Guards actions that need a signed-in user, finds the controller behind a view, and shows a
 * one-button alert. The guard checks the login status and, when it fails, walks the responder
 * chain from the view to a controller that can present the login screen. The two ways of finding a
 * controller differ: the guard follows next responders, while the public lookup climbs superviews.
 * Presenting does not wait for the user, so an outcome arrives later or not at all.
 */
#include "common/NXScreens.h"

#include "NSLog.h"
#include "UIAlertController.h"
#include "UINavigationController.h"
#include "UIView.h"
#include "UIViewController.h"
#include "common/AccountManager.h"
#include "common/CommonScreenRoutes.h"

namespace {

// The first controller met following next responders from `responder` on.
std::shared_ptr<UIViewController> controllerFrom(std::shared_ptr<UIResponder> responder)
{
    while (responder) {
        // The starting responder is tested too, before moving on; the end of the chain gives null.
        if (auto controller = std::dynamic_pointer_cast<UIViewController>(responder))
            return controller;
        responder = responder->nextResponder();
    }
    return nullptr;
}

} // namespace

bool NXScreens::loginStateHandlingWithView(const std::shared_ptr<UIView>& view)
{
    if (AccountManager::loginStatus())
        return true;
    // With no view, or a view whose chain holds no controller, nothing is presented and the answer
    // is still false.
    auto presenter = view ? controllerFrom(view->nextResponder()) : nullptr;
    if (presenter) {
        // Through its route: the login screen belongs to the accounts subsystem, which depends on this one.
        auto login = ScreenRoutes::login.open();
        if (!login)
            return false;
        // The style is set on the login controller itself, not on the navigation controller that
        // wraps it and is presented.
        login->setModalTransitionStyle(UIModalTransitionStyle::FlipHorizontal);
        presenter->presentViewController(UINavigationController::initWithRootViewController(login), true);
    }
    return false;
}

std::shared_ptr<UIViewController> NXScreens::viewControllerOfView(const std::shared_ptr<UIView>& view)
{
    // The climb starts at the superview, so the view's own next responder is not asked: for a view
    // without a superview the answer is null.
    for (UIView* ancestor = view ? view->superview() : nullptr; ancestor; ancestor = ancestor->superview())
        if (auto controller = std::dynamic_pointer_cast<UIViewController>(ancestor->nextResponder()))
            return controller;
    return nullptr;
}

void NXScreens::showSystemAlertViewWithController(const std::shared_ptr<UIViewController>& controller,
                                                  const std::optional<std::string>& alertTitle,
                                                  const std::optional<std::string>& message,
                                                  const std::optional<std::string>& actionTitle,
                                                  std::function<void(UIAlertAction* action)> handler)
{
    if (!controller)
        return;
    // The defaults replace only a missing text; a title that is present but empty stays empty.
    auto alert = UIAlertController::alertControllerWithTitle(alertTitle.value_or("温馨提示"), message.value_or(""),
                                                             UIAlertControllerStyle::Alert);
    alert->addAction(
        UIAlertAction::actionWithTitle(actionTitle.value_or("确定"), UIAlertActionStyle::Default, std::move(handler)));
    controller->presentViewController(alert, true);
}

/*
 * Guards late server replies against a changed user and opens the login screen for the User
 * centre.
 */
#include "usercenter/UserCenterSignedIn.h"

#include "UINavigationController.h"
#include "accounts/LoginViewController.h"
#include "common/AccountManager.h"

namespace UserCenterSignedIn {

bool isStillSignedIn(const std::string& userId)
{
    // An empty id is refused first, so it cannot match a profile whose id is empty too.
    if (userId.empty() || !AccountManager::loginStatus())
        return false;
    const auto profile = AccountManager::signedInUser();
    return profile && profile->userId == userId;
}

void presentLogin(UIViewController& screen)
{
    auto login = LoginViewController::create();
    login->setModalTransitionStyle(UIModalTransitionStyle::CrossDissolve);
    screen.presentViewController(UINavigationController::initWithRootViewController(login), true);
}

} // namespace UserCenterSignedIn

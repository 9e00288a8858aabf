/*
 * Hands the class registry a factory that creates the login screen.
 */
#include "accounts/AccountsScreens.h"

#include "UIViewController.h"
#include "accounts/LoginViewController.h"

void registerAccountsScreens()
{
    UIViewController::registerClass("LoginViewController", [] { return LoginViewController::create(); });
}

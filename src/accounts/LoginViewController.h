#pragma once

#include "UIViewController.h"

#include "accounts/LoginNotifications.h"

#include <memory>

// The login screen, shown as the root of a navigation controller presented modally.
// FIXME: an empty screen until the accounts subsystem brings the login form.
class LoginViewController : public UIViewController {
public:
    static std::shared_ptr<LoginViewController> create();

    const char* typeName() const override { return "LoginViewController"; }
};

#pragma once

#include "UIViewController.h"

#include <memory>

// Posted on the default centre after a password, e-mail or verification-code login has stored the
// signed-in user.
inline constexpr const char* kLoginSuccessNotification = "kLoginSuccessNotification";

// The login screen, shown as the root of a navigation controller presented modally.
// FIXME: an empty screen until the accounts subsystem brings the login form.
class LoginViewController : public UIViewController {
public:
    static std::shared_ptr<LoginViewController> create();

    const char* typeName() const override { return "LoginViewController"; }
};

#pragma once

#include <memory>
#include <string>

class UIViewController;

// Whether a reply asked for `userId` may still change what the User centre shows or stores: the
// same user is still signed in. A late reply after a logout, or for a user who signed out and
// another who signed in, changes nothing.
namespace UserCenterSignedIn {

bool isStillSignedIn(const std::string& userId);

// Presents the login screen over `screen` (cross-dissolving, in its own navigation stack).
void presentLogin(UIViewController& screen);

} // namespace UserCenterSignedIn

#pragma once

// The sign-in and sign-out notifications (kLoginSuccessNotification, kLoginFailureNotification) are
// the account store's; the account service posts a sign-in with its sender tag as the object.
#include "common/AccountManager.h"

namespace LoginNotifications {

// The object the account service posts with: one address for the whole service, as a class would be.
inline const void* sender()
{
    static const char tag = 0;
    return &tag;
}

} // namespace LoginNotifications

#pragma once

// Posted on the default centre after a sign-in has stored the signed-in user (object: the account
// service's sender tag), and after a logout.
inline constexpr const char* kLoginSuccessNotification = "kLoginSuccessNotification";
inline constexpr const char* kLoginFailureNotification = "kLoginFailureNotification";

namespace LoginNotifications {

// The object the account service posts with: one address for the whole service, as a class would be.
inline const void* sender()
{
    static const char tag = 0;
    return &tag;
}

} // namespace LoginNotifications

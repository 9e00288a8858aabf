#pragma once

// Posted on the default centre by the application delegate for every remote notification it receives
// (no object, no user information); the messages screen reloads on it.
inline constexpr const char* KReceivesMessageNotification = "KReceivesMessageNotification";

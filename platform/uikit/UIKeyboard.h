#pragma once

#include "UIGeometry.h"

#include <nlohmann/json.hpp>

inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* UIKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

// The on-screen keyboard stand-in: it has no views of its own; it rises when a text input
// becomes first responder and falls when the last one resigns, posting the keyboard
// notifications with its frame ({"x","y","width","height"} in screen points) and a 0.25 s
// animation duration.
class UIKeyboard {
public:
    static bool isVisible();
    // Where the keyboard is (or would be) on the main screen: the bottom 216 points (226 on
    // screens 414 points wide).
    static CGRect frame();
    // Reads a frame entry of a keyboard notification's user info.
    static CGRect frameFromUserInfo(const nlohmann::json& userInfo, const char* key = UIKeyboardFrameEndUserInfoKey);

    // Called by text inputs.
    static void inputDidBecomeFirstResponder();
    static void inputDidResignFirstResponder();
    // While one is alive, a resigning input is being replaced by another: the keyboard stays.
    struct Handover {
        Handover();
        ~Handover();
        Handover(const Handover&) = delete;
        Handover& operator=(const Handover&) = delete;
    };

    // Down, without notifications (between tests).
    static void reset();
};

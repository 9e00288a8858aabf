/*
 * Keeps the process-wide state of the keyboard and tells observers about it: an input gaining
 * focus posts the will-show and did-show pair, one losing it the will-hide and did-hide pair, each
 * pair back to back without waiting for the animation time it carries. Frames travel as JSON
 * objects, which frameFromUserInfo turns back into rectangles.
 */
#include "UIKeyboard.h"

#include "NSNotificationCenter.h"
#include "UIScreen.h"

namespace {
bool g_visible = false;
// A count, so that Handovers can nest; while it is above zero a resigning input leaves the
// keyboard up, and that hide is not posted later.
int g_handover = 0;

nlohmann::json rectJSON(CGRect r)
{
    return {{"x", r.origin.x}, {"y", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}};
}

nlohmann::json userInfo(CGRect begin, CGRect end)
{
    return {{UIKeyboardFrameBeginUserInfoKey, rectJSON(begin)},
            {UIKeyboardFrameEndUserInfoKey, rectJSON(end)},
            {UIKeyboardAnimationDurationUserInfoKey, 0.25},
            {UIKeyboardAnimationCurveUserInfoKey, 7}};
}
} // namespace

UIKeyboard::Handover::Handover()
{
    ++g_handover;
}
UIKeyboard::Handover::~Handover()
{
    --g_handover;
}

bool UIKeyboard::isVisible()
{
    return g_visible;
}

CGRect UIKeyboard::frame()
{
    const CGRect screen = UIScreen::mainScreen().bounds();
    // A 375 x 667 screen gets a keyboard 216 high at y = 451.
    const double height = screen.size.width >= 414 ? 226 : 216;
    return CGRectMake(0, screen.size.height - height, screen.size.width, height);
}

CGRect UIKeyboard::frameFromUserInfo(const nlohmann::json& info, const char* key)
{
    if (!info.is_object() || !info.contains(key) || !info[key].is_object())
        return CGRectZero;
    const auto& r = info[key];
    return CGRectMake(r.value("x", 0.0), r.value("y", 0.0), r.value("width", 0.0), r.value("height", 0.0));
}

void UIKeyboard::inputDidBecomeFirstResponder()
{
    const CGRect shown = frame();
    const CGRect hidden = CGRectOffset(shown, 0, shown.size.height);
    // Read before the flag changes: when the keyboard is already up, begin equals end and nothing
    // moves.
    const CGRect begin = g_visible ? shown : hidden;
    g_visible = true;
    auto& center = NSNotificationCenter::defaultCenter();
    center.postNotificationName(UIKeyboardWillShowNotification, nullptr, userInfo(begin, shown));
    center.postNotificationName(UIKeyboardDidShowNotification, nullptr, userInfo(begin, shown));
}

void UIKeyboard::inputDidResignFirstResponder()
{
    if (!g_visible || g_handover > 0)
        return;
    // Cleared before posting, so an observer that asks isVisible gets false.
    g_visible = false;
    const CGRect shown = frame();
    const CGRect hidden = CGRectOffset(shown, 0, shown.size.height);
    auto& center = NSNotificationCenter::defaultCenter();
    center.postNotificationName(UIKeyboardWillHideNotification, nullptr, userInfo(shown, hidden));
    center.postNotificationName(UIKeyboardDidHideNotification, nullptr, userInfo(shown, hidden));
}

void UIKeyboard::reset()
{
    // Observers are not told, and a live Handover keeps its count.
    g_visible = false;
}

#pragma once

#include <functional>
#include <memory>
#include <string>

class UIButton;
class UIView;
class UIViewController;

// Small stand-ins for what the base screen and the shared views provide once they are merged:
// the two-second toast, the custom back button and the application's alert view. Each is one
// function, so that switching to the shared version touches one place.
namespace ScreenSupport {

// The two-second toast over `view`, queued on the main queue.
void promptMessage(const std::shared_ptr<UIView>& view, const std::string& text);

// The screen's left bar item: a custom back button calling `action` on touch-up inside.
std::shared_ptr<UIButton> addBackButton(UIViewController& controller, std::function<void()> action);

// An alert over the key window with a content text, a title, a cancel button (index 0) and an
// optional other button (index 1); `select` receives the tapped index and the alert closes.
void showAlertView(const std::string& content, const std::string& title, const std::string& cancelTitle,
                   const std::string& otherTitle, std::function<void(long index)> select);

// Design-space scaling: n design units across and down on the main screen.
double scaleX(double n);
double scaleY(double n);

} // namespace ScreenSupport

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIAlertAction;
class UIView;
class UIViewController;

// What screens share: the login gate, the controller of a view, and the platform's one-button alert.
namespace NXScreens {

// True when a user is signed in; otherwise presents the login screen (in a navigation controller) from
// the view's controller and answers false at once.
bool loginStateHandlingWithView(const std::shared_ptr<UIView>& view);
// The first controller found as the next responder of the view's superview, its superview, ...
std::shared_ptr<UIViewController> viewControllerOfView(const std::shared_ptr<UIView>& view);
// The platform's alert with one button calling `handler`, presented animated by `controller`; a
// missing title is "温馨提示", a missing message empty, a missing button title "确定".
void showSystemAlertViewWithController(const std::shared_ptr<UIViewController>& controller,
                                       const std::optional<std::string>& alertTitle,
                                       const std::optional<std::string>& message,
                                       const std::optional<std::string>& actionTitle,
                                       std::function<void(UIAlertAction* action)> handler);

} // namespace NXScreens

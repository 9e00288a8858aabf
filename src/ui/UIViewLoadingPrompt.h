#pragma once

#include <memory>
#include <string>

class LoadingView;
class ProgressHUD;
class UIView;

// The text loader and the two-second toast on any view. Each view makes its loader and its toast
// overlay on first use and keeps them for its life. Main queue only: callers on other queues go
// through the controller extension or the base screen, which queue the call.
namespace UIViewLoadingPrompt {

inline constexpr double kPromptDuration = 2.0;

// Shows the view's loader with the text (empty: the spinner alone) over the view.
void showLoadingViewWithText(UIView& view, const std::string& text);
// Hides the view's loader, when it has one.
void hideLoadingView(UIView& view);
// Shows `message` in a dark box over the view for two seconds; a second message while one shows
// replaces the text and shows for two seconds from then.
void showPromptWithMessage(UIView& view, const std::string& message);

// The view's loader and toast overlay (nullptr before first use).
std::shared_ptr<LoadingView> loadingView(const UIView& view);
std::shared_ptr<ProgressHUD> promptView(const UIView& view);

} // namespace UIViewLoadingPrompt

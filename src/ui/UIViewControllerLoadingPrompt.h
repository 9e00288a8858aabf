#pragma once

#include <memory>
#include <string>

class UIView;
class UIViewController;

// The screen-level text loader and toast, for any controller: the controller remembers the view
// that holds its current loader so that hiding finds it. Main queue only.
namespace UIViewControllerLoadingPrompt {

void showLoadingWithText(UIViewController& controller, const std::string& text, const std::shared_ptr<UIView>& view);
// Hides the loader of the remembered view (nothing when none is remembered).
void hideLoadingView(UIViewController& controller);
void showPromptView(UIViewController& controller, const std::string& message, const std::shared_ptr<UIView>& view);
// The view that holds the controller's current loader.
std::shared_ptr<UIView> loadingViewSuperView(const UIViewController& controller);

} // namespace UIViewControllerLoadingPrompt

/*
 * Ties a text loader to a controller by storing the view it is shown over as an associated object,
 * so a later hide needs just the controller. Both loader calls end in UIViewLoadingPrompt on that
 * view; the toast path goes straight there and stores nothing.
 */
#include "ui/UIViewControllerLoadingPrompt.h"

#include "UIView.h"
#include "UIViewController.h"
#include "ui/UIViewLoadingPrompt.h"

namespace UIViewControllerLoadingPrompt {

namespace {
constexpr const char* kSuperViewKey = "LoadingViewSuperViewProperty";
} // namespace

std::shared_ptr<UIView> loadingViewSuperView(const UIViewController& controller)
{
    // The cast is unchecked, so whatever is stored under this key must be a UIView.
    return std::static_pointer_cast<UIView>(controller.associatedObject(kSuperViewKey));
}

void showLoadingWithText(UIViewController& controller, const std::string& text, const std::shared_ptr<UIView>& view)
{
    controller.setAssociatedObject(kSuperViewKey, view);
    if (view)
        UIViewLoadingPrompt::showLoadingViewWithText(*view, text);
}

void hideLoadingView(UIViewController& controller)
{
    if (auto view = loadingViewSuperView(controller))
        UIViewLoadingPrompt::hideLoadingView(*view);
}

void showPromptView(UIViewController& controller, const std::string& message, const std::shared_ptr<UIView>& view)
{
    (void)controller;
    if (view)
        UIViewLoadingPrompt::showPromptWithMessage(*view, message);
}

} // namespace UIViewControllerLoadingPrompt

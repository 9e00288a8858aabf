/*
 * Looks up a view's loader or toast among its associated objects, makes and stores one when the
 * lookup gives null, and then reuses that object with the new text. Hiding does the lookup alone,
 * so it creates nothing on a view that has not shown a loader.
 */
#include "ui/UIViewLoadingPrompt.h"

#include "ProgressHUD.h"
#include "UIFont.h"
#include "UIScreen.h"
#include "UIView.h"
#include "ui/LoadingView.h"
#include "ui/Metrics.h"

#include <algorithm>

namespace UIViewLoadingPrompt {

namespace {
constexpr const char* kLoadingViewKey = "LoadingViewProperty";
constexpr const char* kPromptViewKey = "PromptViewProperty";
} // namespace

std::shared_ptr<LoadingView> loadingView(const UIView& view)
{
    return std::static_pointer_cast<LoadingView>(view.associatedObject(kLoadingViewKey));
}

std::shared_ptr<ProgressHUD> promptView(const UIView& view)
{
    return std::static_pointer_cast<ProgressHUD>(view.associatedObject(kPromptViewKey));
}

void showLoadingViewWithText(UIView& view, const std::string& text)
{
    auto loader = loadingView(view);
    if (!loader) {
        const CGSize bounds = view.bounds().size;
        const double screenHeight = UIScreen::mainScreen().bounds().size.height;
        // The height is capped at the screen less the top bars. If the bars took 64 points, a view
        // 700 high on a 667-point screen would get min(700, 603) = 603.
        loader = LoadingView::create({bounds.width, std::min(bounds.height, screenHeight - Metrics::kTopBarsHeight)});
        view.setAssociatedObject(kLoadingViewKey, loader);
    }
    loader->showLoadingText(text, view.sharedView());
}

void hideLoadingView(UIView& view)
{
    if (auto loader = loadingView(view))
        loader->hide();
}

void showPromptWithMessage(UIView& view, const std::string& message)
{
    auto prompt = promptView(view);
    if (!prompt) {
        prompt = ProgressHUD::create(view.sharedView());
        view.setAssociatedObject(kPromptViewKey, prompt);
    }
    prompt->setFrame(view.bounds());
    // Added again on each call because the overlay leaves its superview when it hides, as set by
    // setRemoveFromSuperViewOnHide below.
    view.addSubview(prompt);
    view.bringSubviewToFront(prompt.get());
    prompt->setDetailsLabelText(message);
    prompt->setMode(ProgressHUDMode::Text);
    prompt->setMargin(10);
    prompt->setOpacity(0.65);
    prompt->setLabelFont(UIFont::systemFontOfSize(13));
    prompt->setLabelColor(UIColor::whiteColor());
    prompt->setRemoveFromSuperViewOnHide(true);
    // A message only: touches and keys go on to the screen under it (the loader still covers).
    prompt->setUserInteractionEnabled(false);
    prompt->show(true);
    // The hide is put off by kPromptDuration seconds, so this call returns while the message still
    // shows.
    prompt->hide(false, kPromptDuration);
}

} // namespace UIViewLoadingPrompt

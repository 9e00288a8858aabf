/*
 * The window is looked up on each call; a delegate that has no window also leads to the key
 * window.
 */
#include "ui/OverlayWindow.h"

#include "UIApplication.h"
#include "UIWindow.h"

std::shared_ptr<UIWindow> overlayWindow()
{
    auto& application = UIApplication::sharedApplication();
    if (const auto& delegate = application.delegate())
        if (auto window = delegate->window())
            return window;
    return application.keyWindow();
}

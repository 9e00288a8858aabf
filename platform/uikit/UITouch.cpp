/*
 * Tracks one finger in window coordinates and converts to a view's coordinates only when asked, so
 * answers follow the view's geometry at that moment.
 */
#include "UITouch.h"

#include "UIView.h"

std::shared_ptr<UITouch> UITouch::create(std::shared_ptr<UIView> window, CGPoint locationInWindow, double timestamp)
{
    return std::make_shared<UITouch>(std::move(window), locationInWindow, timestamp);
}

UITouch::UITouch(std::shared_ptr<UIView> window, CGPoint locationInWindow, double timestamp)
    : m_timestamp(timestamp), m_location(locationInWindow), m_previous(locationInWindow), m_window(window)
{
}

void UITouch::moveTo(CGPoint locationInWindow)
{
    m_previous = m_location;
    m_location = locationInWindow;
}

CGPoint UITouch::convert(CGPoint point, const UIView* view) const
{
    if (!view)
        return point;
    // The window is held weakly, so a touch does not keep it alive; once it is gone, the
    // conversion is given a null source view.
    auto window = m_window.lock();
    return view->convertPointFromView(point, window.get());
}

CGPoint UITouch::locationInView(const UIView* view) const
{
    return convert(m_location, view);
}

CGPoint UITouch::previousLocationInView(const UIView* view) const
{
    return convert(m_previous, view);
}

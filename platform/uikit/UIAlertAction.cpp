/*
 * Creates alert actions and reports changes of their enabled state to a single observer, which
 * runs after the new state is stored and is not called when the same value is set again.
 */
#include "UIAlertAction.h"

std::shared_ptr<UIAlertAction> UIAlertAction::actionWithTitle(const std::string& title, UIAlertActionStyle style,
                                                              Handler handler)
{
    return std::make_shared<UIAlertAction>(title, style, std::move(handler));
}

UIAlertAction::UIAlertAction(std::string title, UIAlertActionStyle style, Handler handler)
    : m_title(std::move(title)), m_style(style), m_handler(std::move(handler))
{
}

void UIAlertAction::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (m_enabledObserver)
        m_enabledObserver(this);
}

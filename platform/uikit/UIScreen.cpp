/*
 * Provides one shared screen, its frame below a 20-point status bar and its default size.
 */
#include "UIScreen.h"

UIScreen& UIScreen::mainScreen()
{
    static UIScreen screen;
    return screen;
}

CGRect UIScreen::applicationFrame() const
{
    return CGRectMake(0, 20, m_bounds.size.width, m_bounds.size.height - 20);
}

void UIScreen::reset()
{
    m_bounds = CGRectMake(0, 0, 375, 667);
    m_scale = 2;
}

/*
 * Passes each layout pass to the handler given at creation, with the view itself as argument; an
 * empty handler leaves subviews untouched.
 */
#include "UILayoutContainerView.h"

std::shared_ptr<UILayoutContainerView> UILayoutContainerView::create(CGRect frame, LayoutHandler handler)
{
    return std::make_shared<UILayoutContainerView>(frame, std::move(handler));
}

UILayoutContainerView::UILayoutContainerView(CGRect frame, LayoutHandler handler)
    : UIView(frame), m_handler(std::move(handler))
{
}

void UILayoutContainerView::layoutSubviews()
{
    if (m_handler)
        m_handler(*this);
}

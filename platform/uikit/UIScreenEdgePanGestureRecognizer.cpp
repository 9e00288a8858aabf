/*
 * Lets a pan begin only when the finger started close to an enabled edge and moves mostly away
 * from it, measured against the root view's bounds; without a root view it never begins.
 */
#include "UIScreenEdgePanGestureRecognizer.h"

#include "UIView.h"

#include <cmath>

std::shared_ptr<UIScreenEdgePanGestureRecognizer> UIScreenEdgePanGestureRecognizer::create(Action action)
{
    return std::make_shared<UIScreenEdgePanGestureRecognizer>(std::move(action));
}

UIScreenEdgePanGestureRecognizer::UIScreenEdgePanGestureRecognizer(Action action)
    : UIPanGestureRecognizer(std::move(action))
{
}

bool UIScreenEdgePanGestureRecognizer::canBeginWithTranslation(CGPoint t) const
{
    UIView* own = view();
    UIView* root = own ? own->rootView() : nullptr;
    if (!root)
        return false;
    const CGRect area = root->bounds();
    const CGPoint start = startLocation();
    const bool horizontal = std::fabs(t.x) > std::fabs(t.y);
    // On a root 375 points wide, a start at x 12 with translation (15, 4) passes for the left
    // edge; a start at 30 lies past the 20-point zone and does not.
    if ((m_edges & UIRectEdgeLeft) && start.x - CGRectGetMinX(area) <= kEdgeZone && horizontal && t.x > 0)
        return true;
    if ((m_edges & UIRectEdgeRight) && CGRectGetMaxX(area) - start.x <= kEdgeZone && horizontal && t.x < 0)
        return true;
    if ((m_edges & UIRectEdgeTop) && start.y - CGRectGetMinY(area) <= kEdgeZone && !horizontal && t.y > 0)
        return true;
    if ((m_edges & UIRectEdgeBottom) && CGRectGetMaxY(area) - start.y <= kEdgeZone && !horizontal && t.y < 0)
        return true;
    return false;
}

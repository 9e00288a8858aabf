/*
 * Makes plain reusable views and copies a layout's frame, transparency and visibility onto them,
 * overwriting whatever values a reused view still has from its former place.
 */
#include "UICollectionReusableView.h"

#include "UICollectionViewLayoutAttributes.h"

std::shared_ptr<UICollectionReusableView> UICollectionReusableView::create(CGRect frame)
{
    return std::make_shared<UICollectionReusableView>(frame);
}

UICollectionReusableView::UICollectionReusableView(CGRect frame) : UIView(frame) {}

void UICollectionReusableView::applyLayoutAttributes(const UICollectionViewLayoutAttributes& attributes)
{
    setFrame(attributes.frame());
    setAlpha(attributes.alpha());
    setHidden(attributes.isHidden());
}

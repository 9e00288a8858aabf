/*
 * Supplies the fallback behaviour of a layout and tracks whether it must be prepared again. The
 * two single-element lookups rest on the virtual content size and rectangle query, so a subclass
 * that implements those gets working lookups without more code.
 */
#include "UICollectionViewLayout.h"

#include "UICollectionView.h"

UICollectionViewLayout::~UICollectionViewLayout() = default;

std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>>
UICollectionViewLayout::layoutAttributesForElementsInRect(CGRect rect)
{
    (void)rect;
    // With no elements here, both lookups below return null until a subclass overrides this.
    return {};
}

std::shared_ptr<UICollectionViewLayoutAttributes>
UICollectionViewLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath)
{
    const CGSize size = collectionViewContentSize();
    for (auto& attributes : layoutAttributesForElementsInRect(CGRectMake(0, 0, size.width, size.height))) {
        // The category test matters because an item and a header can carry the same index path,
        // such as section 0, item 0.
        if (attributes->representedElementCategory() == UICollectionElementCategory::Cell &&
            attributes->indexPath() == indexPath)
            return attributes;
    }
    return nullptr;
}

std::shared_ptr<UICollectionViewLayoutAttributes>
UICollectionViewLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& elementKind,
                                                                   const NSIndexPath& indexPath)
{
    const CGSize size = collectionViewContentSize();
    for (auto& attributes : layoutAttributesForElementsInRect(CGRectMake(0, 0, size.width, size.height))) {
        // The kind tells a header from a footer with the same path.
        if (attributes->representedElementCategory() == UICollectionElementCategory::SupplementaryView &&
            attributes->representedElementKind() == elementKind && attributes->indexPath() == indexPath)
            return attributes;
    }
    return nullptr;
}

bool UICollectionViewLayout::shouldInvalidateLayoutForBoundsChange(CGRect newBounds)
{
    (void)newBounds;
    return false;
}

void UICollectionViewLayout::invalidateLayout()
{
    // Only sets a flag and requests a pass, so several changes in a row do not each recompute the
    // frames. An unattached layout just keeps the flag.
    m_invalid = true;
    if (m_collectionView)
        m_collectionView->setNeedsLayout();
}

void UICollectionViewLayout::attachToCollectionView(UICollectionView* collectionView)
{
    m_collectionView = collectionView;
    // Attributes prepared for an earlier view depend on its size and data, so attaching always
    // asks for a new preparation.
    m_invalid = true;
}

#pragma once

#include "UICollectionViewLayoutAttributes.h"

#include <memory>
#include <string>
#include <vector>

class UICollectionView;

// Decides where a collection view's cells and supplementary views go. Subclasses compute their
// attributes in prepareLayout (run again after each invalidation), answer the content size and
// the attributes of the elements meeting a rectangle. The collection view holds its layout; the
// layout knows its collection view through a plain back pointer.
class UICollectionViewLayout {
public:
    UICollectionViewLayout() = default;
    virtual ~UICollectionViewLayout();
    UICollectionViewLayout(const UICollectionViewLayout&) = delete;
    UICollectionViewLayout& operator=(const UICollectionViewLayout&) = delete;

    UICollectionView* collectionView() const { return m_collectionView; }

    virtual void prepareLayout() {}
    virtual CGSize collectionViewContentSize() { return CGSizeZero; }
    virtual std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>>
    layoutAttributesForElementsInRect(CGRect rect);
    // By default: the item's entry among the elements of the whole content.
    virtual std::shared_ptr<UICollectionViewLayoutAttributes>
    layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath);
    virtual std::shared_ptr<UICollectionViewLayoutAttributes>
    layoutAttributesForSupplementaryViewOfKind(const std::string& elementKind, const NSIndexPath& indexPath);
    // Asked when the collection view's bounds change; true makes the layout prepare again.
    virtual bool shouldInvalidateLayoutForBoundsChange(CGRect newBounds);
    // Prepares the layout again before the collection view's next layout pass.
    virtual void invalidateLayout();

    // Used by the collection view.
    void attachToCollectionView(UICollectionView* collectionView);
    bool needsPreparation() const { return m_invalid; }
    void markPrepared() { m_invalid = false; }

private:
    UICollectionView* m_collectionView = nullptr;
    bool m_invalid = true;
};

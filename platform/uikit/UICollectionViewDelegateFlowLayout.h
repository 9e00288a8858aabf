/*
 * Adds to the collection view delegate the measures that a flow layout reads for each item and
 * section. The layout finds this interface with a dynamic cast of the view's delegate, so a class
 * must derive from it; methods of the same name elsewhere are not seen.
 */
#pragma once

#include "UICollectionViewDelegate.h"
#include "UIGeometry.h"

class UICollectionViewLayout;

// The questions a flow layout asks the collection view's delegate when the delegate adopts this
// protocol; the defaults answer the layout's own properties.
class UICollectionViewDelegateFlowLayout : public UICollectionViewDelegate {
public:
    // Runs once per item in every preparation of the flow layout, so a slow override costs time in
    // proportion to the item count.
    virtual CGSize sizeForItemAtIndexPath(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                          const NSIndexPath& indexPath);
    virtual UIEdgeInsets insetForSectionAtIndex(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                                long section);
    virtual CGFloat minimumLineSpacingForSectionAtIndex(UICollectionView* collectionView,
                                                        UICollectionViewLayout* layout, long section);
    virtual CGFloat minimumInteritemSpacingForSectionAtIndex(UICollectionView* collectionView,
                                                             UICollectionViewLayout* layout, long section);
    // Just the length along the scroll axis counts: the height when scrolling vertically, the
    // width when scrolling horizontally. The other side spans the view.
    virtual CGSize referenceSizeForHeaderInSection(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                                   long section);
    virtual CGSize referenceSizeForFooterInSection(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                                   long section);
};

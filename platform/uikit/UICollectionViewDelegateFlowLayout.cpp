/*
 * Answers each flow layout question from the layout that asks it, so a delegate that overrides one
 * method keeps the layout's own values for the rest. Every method casts the layout it is given,
 * reads the matching property, and falls back to a constant when the cast fails.
 * UICollectionViewFlowLayout passes itself in while it lays out a section, which closes the loop:
 * its properties come back through the delegate.
 */
#include "UICollectionViewDelegateFlowLayout.h"

#include "UICollectionViewFlowLayout.h"

namespace {
// The dynamic cast gives null both for a null layout and for one of another type, so each caller
// tests the result before reading a property.
const UICollectionViewFlowLayout* asFlow(UICollectionViewLayout* layout)
{
    return dynamic_cast<const UICollectionViewFlowLayout*>(layout);
}
} // namespace

CGSize UICollectionViewDelegateFlowLayout::sizeForItemAtIndexPath(UICollectionView* collectionView,
                                                                  UICollectionViewLayout* layout,
                                                                  const NSIndexPath& indexPath)
{
    (void)collectionView;
    (void)indexPath;
    auto flow = asFlow(layout);
    // The fallback of 50 by 50 equals the initial item size of UICollectionViewFlowLayout; change
    // the two together to keep them equal.
    return flow ? flow->itemSize() : CGSizeMake(50, 50);
}

UIEdgeInsets UICollectionViewDelegateFlowLayout::insetForSectionAtIndex(UICollectionView* collectionView,
                                                                        UICollectionViewLayout* layout, long section)
{
    (void)collectionView;
    (void)section;
    auto flow = asFlow(layout);
    return flow ? flow->sectionInset() : UIEdgeInsetsZero;
}

CGFloat UICollectionViewDelegateFlowLayout::minimumLineSpacingForSectionAtIndex(UICollectionView* collectionView,
                                                                                UICollectionViewLayout* layout,
                                                                                long section)
{
    (void)collectionView;
    (void)section;
    auto flow = asFlow(layout);
    // 10 is also the flow layout's initial line spacing, so an untouched flow layout and the
    // fallback give the same answer.
    return flow ? flow->minimumLineSpacing() : 10;
}

CGFloat UICollectionViewDelegateFlowLayout::minimumInteritemSpacingForSectionAtIndex(UICollectionView* collectionView,
                                                                                     UICollectionViewLayout* layout,
                                                                                     long section)
{
    (void)collectionView;
    (void)section;
    auto flow = asFlow(layout);
    return flow ? flow->minimumInteritemSpacing() : 10;
}

CGSize UICollectionViewDelegateFlowLayout::referenceSizeForHeaderInSection(UICollectionView* collectionView,
                                                                           UICollectionViewLayout* layout, long section)
{
    (void)collectionView;
    (void)section;
    auto flow = asFlow(layout);
    // A zero size means no header: layoutSection makes no attributes and uses no space for a
    // length of zero. The footer below works the same way.
    return flow ? flow->headerReferenceSize() : CGSizeZero;
}

CGSize UICollectionViewDelegateFlowLayout::referenceSizeForFooterInSection(UICollectionView* collectionView,
                                                                           UICollectionViewLayout* layout, long section)
{
    (void)collectionView;
    (void)section;
    auto flow = asFlow(layout);
    return flow ? flow->footerReferenceSize() : CGSizeZero;
}

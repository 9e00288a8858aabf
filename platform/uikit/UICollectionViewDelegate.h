/*
 * Gives a collection view a set of virtual hooks whose bodies either answer true or do nothing, so
 * a delegate overrides just those it needs. The "should" hooks return a verdict, while the "did"
 * and "will" hooks return nothing and so cannot refuse. The view arrives as a raw pointer that
 * carries no ownership; cells arrive as shared pointers, so an override that stores one extends
 * its life.
 */
#pragma once

#include "NSIndexPath.h"
#include "UIScrollViewDelegate.h"

#include <memory>
#include <string>

// Forward declarations are enough here because the hooks only pass these types by pointer; an
// override that calls into them needs their own headers.
class UICollectionView;
class UICollectionViewCell;
class UICollectionReusableView;

// What a collection view asks and tells its delegate (also its scroll view delegate); every
// operation is optional and the defaults allow highlighting and selection.
class UICollectionViewDelegate : public UIScrollViewDelegate {
public:
    virtual bool shouldHighlightItemAtIndexPath(UICollectionView* collectionView, const NSIndexPath& indexPath)
    {
        (void)collectionView;
        (void)indexPath;
        return true;
    }
    virtual bool shouldSelectItemAtIndexPath(UICollectionView* collectionView, const NSIndexPath& indexPath)
    {
        (void)collectionView;
        (void)indexPath;
        return true;
    }
    virtual void didSelectItemAtIndexPath(UICollectionView* collectionView, const NSIndexPath& indexPath)
    {
        (void)collectionView;
        (void)indexPath;
    }
    virtual bool shouldDeselectItemAtIndexPath(UICollectionView* collectionView, const NSIndexPath& indexPath)
    {
        (void)collectionView;
        (void)indexPath;
        return true;
    }
    virtual void didDeselectItemAtIndexPath(UICollectionView* collectionView, const NSIndexPath& indexPath)
    {
        (void)collectionView;
        (void)indexPath;
    }
    virtual void willDisplayCell(UICollectionView* collectionView, const std::shared_ptr<UICollectionViewCell>& cell,
                                 const NSIndexPath& indexPath)
    {
        (void)collectionView;
        (void)cell;
        (void)indexPath;
    }
    // Takes the path beside the cell, so an override need not look up which item the cell stood
    // for.
    virtual void didEndDisplayingCell(UICollectionView* collectionView,
                                      const std::shared_ptr<UICollectionViewCell>& cell, const NSIndexPath& indexPath)
    {
        (void)collectionView;
        (void)cell;
        (void)indexPath;
    }
};

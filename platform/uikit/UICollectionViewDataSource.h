#pragma once

#include "NSIndexPath.h"

#include <memory>
#include <string>

class UICollectionView;
class UICollectionViewCell;
class UICollectionReusableView;

// What a collection view asks its data source: items and their cells are required.
class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;

    virtual long numberOfItemsInSection(UICollectionView* collectionView, long section) = 0;
    // Usually collectionView->dequeueReusableCellWithReuseIdentifier(identifier, indexPath).
    virtual std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView* collectionView,
                                                                         const NSIndexPath& indexPath) = 0;
    virtual long numberOfSectionsInCollectionView(UICollectionView* collectionView)
    {
        (void)collectionView;
        return 1;
    }
    // A header, footer or other supplementary view the layout places; nullptr: none.
    virtual std::shared_ptr<UICollectionReusableView>
    viewForSupplementaryElementOfKind(UICollectionView* collectionView, const std::string& kind,
                                      const NSIndexPath& indexPath)
    {
        (void)collectionView;
        (void)kind;
        (void)indexPath;
        return nullptr;
    }
};

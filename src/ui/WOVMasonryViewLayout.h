#pragma once

#include "UICollectionViewFlowLayout.h"

#include <map>
#include <memory>

class UICollectionView;
class UICollectionViewLayout;

// What the masonry layout asks the collection view's delegate: each item's height in points.
// The collection view's delegate adopts it (next to UICollectionViewDelegate).
class WOVMasonryViewLayoutDelegate {
public:
    virtual ~WOVMasonryViewLayoutDelegate() = default;
    virtual CGFloat heightForItemAtIndexPath(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                             const NSIndexPath& indexPath) = 0;
};

// Two columns of equal width, 10 points apart and from the edges, whose items keep their own
// heights: items go to the columns in turn (round robin across all sections), each below the
// last item of its column.
class WOVMasonryViewLayout : public UICollectionViewFlowLayout {
public:
    static std::shared_ptr<WOVMasonryViewLayout> create() { return std::make_shared<WOVMasonryViewLayout>(); }

    unsigned long numberOfColumns() const { return m_numberOfColumns; }
    void setNumberOfColumns(unsigned long columns) { m_numberOfColumns = columns; }
    double interItemSpacing() const { return m_interItemSpacing; }
    void setInterItemSpacing(double spacing) { m_interItemSpacing = spacing; }
    // Kept but never consulted: the heights come from the collection view's delegate.
    std::shared_ptr<WOVMasonryViewLayoutDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<WOVMasonryViewLayoutDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::map<unsigned long, double>& lastYValueForColumn() const { return m_lastYValueForColumn; }
    const std::map<NSIndexPath, CGRect>& layoutInfo() const { return m_layoutInfo; }

    void prepareLayout() override;
    CGSize collectionViewContentSize() override;
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>>
    layoutAttributesForElementsInRect(CGRect rect) override;
    std::shared_ptr<UICollectionViewLayoutAttributes>
    layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath) override;

private:
    unsigned long m_numberOfColumns = 2;
    double m_interItemSpacing = 10;
    std::weak_ptr<WOVMasonryViewLayoutDelegate> m_delegate;
    std::map<unsigned long, double> m_lastYValueForColumn;
    std::map<NSIndexPath, CGRect> m_layoutInfo;
};

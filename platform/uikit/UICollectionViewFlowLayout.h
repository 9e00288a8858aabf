#pragma once

#include "UICollectionViewLayout.h"

#include <map>
#include <memory>
#include <vector>

enum class UICollectionViewScrollDirection { Vertical, Horizontal };

// The line-based layout: items fill lines across the scroll direction (rows when scrolling
// vertically), each line spread over the width with at least the inter-item spacing between
// items (a line of one item is centred) and the line spacing between lines; each section has
// its insets and an optional header and footer of its reference size across the full width.
// A delegate adopting UICollectionViewDelegateFlowLayout may answer each value per item or section.
class UICollectionViewFlowLayout : public UICollectionViewLayout {
public:
    CGSize itemSize() const { return m_itemSize; }
    void setItemSize(CGSize size);
    CGFloat minimumLineSpacing() const { return m_minimumLineSpacing; }
    void setMinimumLineSpacing(CGFloat spacing);
    CGFloat minimumInteritemSpacing() const { return m_minimumInteritemSpacing; }
    void setMinimumInteritemSpacing(CGFloat spacing);
    UIEdgeInsets sectionInset() const { return m_sectionInset; }
    void setSectionInset(UIEdgeInsets insets);
    CGSize headerReferenceSize() const { return m_headerReferenceSize; }
    void setHeaderReferenceSize(CGSize size);
    CGSize footerReferenceSize() const { return m_footerReferenceSize; }
    void setFooterReferenceSize(CGSize size);
    UICollectionViewScrollDirection scrollDirection() const { return m_scrollDirection; }
    void setScrollDirection(UICollectionViewScrollDirection direction);

    void prepareLayout() override;
    CGSize collectionViewContentSize() override;
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>>
    layoutAttributesForElementsInRect(CGRect rect) override;
    std::shared_ptr<UICollectionViewLayoutAttributes>
    layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath) override;
    std::shared_ptr<UICollectionViewLayoutAttributes>
    layoutAttributesForSupplementaryViewOfKind(const std::string& elementKind, const NSIndexPath& indexPath) override;
    // A change of the collection view's size lays the lines out again.
    bool shouldInvalidateLayoutForBoundsChange(CGRect newBounds) override;

private:
    void layoutSection(long section, double& position);

    CGSize m_itemSize{50, 50};
    CGFloat m_minimumLineSpacing = 10;
    CGFloat m_minimumInteritemSpacing = 10;
    UIEdgeInsets m_sectionInset;
    CGSize m_headerReferenceSize;
    CGSize m_footerReferenceSize;
    UICollectionViewScrollDirection m_scrollDirection = UICollectionViewScrollDirection::Vertical;

    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> m_items;
    std::map<NSIndexPath, std::shared_ptr<UICollectionViewLayoutAttributes>> m_itemsByPath;
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> m_supplementaries;
    CGSize m_contentSize;
};

/*
 * Creates and adjusts the record of one element's placement. The frame is the only stored
 * geometry; centre and size are views of it, so the setters here rewrite the frame.
 */
#include "UICollectionViewLayoutAttributes.h"

std::shared_ptr<UICollectionViewLayoutAttributes>
UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(const NSIndexPath& indexPath)
{
    // Cells have no kind, so it stays empty; the category is what identifies them.
    return std::make_shared<UICollectionViewLayoutAttributes>(UICollectionElementCategory::Cell, "", indexPath);
}

std::shared_ptr<UICollectionViewLayoutAttributes>
UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(const std::string& elementKind,
                                                                             const NSIndexPath& indexPath)
{
    return std::make_shared<UICollectionViewLayoutAttributes>(UICollectionElementCategory::SupplementaryView,
                                                              elementKind, indexPath);
}

UICollectionViewLayoutAttributes::UICollectionViewLayoutAttributes(UICollectionElementCategory category,
                                                                   std::string elementKind, NSIndexPath indexPath)
    : m_category(category), m_kind(std::move(elementKind)), m_indexPath(indexPath)
{
}

void UICollectionViewLayoutAttributes::setCenter(CGPoint center)
{
    // Keeps the size and moves the origin: a 40 by 20 frame centred on (100, 50) gets its origin
    // at (80, 40).
    m_frame.origin = {center.x - m_frame.size.width / 2, center.y - m_frame.size.height / 2};
}

void UICollectionViewLayoutAttributes::setSize(CGSize size)
{
    // Read before the size changes, since center() is computed from the frame. Growing (10, 10,
    // 20, 20) to 40 by 40 keeps the centre (20, 20) and moves the origin to (0, 0).
    const CGPoint c = center();
    m_frame.size = size;
    setCenter(c);
}

std::shared_ptr<UICollectionViewLayoutAttributes> UICollectionViewLayoutAttributes::copy() const
{
    // A separate object: moving the copy leaves the original's frame alone.
    return std::make_shared<UICollectionViewLayoutAttributes>(*this);
}

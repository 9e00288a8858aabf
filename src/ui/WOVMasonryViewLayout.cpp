/*
 * Computes all item frames up front in prepareLayout and answers the collection view's later
 * questions from two maps: the frame by index path and the lowest point reached by column. The
 * content size and both attribute lookups just read these maps, so they reflect the last
 * prepareLayout and know nothing of items added since.
 */
#include "ui/WOVMasonryViewLayout.h"

#include "UICollectionView.h"

#include <algorithm>

void WOVMasonryViewLayout::prepareLayout()
{
    m_numberOfColumns = 2;
    m_interItemSpacing = 10;
    // Emptied before anything else so that no frame of a removed item survives a new pass; without
    // a collection view both maps stay empty.
    m_lastYValueForColumn.clear();
    m_layoutInfo.clear();
    UICollectionView* collection = collectionView();
    if (!collection)
        return;
    const double spacing = m_interItemSpacing;
    const double columns = static_cast<double>(m_numberOfColumns);
    // Two columns have three gaps: a 320-point view gives (320 - 30) / 2 = 145 per column.
    const double width = (collection->bounds().size.width - spacing * (columns + 1)) / columns;
    // A delegate that does not adopt the height protocol makes this null, and the items then get a
    // height of 0.
    auto heights = std::dynamic_pointer_cast<WOVMasonryViewLayoutDelegate>(collection->delegate());
    unsigned long column = 0;
    const long sections = collection->numberOfSections();
    for (long section = 0; section < sections; ++section) {
        const long items = collection->numberOfItemsInSection(section);
        for (long item = 0; item < items; ++item) {
            const NSIndexPath path(section, item);
            const double bottom = m_lastYValueForColumn.contains(column) ? m_lastYValueForColumn[column] : 0;
            const double height = heights ? heights->heightForItemAtIndexPath(collection, this, path) : 0;
            // With a width of 145, column 0 starts at 10 and column 1 at 10 + 155 = 165.
            const double x = spacing + static_cast<double>(column) * (width + spacing);
            m_layoutInfo[path] = CGRectMake(x, spacing + bottom, width, height);
            m_lastYValueForColumn[column] = spacing + bottom + height;
            // The next column is taken by turn and not by height: after items of 100 and 50, the
            // third goes to column 0 at y = 120 although column 1 ends at 60.
            column = (column + 1) % m_numberOfColumns;
        }
    }
}

CGSize WOVMasonryViewLayout::collectionViewContentSize()
{
    double tallest = 0;
    for (const auto& [column, bottom] : m_lastYValueForColumn)
        tallest = std::max(tallest, bottom);
    const double width = collectionView() ? collectionView()->bounds().size.width : 0;
    return {width, tallest};
}

std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>>
WOVMasonryViewLayout::layoutAttributesForElementsInRect(CGRect rect)
{
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> found;
    for (const auto& [path, frame] : m_layoutInfo)
        if (CGRectIntersectsRect(rect, frame)) {
            auto attributes = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(path);
            attributes->setFrame(frame);
            found.push_back(attributes);
        }
    return found;
}

std::shared_ptr<UICollectionViewLayoutAttributes>
WOVMasonryViewLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath)
{
    auto found = m_layoutInfo.find(indexPath);
    // A path that the last pass did not lay out gets null.
    if (found == m_layoutInfo.end())
        return nullptr;
    auto attributes = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(indexPath);
    attributes->setFrame(found->second);
    return attributes;
}

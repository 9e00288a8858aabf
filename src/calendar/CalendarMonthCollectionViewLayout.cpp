/*
 * Replaces the flow layout's section headers with pinned copies. For a requested rect it keeps the
 * other attributes as they come, gathers the sections concerned, and adds for each a copied header
 * whose position pin works out from the scroll offset. As that position depends on the offset, the
 * layout is invalidated at every bounds change.
 */
#include "CalendarMonthCollectionViewLayout.h"

#include "UICollectionView.h"
#include "UICollectionViewLayoutAttributes.h"

#include <algorithm>
#include <set>

std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>>
CalendarMonthCollectionViewLayout::layoutAttributesForElementsInRect(CGRect rect)
{
    auto found = UICollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
    std::set<long> sectionsWithCells;
    std::set<long> sectionsWithHeaders;
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> result;
    for (const auto& attributes : found) {
        if (attributes->representedElementCategory() == UICollectionElementCategory::Cell)
            sectionsWithCells.insert(attributes->indexPath().section());
        if (attributes->representedElementKind() == UICollectionElementKindSectionHeader) {
            sectionsWithHeaders.insert(attributes->indexPath().section());
            continue; // moved below, on a copy that leaves the flow layout's own attributes alone
        }
        result.push_back(attributes);
    }
    // A section with cells in the rect needs its header even when the header's own place has
    // scrolled out of the rect and the flow layout did not return it.
    std::set<long> headerSections = sectionsWithHeaders;
    headerSections.insert(sectionsWithCells.begin(), sectionsWithCells.end());
    for (long section : headerSections) {
        auto header = layoutAttributesForSupplementaryViewOfKind(UICollectionElementKindSectionHeader,
                                                                 NSIndexPath::indexPathForItem(0, section));
        if (!header)
            continue;
        auto pinned = header->copy();
        pin(*pinned);
        result.push_back(pinned);
    }
    return result;
}

void CalendarMonthCollectionViewLayout::pin(UICollectionViewLayoutAttributes& header)
{
    auto* view = collectionView();
    if (!view)
        return;
    const long section = header.indexPath().section();
    const long items = view->numberOfItemsInSection(section);
    const double height = header.frame().size.height;
    double top = 0;
    double bottom = 0;
    if (items > 0) {
        auto first = layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(0, section));
        auto last = layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(items - 1, section));
        if (!first || !last)
            return;
        top = CGRectGetMinY(first->frame());
        bottom = CGRectGetMaxY(last->frame());
    } else {
        // Without cells, the section's content runs from below its header to its footer, and is
        // empty if there is no footer.
        top = CGRectGetMaxY(header.frame());
        auto footer = layoutAttributesForSupplementaryViewOfKind(UICollectionElementKindSectionFooter,
                                                                 NSIndexPath::indexPathForItem(0, section));
        bottom = footer ? CGRectGetMinY(footer->frame()) : top;
    }
    // The header follows the visible top but stays between its own place and the section's end.
    // With no inset, a height of 88 and cells from 88 to 388, offset 200 gives y = 200, while
    // offset 350 is held at 300, so the header leaves with the last row.
    double y = std::max(view->contentOffset().y + view->contentInset().top, top - height);
    y = std::min(y, bottom - height);
    CGRect frame = header.frame();
    frame.origin.y = y;
    header.setFrame(frame);
    // Draws the header above the cells that scroll beneath it.
    header.setZIndex(1024);
}

bool CalendarMonthCollectionViewLayout::shouldInvalidateLayoutForBoundsChange(CGRect newBounds)
{
    (void)newBounds;
    return true;
}

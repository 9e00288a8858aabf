/*
 * Computes the frames of all items, headers and footers in one pass and then answers queries from
 * the stored results. prepareLayout empties the stores and walks the sections, handing
 * layoutSection a running position along the scroll axis that ends as the content length. Property
 * setters only mark the layout invalid, so queries keep giving the old frames until prepareLayout
 * runs again. The attributes handed out are the stored objects themselves, so a caller that wants
 * to alter one should copy it first.
 */
#include "UICollectionViewFlowLayout.h"

#include "UICollectionView.h"
#include "UICollectionViewDelegateFlowLayout.h"

#include <algorithm>

namespace {
// Sizes and positions along the scroll axis ("main") and across it ("cross").
struct Axis {
    bool vertical;
    double main(CGSize s) const { return vertical ? s.height : s.width; }
    double cross(CGSize s) const { return vertical ? s.width : s.height; }
    // Turns axis positions back into x and y. With horizontal scrolling, rect(10, 100, 50, 80)
    // gives x 100, y 10, width 80 and height 50.
    CGRect rect(double crossPos, double mainPos, double crossLen, double mainLen) const
    {
        return vertical ? CGRectMake(crossPos, mainPos, crossLen, mainLen)
                        : CGRectMake(mainPos, crossPos, mainLen, crossLen);
    }
};
} // namespace

// Like the setters below, invalidates even when the value is unchanged. With a flow delegate that
// overrides the matching question, the stored value has no effect on the frames.
void UICollectionViewFlowLayout::setItemSize(CGSize size)
{
    m_itemSize = size;
    invalidateLayout();
}

void UICollectionViewFlowLayout::setMinimumLineSpacing(CGFloat spacing)
{
    m_minimumLineSpacing = spacing;
    invalidateLayout();
}

void UICollectionViewFlowLayout::setMinimumInteritemSpacing(CGFloat spacing)
{
    m_minimumInteritemSpacing = spacing;
    invalidateLayout();
}

void UICollectionViewFlowLayout::setSectionInset(UIEdgeInsets insets)
{
    m_sectionInset = insets;
    invalidateLayout();
}

void UICollectionViewFlowLayout::setHeaderReferenceSize(CGSize size)
{
    m_headerReferenceSize = size;
    invalidateLayout();
}

void UICollectionViewFlowLayout::setFooterReferenceSize(CGSize size)
{
    m_footerReferenceSize = size;
    invalidateLayout();
}

void UICollectionViewFlowLayout::setScrollDirection(UICollectionViewScrollDirection direction)
{
    m_scrollDirection = direction;
    invalidateLayout();
}

void UICollectionViewFlowLayout::prepareLayout()
{
    // Clearing comes before the early return, so a layout without a collection view reports no
    // elements and a zero size instead of stale ones.
    m_items.clear();
    m_itemsByPath.clear();
    m_supplementaries.clear();
    m_contentSize = CGSizeZero;
    UICollectionView* cv = collectionView();
    if (!cv)
        return;
    // Shared by reference across the sections, so each one starts where the previous one ended.
    double position = 0;
    const long sections = cv->numberOfSections();
    for (long s = 0; s < sections; ++s)
        layoutSection(s, position);
    const CGSize bounds = cv->bounds().size;
    if (m_scrollDirection == UICollectionViewScrollDirection::Vertical)
        m_contentSize = {bounds.width, position};
    else
        m_contentSize = {position, bounds.height};
}

// Places one section in the order header, leading inset, lines, trailing inset, footer, moving
// position forward at each step. It uses the collection view unchecked, so the caller must have
// ruled out null, as prepareLayout does.
void UICollectionViewFlowLayout::layoutSection(long section, double& position)
{
    UICollectionView* cv = collectionView();
    const Axis axis{m_scrollDirection == UICollectionViewScrollDirection::Vertical};
    // Null when there is no delegate or it is of another type; each value then comes from the
    // layout's own members.
    auto flowDelegate = std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(cv->delegate());
    const UIEdgeInsets inset = flowDelegate ? flowDelegate->insetForSectionAtIndex(cv, this, section) : m_sectionInset;
    const double lineSpacing =
        flowDelegate ? flowDelegate->minimumLineSpacingForSectionAtIndex(cv, this, section) : m_minimumLineSpacing;
    const double itemSpacing = flowDelegate ? flowDelegate->minimumInteritemSpacingForSectionAtIndex(cv, this, section)
                                            : m_minimumInteritemSpacing;
    const CGSize header =
        flowDelegate ? flowDelegate->referenceSizeForHeaderInSection(cv, this, section) : m_headerReferenceSize;
    const CGSize footer =
        flowDelegate ? flowDelegate->referenceSizeForFooterInSection(cv, this, section) : m_footerReferenceSize;
    const double crossLength = axis.cross(cv->bounds().size);

    auto addSupplementary = [&](const char* kind, CGSize size) {
        const double length = axis.main(size);
        if (length <= 0)
            return;
        auto attributes =
            UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(kind, NSIndexPath(section, 0));
        // Item 0 stands for the whole section. The frame starts at cross position 0 with the full
        // length, so section insets do not narrow headers and footers.
        attributes->setFrame(axis.rect(0, position, crossLength, length));
        // Above the items, which keep the default z-index of 0.
        attributes->setZIndex(10);
        m_supplementaries.push_back(attributes);
        position += length;
    };

    addSupplementary(UICollectionElementKindSectionHeader, header);
    const double leading = axis.vertical ? inset.left : inset.top;
    const double trailing = axis.vertical ? inset.right : inset.bottom;
    // Insets wider than the view would make this negative; with the floor of 0 each item of
    // positive cross length gets a line of its own.
    const double available = std::max(0.0, crossLength - leading - trailing);
    position += axis.vertical ? inset.top : inset.left;

    const long count = cv->numberOfItemsInSection(section);
    std::vector<std::pair<NSIndexPath, CGSize>> line;
    double lineUsed = 0;
    bool firstLine = true;
    // Turns the collected items into frames and empties the line. Doing nothing for an empty line
    // lets a section without items pass through the final call without adding space.
    auto flushLine = [&] {
        if (line.empty())
            return;
        // Spacing goes before every line but the first, so none is left over after the last line.
        if (!firstLine)
            position += lineSpacing;
        firstLine = false;
        double lineMain = 0, itemsCross = 0;
        for (const auto& [path, size] : line) {
            lineMain = std::max(lineMain, axis.main(size));
            itemsCross += axis.cross(size);
        }
        // With 300 available after a leading inset of 10, three items of 90 leave 30, so the gap
        // is 15 and they start at 10, 115 and 220. A single item of 90 is centred at 115; handling
        // it apart also avoids dividing by zero. A single item of 340 starts at -10, overhanging
        // equally on both sides.
        double gap = 0, cross = leading;
        if (line.size() == 1)
            cross = leading + (available - itemsCross) / 2;
        else
            gap = (available - itemsCross) / static_cast<double>(line.size() - 1);
        for (const auto& [path, size] : line) {
            auto attributes = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(path);
            // Centres shorter items in the line: an item of 40 in a line of 60 moves by 10.
            const double mainOffset = (lineMain - axis.main(size)) / 2;
            attributes->setFrame(axis.rect(cross, position + mainOffset, axis.cross(size), axis.main(size)));
            // The list and the map share one object, so both kinds of query see the same frame.
            m_items.push_back(attributes);
            m_itemsByPath[path] = attributes;
            cross += axis.cross(size) + gap;
        }
        position += lineMain;
        line.clear();
        lineUsed = 0;
    };
    for (long item = 0; item < count; ++item) {
        const NSIndexPath path(section, item);
        const CGSize size = flowDelegate ? flowDelegate->sizeForItemAtIndexPath(cv, this, path) : m_itemSize;
        const double needed = axis.cross(size) + (line.empty() ? 0 : itemSpacing);
        // The tolerance keeps rounding errors from breaking a line that fits exactly. An empty
        // line accepts its item whatever the size, so an oversized item still gets placed.
        if (!line.empty() && lineUsed + needed > available + 1e-9)
            flushLine();
        // Worked out afresh because flushLine may just have emptied the line, in which case the
        // item starts a new one and needs no spacing before it.
        lineUsed += axis.cross(size) + (line.empty() ? 0 : itemSpacing);
        line.emplace_back(path, size);
    }
    // The loop flushes only when an item does not fit, so the last line is still waiting here.
    flushLine();
    position += axis.vertical ? inset.bottom : inset.right;
    addSupplementary(UICollectionElementKindSectionFooter, footer);
}

CGSize UICollectionViewFlowLayout::collectionViewContentSize()
{
    return m_contentSize;
}

std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>>
UICollectionViewFlowLayout::layoutAttributesForElementsInRect(CGRect rect)
{
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> result;
    // Scans every stored element, and returns items ahead of headers and footers whatever their
    // positions.
    for (const auto* list : {&m_items, &m_supplementaries}) {
        for (const auto& attributes : *list) {
            if (CGRectIntersectsRect(attributes->frame(), rect))
                result.push_back(attributes);
        }
    }
    return result;
}

std::shared_ptr<UICollectionViewLayoutAttributes>
UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath)
{
    auto it = m_itemsByPath.find(indexPath);
    if (it != m_itemsByPath.end())
        return it->second;
    // A subclass that lays out on its own answers through its elements.
    return UICollectionViewLayout::layoutAttributesForItemAtIndexPath(indexPath);
}

std::shared_ptr<UICollectionViewLayoutAttributes>
UICollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& elementKind,
                                                                       const NSIndexPath& indexPath)
{
    for (const auto& attributes : m_supplementaries) {
        // Compares the section only, so any item index finds the header or footer that
        // layoutSection stored under item 0.
        if (attributes->representedElementKind() == elementKind &&
            attributes->indexPath().section() == indexPath.section())
            return attributes;
    }
    return UICollectionViewLayout::layoutAttributesForSupplementaryViewOfKind(elementKind, indexPath);
}

bool UICollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(CGRect newBounds)
{
    UICollectionView* cv = collectionView();
    // Scrolling moves the origin but keeps the size, so it does not trigger a new layout.
    return cv && cv->bounds().size != newBounds.size;
}

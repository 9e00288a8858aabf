// UITableView's row geometry: heights of rows, headers and footers, and where rows and sections lie.
#include "UITableView.h"

#include "UITableViewHeaderFooterView.h"

#include <algorithm>
#include <cmath>

namespace {

// These heights apply when a header or footer height is automatic: the title heights where there
// is a title or a delegate's view, the gaps where a grouped section has neither.
constexpr double kPlainTitleHeight = 22;
constexpr double kGroupedTitleHeight = 38;
constexpr double kGroupedGap = 18;
constexpr double kGroupedFirstHeaderGap = 35;

} // namespace

double UITableView::rowHeightFor(const NSIndexPath& indexPath, bool allowEstimate)
{
    auto d = delegate();
    // A positive estimate spares measuring the row now; layoutSubviews asks again without
    // estimates once the row comes into view.
    if (allowEstimate) {
        const double estimate = d ? d->estimatedHeightForRowAtIndexPath(this, indexPath) : m_estimatedRowHeight;
        if (estimate > 0)
            return estimate;
    }
    double height = d ? d->heightForRowAtIndexPath(this, indexPath) : m_rowHeight;
    // Negative stands for the automatic height. The result is never below zero, which keeps row
    // positions in ascending order for the search in firstRowIntersecting.
    if (height < 0)
        height = automaticRowHeight(indexPath);
    return std::max(0.0, height);
}

double UITableView::automaticRowHeight(const NSIndexPath& indexPath)
{
    auto ds = dataSource();
    if (!ds)
        return 0;
    // A row on screen is measured with the cell it has, without asking the data source for a
    // second one.
    auto visible = m_visibleCells.find(indexPath);
    if (visible != m_visibleCells.end())
        return visible->second->sizeThatFits({bounds().size.width, 0}).height;
    auto cell = ds->cellForRowAtIndexPath(this, indexPath);
    if (!cell)
        return 0;
    // The cell takes the table's width and is laid out before it is measured, since wrapped text
    // grows taller in a narrow cell.
    CGRect frame = cell->frame();
    frame.size.width = bounds().size.width;
    cell->setFrame(frame);
    cell->layoutIfNeeded();
    const double height = cell->sizeThatFits({bounds().size.width, 0}).height;
    // Measured only: back to the queue, so that measuring builds no more cells than showing.
    enqueueCell(cell);
    return height;
}

double UITableView::resolvedHeaderHeight(long section, const Section& info)
{
    auto d = delegate();
    const bool grouped = m_style == UITableViewStyle::Grouped;
    double height = d ? d->heightForHeaderInSection(this, section) : m_sectionHeaderHeight;
    // In the grouped style zero means automatic; in the plain style it is returned as it stands
    // and the section shows no header.
    if (grouped && height == 0)
        height = UITableViewAutomaticDimension;
    if (height >= 0)
        return height;
    if (!info.headerTitle.empty())
        return grouped ? kGroupedTitleHeight : kPlainTitleHeight;
    if (d) {
        if (auto view = d->viewForHeaderInSection(this, section)) {
            // Kept so that supplementaryView finds it and the delegate does not build the same
            // view twice.
            m_headers[section] = {view, true};
            return grouped ? kGroupedTitleHeight : kPlainTitleHeight;
        }
    }
    // A grouped section without a header still gets a gap, 35 points above the first section and
    // 18 above the others.
    return grouped ? (section == 0 ? kGroupedFirstHeaderGap : kGroupedGap) : 0;
}

double UITableView::resolvedFooterHeight(long section, const Section& info)
{
    auto d = delegate();
    const bool grouped = m_style == UITableViewStyle::Grouped;
    // Follows the rules for headers, except that the first section has no gap of its own.
    double height = d ? d->heightForFooterInSection(this, section) : m_sectionFooterHeight;
    if (grouped && height == 0)
        height = UITableViewAutomaticDimension;
    if (height >= 0)
        return height;
    if (!info.footerTitle.empty())
        return grouped ? kGroupedTitleHeight : kPlainTitleHeight;
    if (d) {
        if (auto view = d->viewForFooterInSection(this, section)) {
            m_footers[section] = {view, true};
            return grouped ? kGroupedTitleHeight : kPlainTitleHeight;
        }
    }
    return grouped ? kGroupedGap : 0;
}

void UITableView::computeGeometry()
{
    // Stacks everything from the top down. With a table header of 50, a section header of 22, two
    // rows of 44 and no footer, the section starts at 50, its rows at 72 and 116, and its height
    // is 110. rowHeights must already hold an entry for each row.
    double y = m_tableHeaderView ? m_tableHeaderView->frame().size.height : 0;
    for (auto& info : m_sections) {
        info.y = y;
        y += info.headerHeight;
        info.rowY.resize(static_cast<size_t>(info.rows));
        for (size_t r = 0; r < info.rowY.size(); ++r) {
            info.rowY[r] = y;
            y += info.rowHeights[r];
        }
        y += info.footerHeight;
        info.height = y - info.y;
    }
    // Added before the content height is stored, because layoutSubviews places the footer back
    // from that end.
    if (m_tableFooterView)
        y += m_tableFooterView->frame().size.height;
    m_contentHeight = y;
    setContentSize({bounds().size.width, y});
}

bool UITableView::validIndexPath(const NSIndexPath& indexPath) const
{
    // The section is checked first, as the row test indexes m_sections with it.
    return indexPath.section() >= 0 && indexPath.section() < static_cast<long>(m_sections.size()) &&
           indexPath.row() >= 0 && indexPath.row() < m_sections[static_cast<size_t>(indexPath.section())].rows;
}

long UITableView::firstRowIntersecting(const Section& info, double y) const
{
    // Finds the last row that starts at or above y. With rows at 72 and 116, 120 gives row 1, and
    // 60, which is above both, gives row 0. The row found may end before y, and an empty section
    // also gives 0, so callers check both.
    auto it = std::upper_bound(info.rowY.begin(), info.rowY.end(), y);
    const long index = static_cast<long>(it - info.rowY.begin()) - 1;
    return std::max(0L, index);
}

long UITableView::numberOfSections()
{
    // Loads first, so the count is right even before the first layout.
    ensureLoaded();
    return static_cast<long>(m_sections.size());
}

long UITableView::numberOfRowsInSection(long section)
{
    ensureLoaded();
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return 0;
    return m_sections[static_cast<size_t>(section)].rows;
}

// MARK: - Geometry

CGRect UITableView::rectForSection(long section)
{
    ensureLoaded();
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return CGRectZero;
    // The rectangle covers the header, the rows and the footer.
    const auto& info = m_sections[static_cast<size_t>(section)];
    return CGRectMake(0, info.y, bounds().size.width, info.height);
}

CGRect UITableView::rectForHeaderInSection(long section)
{
    ensureLoaded();
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return CGRectZero;
    const auto& info = m_sections[static_cast<size_t>(section)];
    return CGRectMake(0, info.y, bounds().size.width, info.headerHeight);
}

CGRect UITableView::rectForFooterInSection(long section)
{
    ensureLoaded();
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return CGRectZero;
    const auto& info = m_sections[static_cast<size_t>(section)];
    // Measured back from the end of the section, where computeGeometry put the footer.
    return CGRectMake(0, info.y + info.height - info.footerHeight, bounds().size.width, info.footerHeight);
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& indexPath)
{
    ensureLoaded();
    // An unknown row gives an empty rectangle, not an error.
    if (!validIndexPath(indexPath))
        return CGRectZero;
    const auto& info = m_sections[static_cast<size_t>(indexPath.section())];
    const auto r = static_cast<size_t>(indexPath.row());
    return CGRectMake(0, info.rowY[r], bounds().size.width, info.rowHeights[r]);
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point)
{
    ensureLoaded();
    if (point.x < 0 || point.x >= bounds().size.width)
        return std::nullopt;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const auto& info = m_sections[s];
        // The lower edge is excluded, so a point on the border of two sections belongs to the
        // second.
        if (info.rows == 0 || point.y < info.y || point.y >= info.y + info.height)
            continue;
        const long r = firstRowIntersecting(info, point.y);
        const auto row = static_cast<size_t>(r);
        // A point on the section's header or footer fails this test. Sections do not overlap, so
        // the search ends there with no row.
        if (point.y >= info.rowY[row] && point.y < info.rowY[row] + info.rowHeights[row])
            return NSIndexPath(static_cast<long>(s), r);
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<NSIndexPath> UITableView::indexPathsForRowsInRect(CGRect rect)
{
    ensureLoaded();
    std::vector<NSIndexPath> paths;
    const double top = CGRectGetMinY(rect), bottom = CGRectGetMaxY(rect);
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const auto& info = m_sections[s];
        // Sections that only touch the edge of the rectangle are skipped.
        if (info.rows == 0 || info.y >= bottom || info.y + info.height <= top)
            continue;
        for (long r = firstRowIntersecting(info, top); r < info.rows; ++r) {
            const auto row = static_cast<size_t>(r);
            // Rows lie in ascending order, so none after this one can reach the rectangle.
            if (info.rowY[row] >= bottom)
                break;
            // Drops a first row that ends above the rectangle, as when its top lies in the footer,
            // and rows of zero height, which therefore get no cell.
            if (info.rowY[row] + info.rowHeights[row] > top && info.rowHeights[row] > 0)
                paths.emplace_back(static_cast<long>(s), r);
        }
    }
    return paths;
}

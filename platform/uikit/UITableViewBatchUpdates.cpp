// UITableView's batch updates: rows and sections inserted, deleted and reloaded, with the cells on screen kept.
#include "UITableView.h"

#include "NSLog.h"

#include <algorithm>
#include <set>

namespace {

// Counts the entries strictly below `value` by binary search, so `sorted` must be ascending and
// free of duplicates. With rows 1 and 3 deleted, old row 4 has two entries before it and becomes
// row 2.
long countBefore(const std::vector<long>& sorted, long value)
{
    return static_cast<long>(std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
}

// Where an old position lands after the positions in `inserted` (new positions, sorted) were added.
long shiftedByInsertions(const std::vector<long>& inserted, long position)
{
    // The order matters, because each entry is compared with the position as already shifted. With
    // insertions at 0 and 3, old position 2 first becomes 3, and the entry 3 then pushes it on to
    // 4. Unsorted input could miss that second step.
    for (long at : inserted) {
        if (at <= position)
            ++position;
    }
    return position;
}

} // namespace

// MARK: - Updates

void UITableView::recordUpdate(UITableViewUpdate update)
{
    m_updateLog.push_back(std::move(update));
}

// Reloads in place: the number of sections is taken from `m_sections` and not asked again, and
// indexes outside it are skipped. Cells and header views are dropped before loadSection fills the
// section anew, and the geometry is computed once, after the last section.
void UITableView::reloadSections(const std::vector<long>& sections, UITableViewRowAnimation animation)
{
    if (m_needsReload) {
        loadAll();
    } else {
        for (long s : sections) {
            if (s < 0 || s >= static_cast<long>(m_sections.size()))
                continue;
            // The paths are copied out first, so that removeVisibleCell does not run during the
            // walk over `m_visibleCells`.
            std::vector<NSIndexPath> inSection;
            for (const auto& [path, cell] : m_visibleCells) {
                if (path.section() == s)
                    inSection.push_back(path);
            }
            for (const auto& path : inSection)
                removeVisibleCell(path);
            for (auto* map : {&m_headers, &m_footers}) {
                auto it = map->find(s);
                if (it != map->end()) {
                    // The view is detached only if it still sits in this table; one that has since
                    // been given another parent is left there.
                    if (it->second.view && it->second.view->superview() == this)
                        it->second.view->removeFromSuperview();
                    map->erase(it);
                }
            }
            // The selection is kept as a position, which may name a different row once the section
            // is loaded again.
            if (m_selectedRow && m_selectedRow->section() == s)
                m_selectedRow.reset();
            loadSection(s, m_sections[static_cast<size_t>(s)]);
        }
        computeGeometry();
        setNeedsLayout();
    }
    recordUpdate({UITableViewUpdate::Kind::ReloadSections, {}, sections, animation});
}

// Row counts stay as they are, so this suits rows whose content changed but whose number did not.
// Paths that fail validIndexPath are skipped, which also keeps the height arrays from being
// indexed out of range.
void UITableView::reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation)
{
    if (m_needsReload) {
        loadAll();
    } else {
        for (const auto& path : indexPaths) {
            if (!validIndexPath(path))
                continue;
            removeVisibleCell(path);
            auto& info = m_sections[static_cast<size_t>(path.section())];
            // The fresh height replaces the stored one and is marked as real, so a row that had
            // only an estimate until now no longer counts as estimated.
            info.rowHeights[static_cast<size_t>(path.row())] = rowHeightFor(path, false);
            info.rowHeightIsEstimate[static_cast<size_t>(path.row())] = false;
        }
        computeGeometry();
        setNeedsLayout();
    }
    recordUpdate({UITableViewUpdate::Kind::ReloadRows, indexPaths, {}, animation});
}

// Carries the table's per-row state over to new positions. `map` takes an old path and returns the
// new one, or nullopt if the row is gone. It must not send two old paths to the same new one,
// since the second cell would replace the first in `moved`.
void UITableView::remapAfterUpdate(const std::function<std::optional<NSIndexPath>(const NSIndexPath&)>& map)
{
    std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> moved;
    std::vector<std::pair<NSIndexPath, std::shared_ptr<UITableViewCell>>> gone;
    for (auto& [path, cell] : m_visibleCells) {
        if (auto target = map(path))
            moved[*target] = cell;
        else
            gone.emplace_back(path, cell);
    }
    // The swiped row is settled while `m_visibleCells` is still keyed by the old paths, so
    // hideDeleteConfirmation runs against the table as it was.
    if (m_swipedRow) {
        auto target = map(*m_swipedRow);
        if (!target)
            hideDeleteConfirmation();
        else
            m_swipedRow = target;
    }
    // The new cells are in place before the delegate hears of the lost ones. The delegate is given
    // the old path, as a deleted row has no new one.
    m_visibleCells = std::move(moved);
    for (auto& [path, cell] : gone) {
        enqueueCell(cell);
        if (auto d = delegate())
            d->didEndDisplayingCell(this, cell, path);
    }
    // A nullopt from `map` clears the selection along with its row.
    if (m_selectedRow)
        m_selectedRow = map(*m_selectedRow);
    m_pressedRow.reset();
    dropSupplementaries();
}

// The paths are positions after the insertion, and the data source must already hold the new rows
// when this is called. On-screen cells are moved only if its counts agree; otherwise everything is
// loaded again.
void UITableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation)
{
    if (m_needsReload) {
        loadAll();
        recordUpdate({UITableViewUpdate::Kind::InsertRows, indexPaths, {}, animation});
        return;
    }
    std::map<long, std::vector<long>> inserted;
    for (const auto& path : indexPaths)
        inserted[path.section()].push_back(path.row());
    auto ds = dataSource();
    bool consistent = ds && ds->numberOfSectionsInTableView(this) == static_cast<long>(m_sections.size());
    for (auto& [section, rows] : inserted) {
        // shiftedByInsertions needs ascending rows. Leaving the loop early may leave later
        // sections unsorted, but then the lists are not used for remapping.
        std::sort(rows.begin(), rows.end());
        if (!consistent || section < 0 || section >= static_cast<long>(m_sections.size())) {
            consistent = false;
            break;
        }
        // `m_sections` still holds the counts from before the update: a section of 5 rows with 2
        // inserted must now report 7.
        const long expected = m_sections[static_cast<size_t>(section)].rows + static_cast<long>(rows.size());
        consistent = ds->numberOfRowsInSection(this, section) == expected;
        if (!consistent)
            break;
    }
    if (!consistent) {
        NSProgrammerError("UITableView: the rows inserted do not match the data source; reloading all");
        loadAll();
    } else {
        remapAfterUpdate([&](const NSIndexPath& path) -> std::optional<NSIndexPath> {
            auto it = inserted.find(path.section());
            if (it == inserted.end())
                return path;
            return NSIndexPath(path.section(), shiftedByInsertions(it->second, path.row()));
        });
        reloadGeometryKeepingCells();
    }
    recordUpdate({UITableViewUpdate::Kind::InsertRows, indexPaths, {}, animation});
}

// The paths are positions before the deletion, unlike those of an insertion, while the data source
// must already be without the rows.
void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation)
{
    if (m_needsReload) {
        loadAll();
        recordUpdate({UITableViewUpdate::Kind::DeleteRows, indexPaths, {}, animation});
        return;
    }
    std::map<long, std::vector<long>> deleted;
    for (const auto& path : indexPaths)
        deleted[path.section()].push_back(path.row());
    auto ds = dataSource();
    bool consistent = ds && ds->numberOfSectionsInTableView(this) == static_cast<long>(m_sections.size());
    for (auto& [section, rows] : deleted) {
        std::sort(rows.begin(), rows.end());
        // A row named twice must count once, both in the expected total and in countBefore.
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        if (!consistent || section < 0 || section >= static_cast<long>(m_sections.size())) {
            consistent = false;
            break;
        }
        const long expected = m_sections[static_cast<size_t>(section)].rows - static_cast<long>(rows.size());
        consistent = ds->numberOfRowsInSection(this, section) == expected;
        if (!consistent)
            break;
    }
    if (!consistent) {
        NSProgrammerError("UITableView: the rows deleted do not match the data source; reloading all");
        loadAll();
    } else {
        remapAfterUpdate([&](const NSIndexPath& path) -> std::optional<NSIndexPath> {
            auto it = deleted.find(path.section());
            if (it == deleted.end())
                return path;
            // With rows 1 and 3 deleted, row 3 maps to nothing, row 2 becomes 1 and row 0 stays.
            if (std::binary_search(it->second.begin(), it->second.end(), path.row()))
                return std::nullopt;
            return NSIndexPath(path.section(), path.row() - countBefore(it->second, path.row()));
        });
        reloadGeometryKeepingCells();
    }
    recordUpdate({UITableViewUpdate::Kind::DeleteRows, indexPaths, {}, animation});
}

void UITableView::insertSections(const std::vector<long>& sections, UITableViewRowAnimation animation)
{
    std::vector<long> sorted = sections;
    std::sort(sorted.begin(), sorted.end());
    auto ds = dataSource();
    // A pending full reload is tested first, so the data source is not asked for a count that
    // would go unused.
    const bool consistent =
        !m_needsReload && ds &&
        ds->numberOfSectionsInTableView(this) == static_cast<long>(m_sections.size() + sorted.size());
    if (!consistent) {
        loadAll();
    } else {
        remapAfterUpdate([&](const NSIndexPath& path) -> std::optional<NSIndexPath> {
            // Only the section number moves: after an insertion at 0, row 2 of section 1 is row 2
            // of section 2.
            return NSIndexPath(shiftedByInsertions(sorted, path.section()), path.row());
        });
        reloadGeometryKeepingCells();
    }
    recordUpdate({UITableViewUpdate::Kind::InsertSections, {}, sections, animation});
}

void UITableView::deleteSections(const std::vector<long>& sections, UITableViewRowAnimation animation)
{
    std::vector<long> sorted = sections;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    auto ds = dataSource();
    // Both sizes are made signed before the subtraction, so naming more sections than exist gives
    // a negative total rather than relying on unsigned wraparound.
    const bool consistent = !m_needsReload && ds &&
                            ds->numberOfSectionsInTableView(this) ==
                                static_cast<long>(m_sections.size()) - static_cast<long>(sorted.size());
    if (!consistent) {
        loadAll();
    } else {
        remapAfterUpdate([&](const NSIndexPath& path) -> std::optional<NSIndexPath> {
            if (std::binary_search(sorted.begin(), sorted.end(), path.section()))
                return std::nullopt;
            return NSIndexPath(path.section() - countBefore(sorted, path.section()), path.row());
        });
        reloadGeometryKeepingCells();
    }
    recordUpdate({UITableViewUpdate::Kind::DeleteSections, {}, sections, animation});
}

// Calls may nest. The depth does not hold back the edits above, which are applied as they are
// called; it decides when endUpdates refreshes the geometry.
void UITableView::beginUpdates()
{
    ++m_updateDepth;
}

void UITableView::endUpdates()
{
    // The depth stops at zero, so an unmatched call cannot upset later pairs, though it still
    // refreshes the geometry.
    if (m_updateDepth > 0)
        --m_updateDepth;
    if (m_updateDepth == 0 && !m_needsReload)
        reloadGeometryKeepingCells();
}

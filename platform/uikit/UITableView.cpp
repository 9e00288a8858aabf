// UITableView: properties, cell reuse, loading from the data source, the visible cells and
// selection. Row geometry, batch updates, touches and swipes, and the layout of cells are in the
// UITableView*.cpp files beside it.
#include "UITableView.h"

#include "NSLog.h"
#include "UITableViewHeaderFooterView.h"
#include "UITableViewIndex.h"

#include <algorithm>

std::shared_ptr<UITableView> UITableView::create(CGRect frame, UITableViewStyle style)
{
    return std::make_shared<UITableView>(frame, style);
}

UITableView::UITableView(CGRect frame, UITableViewStyle style) : UIScrollView(frame), m_style(style)
{
    setBackgroundColor(style == UITableViewStyle::Grouped ? UIColor::groupTableViewBackgroundColor()
                                                          : UIColor::whiteColor());
    setAlwaysBounceVertical(true);
}

UITableView::~UITableView() = default;

void UITableView::setDataSource(std::weak_ptr<UITableViewDataSource> dataSource)
{
    // Nothing is asked of the new source here; the flag makes the next ensureLoaded run loadAll.
    m_dataSource = std::move(dataSource);
    m_needsReload = true;
    setNeedsLayout();
}

void UITableView::setDelegate(std::weak_ptr<UITableViewDelegate> delegate)
{
    m_tableDelegate = delegate;
    // The scroll view part keeps its own weak reference to the same object, so both delegates must
    // be set together. An expired delegate gives an empty reference there.
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(delegate.lock()));
    // Row heights and estimates come from the delegate, so what was loaded with the old one no
    // longer holds.
    m_needsReload = true;
    setNeedsLayout();
}

void UITableView::setRowHeight(CGFloat height)
{
    if (height == m_rowHeight)
        return;
    m_rowHeight = height;
    // Stale geometry is less than a full reload: ensureLoaded then runs
    // reloadGeometryKeepingCells, which keeps the cells and the selection of rows that still
    // exist.
    m_geometryStale = true;
    setNeedsLayout();
}

void UITableView::setEstimatedRowHeight(CGFloat height)
{
    if (height == m_estimatedRowHeight)
        return;
    m_estimatedRowHeight = height;
    m_geometryStale = true;
    setNeedsLayout();
}

void UITableView::setSectionHeaderHeight(CGFloat height)
{
    if (height == m_sectionHeaderHeight)
        return;
    m_sectionHeaderHeight = height;
    m_geometryStale = true;
    setNeedsLayout();
}

void UITableView::setSectionFooterHeight(CGFloat height)
{
    if (height == m_sectionFooterHeight)
        return;
    m_sectionFooterHeight = height;
    m_geometryStale = true;
    setNeedsLayout();
}

void UITableView::setSeparatorStyle(UITableViewCellSeparatorStyle style)
{
    if (m_separatorStyle == style)
        return;
    m_separatorStyle = style;
    setNeedsLayout();
    setNeedsDisplay();
}

void UITableView::setSeparatorColor(const UIColor& color)
{
    if (m_separatorColor == color)
        return;
    m_separatorColor = color;
    setNeedsLayout();
    setNeedsDisplay();
}

void UITableView::setSeparatorInset(UIEdgeInsets insets)
{
    if (m_separatorInset == insets)
        return;
    m_separatorInset = insets;
    setNeedsLayout();
    setNeedsDisplay();
}

void UITableView::setTableHeaderView(std::shared_ptr<UIView> view)
{
    if (!replaceSlotView(m_tableHeaderView, std::move(view), SlotPlacement::Front))
        return;
    // While a reload is pending, the geometry is left to loadAll, which computes it after asking
    // for the sections.
    if (!m_needsReload)
        computeGeometry();
    setNeedsLayout();
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> view)
{
    if (!replaceSlotView(m_tableFooterView, std::move(view), SlotPlacement::Front))
        return;
    if (!m_needsReload)
        computeGeometry();
    setNeedsLayout();
    setNeedsDisplay();
}

void UITableView::setBackgroundView(std::shared_ptr<UIView> view)
{
    if (replaceSlotView(m_backgroundView, std::move(view), SlotPlacement::Back))
        setNeedsLayout();
}

void UITableView::setAllowsSelection(bool allows)
{
    // Turning selection off also clears the current selection, without animation and without
    // telling the delegate.
    m_allowsSelection = allows;
    if (!allows && m_selectedRow)
        deselectRowAtIndexPath(*m_selectedRow, false);
}

void UITableView::setSectionIndexColor(const UIColor& color)
{
    // The colour is stored even when there is no index view yet.
    m_sectionIndexColor = color;
    if (m_indexView)
        m_indexView->setTitleColor(color);
}

void UITableView::setSectionIndexBackgroundColor(const UIColor& color)
{
    m_sectionIndexBackgroundColor = color;
    if (m_indexView)
        m_indexView->setBackgroundColor(color);
}

void UITableView::setSectionIndexTrackingBackgroundColor(const UIColor& color)
{
    m_sectionIndexTrackingBackgroundColor = color;
    if (m_indexView)
        m_indexView->setTrackingBackgroundColor(color);
}

std::shared_ptr<UITableViewIndex> UITableView::sectionIndexView()
{
    // During a layout pass the answer comes from the current state, because asking for layout here
    // would enter it again.
    if (!m_inLayout)
        layoutIfNeeded();
    // The index view object can outlive its time in the table, so being a subview is what counts
    // as showing.
    return m_indexView && m_indexView->superview() == this ? m_indexView : nullptr;
}

// MARK: - Reuse

void UITableView::registerClassForCellReuseIdentifier(CellFactory factory, const std::string& identifier)
{
    // An empty factory removes the registration; a second factory for the same identifier replaces
    // the first.
    if (factory)
        m_registeredClasses[identifier] = std::move(factory);
    else
        m_registeredClasses.erase(identifier);
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    if (auto cell = m_reuseQueues.dequeue(identifier))
        return cell;
    auto registered = m_registeredClasses.find(identifier);
    if (registered != m_registeredClasses.end())
        return registered->second(identifier);
    return nullptr;
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                                const NSIndexPath& indexPath)
{
    // After a reload the row first asks the queue for the cell it showed before. The entry is
    // erased whether or not that works, so each remembered cell is preferred at most once; if the
    // cell has since died, lock() gives nullptr and the queue gets no preference.
    if (auto before = m_cellsBeforeReload.find(indexPath); before != m_cellsBeforeReload.end()) {
        auto cell = m_reuseQueues.dequeue(identifier, before->second.lock());
        m_cellsBeforeReload.erase(before);
        if (cell)
            return cell;
    }
    if (auto cell = dequeueReusableCellWithIdentifier(identifier))
        return cell;
    // Reached when the queue is empty and no factory gave a cell. The plain cell below keeps the
    // result from being nullptr.
    NSProgrammerError("UITableView: no class registered for the reuse identifier \"" + identifier + "\"");
    return UITableViewCell::create(UITableViewCellStyle::Default, identifier);
}

size_t UITableView::reusableCellCount() const
{
    return m_reuseQueues.count();
}

void UITableView::enqueueCell(const std::shared_ptr<UITableViewCell>& cell)
{
    cell->removeFromSuperview();
    cell->setHighlighted(false, false);
    // A cell without an identifier could not be asked for again, so it is not queued and goes away
    // with its last owner.
    if (!cell->reuseIdentifier().empty())
        m_reuseQueues.enqueue(cell->reuseIdentifier(), cell);
}

void UITableView::removeVisibleCell(const NSIndexPath& indexPath)
{
    auto it = m_visibleCells.find(indexPath);
    if (it == m_visibleCells.end())
        return;
    // This copy keeps the cell alive after the map entry goes, for the queue and the delegate call
    // below.
    auto cell = it->second;
    // The entry goes before the delegate is told, so a lookup made from didEndDisplayingCell does
    // not find the departing cell.
    m_visibleCells.erase(it);
    // Swipe and press state refer to the row by path; left set, they would point at a row whose
    // cell is gone.
    if (m_swipedRow == indexPath) {
        m_swipedRow.reset();
        cell->hideDeleteConfirmation();
    }
    if (m_pressedRow == indexPath)
        m_pressedRow.reset();
    enqueueCell(cell);
    if (auto d = delegate())
        d->didEndDisplayingCell(this, cell, indexPath);
}

void UITableView::dropAllVisibleCells()
{
    // The paths must be noted before the loop below empties the map. Clearing first means that
    // just the latest reload's cells are remembered, and weak references leave their lifetime to
    // the queue and other owners.
    m_cellsBeforeReload.clear();
    for (const auto& [indexPath, cell] : m_visibleCells)
        m_cellsBeforeReload.emplace(indexPath, cell);
    // Takes the first entry again each time instead of iterating, since removeVisibleCell erases
    // from the map and calls the delegate.
    while (!m_visibleCells.empty()) {
        const NSIndexPath first = m_visibleCells.begin()->first; // a copy: the entry goes while it is removed
        removeVisibleCell(first);
    }
}

void UITableView::dropSupplementaries()
{
    for (auto* map : {&m_headers, &m_footers}) {
        for (auto& [section, entry] : *map) {
            // A view that has since been moved to another parent is left where it is.
            if (entry.view && entry.view->superview() == this)
                entry.view->removeFromSuperview();
        }
        map->clear();
    }
}

// MARK: - Loading

void UITableView::ensureLoaded()
{
    // A full reload takes precedence and clears the stale flag too, so the sections are not loaded
    // twice.
    if (m_needsReload)
        loadAll();
    else if (m_geometryStale)
        reloadGeometryKeepingCells();
}

void UITableView::reloadData()
{
    if (m_inLayout) {
        // Asked from a data source call during layout: reload on the next pass.
        m_needsReload = true;
        setNeedsLayout();
        return;
    }
    loadAll();
    recordUpdate({UITableViewUpdate::Kind::ReloadData, {}, {}, UITableViewRowAnimation::None});
}

void UITableView::loadAll()
{
    // The data source and delegate calls below may drop the last outside reference to the table;
    // this one holds it until the load ends.
    auto keepAlive = weak_from_this().lock();
    // Both flags are cleared before any callback. A callback that reaches ensureLoaded then does
    // not start a second load, and a flag set by a callback stays set for the next pass.
    m_needsReload = false;
    m_geometryStale = false;
    hideDeleteConfirmation();
    // Runs before the sections are replaced, while the visible cells still have their old paths;
    // those paths are what lets a row get its own cell back.
    dropAllVisibleCells();
    dropSupplementaries();
    m_selectedRow.reset();
    m_pressedRow.reset();
    auto ds = dataSource();
    // No data source, or a negative count, gives an empty table.
    const long count = ds ? std::max(0L, ds->numberOfSectionsInTableView(this)) : 0;
    m_sections.assign(static_cast<size_t>(count), Section{});
    for (long s = 0; s < count; ++s)
        loadSection(s, m_sections[static_cast<size_t>(s)]);
    m_indexTitles = ds ? ds->sectionIndexTitlesForTableView(this) : std::vector<std::string>{};
    computeGeometry();
    setNeedsLayout();
    setNeedsDisplay();
}

// Fills one section's counts, titles and heights from the data source and delegate. Positions are
// not set here: computeGeometry must run once all sections are loaded.
void UITableView::loadSection(long section, Section& info)
{
    auto ds = dataSource();
    info.rows = ds ? std::max(0L, ds->numberOfRowsInSection(this, section)) : 0;
    info.headerTitle = ds ? ds->titleForHeaderInSection(this, section) : std::string();
    info.footerTitle = ds ? ds->titleForFooterInSection(this, section) : std::string();
    // The titles must be in place by now, because an automatic header or footer height depends on
    // whether there is a title.
    info.headerHeight = resolvedHeaderHeight(section, info);
    info.footerHeight = resolvedFooterHeight(section, info);
    info.rowHeights.assign(static_cast<size_t>(info.rows), 0);
    info.rowHeightIsEstimate.assign(static_cast<size_t>(info.rows), false);
    auto d = delegate();
    for (long r = 0; r < info.rows; ++r) {
        const NSIndexPath path(section, r);
        // With a delegate its estimate is used in place of the table's own. An estimate of 60
        // stores 60 and marks the row as estimated; 0 or UITableViewAutomaticDimension (-1) fails
        // the test below, so the row's height is worked out at once through rowHeightFor.
        const double estimate = d ? d->estimatedHeightForRowAtIndexPath(this, path) : m_estimatedRowHeight;
        if (estimate > 0) {
            info.rowHeights[static_cast<size_t>(r)] = estimate;
            info.rowHeightIsEstimate[static_cast<size_t>(r)] = true;
        } else {
            info.rowHeights[static_cast<size_t>(r)] = rowHeightFor(path, false);
        }
    }
}

// Asks for counts, titles and heights again but, unlike loadAll, leaves the visible cells, the
// header and footer views and the selection in place where their rows still exist. Cells are
// matched by path alone, so this suits height changes, not rows that have moved.
void UITableView::reloadGeometryKeepingCells()
{
    m_geometryStale = false;
    auto ds = dataSource();
    const long count = ds ? std::max(0L, ds->numberOfSectionsInTableView(this)) : 0;
    m_sections.resize(static_cast<size_t>(count));
    for (long s = 0; s < count; ++s)
        loadSection(s, m_sections[static_cast<size_t>(s)]);
    // Visible rows that no longer exist go back to the queue.
    std::vector<NSIndexPath> gone;
    // Collected first and removed afterwards, because removeVisibleCell erases from the map being
    // walked here.
    for (const auto& [path, cell] : m_visibleCells) {
        if (!validIndexPath(path))
            gone.push_back(path);
    }
    for (const auto& path : gone)
        removeVisibleCell(path);
    if (m_selectedRow && !validIndexPath(*m_selectedRow))
        m_selectedRow.reset();
    computeGeometry();
    setNeedsLayout();
    setNeedsDisplay();
}

// MARK: - Visible content

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells()
{
    if (!m_inLayout)
        layoutIfNeeded();
    std::vector<std::shared_ptr<UITableViewCell>> cells;
    cells.reserve(m_visibleCells.size());
    for (const auto& [path, cell] : m_visibleCells)
        cells.push_back(cell);
    return cells;
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows()
{
    if (!m_inLayout)
        layoutIfNeeded();
    std::vector<NSIndexPath> paths;
    for (const auto& [path, cell] : m_visibleCells)
        paths.push_back(path);
    return paths;
}

std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell* cell)
{
    // Compares by identity among the visible cells and starts no layout pass; a queued cell has no
    // path.
    for (const auto& [path, visible] : m_visibleCells) {
        if (visible.get() == cell)
            return path;
    }
    return std::nullopt;
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const NSIndexPath& indexPath)
{
    if (!m_inLayout)
        layoutIfNeeded();
    auto it = m_visibleCells.find(indexPath);
    return it == m_visibleCells.end() ? nullptr : it->second;
}

std::shared_ptr<UIView> UITableView::headerViewForSection(long section)
{
    if (!m_inLayout)
        layoutIfNeeded();
    auto it = m_headers.find(section);
    // An entry can stay in the map while its view is not in the table, so the superview decides.
    return it != m_headers.end() && it->second.view && it->second.view->superview() == this ? it->second.view : nullptr;
}

std::shared_ptr<UIView> UITableView::footerViewForSection(long section)
{
    if (!m_inLayout)
        layoutIfNeeded();
    auto it = m_footers.find(section);
    return it != m_footers.end() && it->second.view && it->second.view->superview() == this ? it->second.view : nullptr;
}

void UITableView::scrollToRowAtIndexPath(const NSIndexPath& indexPath, UITableViewScrollPosition position,
                                         bool animated)
{
    // The path is checked against the loaded sections, so they must be up to date first.
    ensureLoaded();
    if (!validIndexPath(indexPath))
        return;
    CGRect row = rectForRowAtIndexPath(indexPath);
    const UIEdgeInsets inset = contentInset();
    // In the plain style the section's header floats over the top rows.
    const double floating =
        m_style == UITableViewStyle::Plain ? m_sections[static_cast<size_t>(indexPath.section())].headerHeight : 0;
    const double height = bounds().size.height;
    double y = contentOffset().y;
    switch (position) {
    case UITableViewScrollPosition::Top:
        // Puts the row just below the inset and the floating header: a row at 440 with a header of
        // 28 and a top inset of 64 gives 440 - 28 - 64 = 348.
        y = row.origin.y - floating - inset.top;
        break;
    case UITableViewScrollPosition::Middle:
        // Centres the row in the area between the insets. With a row middle of 462, height 600,
        // top inset 64 and bottom inset 0, y is 462 - 268 - 64 = 130, so the clear area runs from
        // 194 to 730, with 462 at its middle.
        y = CGRectGetMidY(row) - (height - inset.top - inset.bottom) / 2 - inset.top;
        break;
    case UITableViewScrollPosition::Bottom:
        // Lines up the row's end with the bottom inset: an end at 1000, height 600 and inset 49
        // give 449.
        y = CGRectGetMaxY(row) - height + inset.bottom;
        break;
    case UITableViewScrollPosition::None:
        // Moves as little as possible, and not at all when the row is already clear of the insets
        // and header. The top is tested first, so a row that sticks out at both ends is aligned by
        // its top.
        if (row.origin.y - floating < y + inset.top)
            y = row.origin.y - floating - inset.top;
        else if (CGRectGetMaxY(row) > y + height - inset.bottom)
            y = CGRectGetMaxY(row) - height + inset.bottom;
        break;
    }
    // Rows near either end of the content may not reach the asked position, since the offset stays
    // within the scroll limits.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

// MARK: - Selection

void UITableView::selectRowAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated,
                                       UITableViewScrollPosition position)
{
    ensureLoaded();
    // nullopt differs from every row, so it clears the selection. An invalid path does the same
    // and then stops below, leaving nothing selected.
    if (m_selectedRow && m_selectedRow != indexPath) {
        if (auto cell = m_visibleCells.find(*m_selectedRow); cell != m_visibleCells.end())
            cell->second->setSelected(false, animated);
        m_selectedRow.reset();
    }
    if (!indexPath || !validIndexPath(*indexPath))
        return;
    m_selectedRow = indexPath;
    // A row off screen has no cell to mark; m_selectedRow alone remembers it.
    if (auto cell = m_visibleCells.find(*indexPath); cell != m_visibleCells.end())
        cell->second->setSelected(true, animated);
    if (position != UITableViewScrollPosition::None)
        scrollToRowAtIndexPath(*indexPath, position, animated);
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated)
{
    // Any path but the selected one is ignored, so callers must pass the row while m_selectedRow
    // still holds it.
    if (m_selectedRow != indexPath)
        return;
    m_selectedRow.reset();
    if (auto cell = m_visibleCells.find(indexPath); cell != m_visibleCells.end())
        cell->second->setSelected(false, animated);
}

void UITableView::selectRowByTouch(const NSIndexPath& indexPath)
{
    // Keeps the table alive if a delegate call, such as one that closes the screen, drops its last
    // owner.
    auto keepAlive = weak_from_this().lock();
    auto d = delegate();
    // The delegate can refuse the tap with nullopt or send it to another row. The answer is
    // checked again, as it need not be the tapped row.
    const std::optional<NSIndexPath> target = d ? d->willSelectRowAtIndexPath(this, indexPath) : indexPath;
    if (!target || !validIndexPath(*target))
        return;
    // A tap on the row already selected skips the deselect calls but still ends in
    // didSelectRowAtIndexPath.
    if (m_selectedRow && *m_selectedRow != *target) {
        const NSIndexPath old = *m_selectedRow;
        const std::optional<NSIndexPath> leaving = d ? d->willDeselectRowAtIndexPath(this, old) : old;
        if (leaving) {
            // Must come before m_selectedRow takes the target, or deselectRowAtIndexPath would
            // ignore the old row.
            deselectRowAtIndexPath(old, false);
            if (d)
                d->didDeselectRowAtIndexPath(this, *leaving);
        }
    }
    // Set before the delegate is told, so indexPathForSelectedRow already gives the new row inside
    // didSelectRowAtIndexPath.
    m_selectedRow = target;
    if (auto cell = m_visibleCells.find(*target); cell != m_visibleCells.end())
        cell->second->setSelected(true, false);
    if (d)
        d->didSelectRowAtIndexPath(this, *target);
}

void UITableView::setEditing(bool editing, bool animated)
{
    (void)animated;
    if (editing == m_editing)
        return;
    // An open delete confirmation closes whether editing starts or ends; setting the same mode
    // again leaves it open.
    hideDeleteConfirmation();
    m_editing = editing;
}

#include "UITableView.h"

#include "CGContext.h"
#include "NSLog.h"
#include "UITableViewHeaderFooterView.h"
#include "UITableViewIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

constexpr double kSwipeRevealDistance = 30;
constexpr double kPlainTitleHeight = 22;
constexpr double kGroupedTitleHeight = 38;
constexpr double kGroupedGap = 18;
constexpr double kGroupedFirstHeaderGap = 35;

long countBefore(const std::vector<long>& sorted, long value)
{
    return static_cast<long>(std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
}

// Where an old position lands after the positions in `inserted` (new positions, sorted) were added.
long shiftedByInsertions(const std::vector<long>& inserted, long position)
{
    for (long at : inserted) {
        if (at <= position)
            ++position;
    }
    return position;
}

} // namespace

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
    m_dataSource = std::move(dataSource);
    m_needsReload = true;
    setNeedsLayout();
}

void UITableView::setDelegate(std::weak_ptr<UITableViewDelegate> delegate)
{
    m_tableDelegate = delegate;
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(delegate.lock()));
    m_needsReload = true;
    setNeedsLayout();
}

void UITableView::setRowHeight(CGFloat height)
{
    if (height == m_rowHeight)
        return;
    m_rowHeight = height;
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
    m_allowsSelection = allows;
    if (!allows && m_selectedRow)
        deselectRowAtIndexPath(*m_selectedRow, false);
}

void UITableView::setSectionIndexColor(const UIColor& color)
{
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
    if (!m_inLayout)
        layoutIfNeeded();
    return m_indexView && m_indexView->superview() == this ? m_indexView : nullptr;
}

// MARK: - Reuse

void UITableView::registerClassForCellReuseIdentifier(CellFactory factory, const std::string& identifier)
{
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
    (void)indexPath;
    if (auto cell = dequeueReusableCellWithIdentifier(identifier))
        return cell;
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
    if (!cell->reuseIdentifier().empty())
        m_reuseQueues.enqueue(cell->reuseIdentifier(), cell);
}

void UITableView::removeVisibleCell(const NSIndexPath& indexPath)
{
    auto it = m_visibleCells.find(indexPath);
    if (it == m_visibleCells.end())
        return;
    auto cell = it->second;
    m_visibleCells.erase(it);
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
    while (!m_visibleCells.empty())
        removeVisibleCell(m_visibleCells.begin()->first);
}

void UITableView::dropSupplementaries()
{
    for (auto* map : {&m_headers, &m_footers}) {
        for (auto& [section, entry] : *map) {
            if (entry.view && entry.view->superview() == this)
                entry.view->removeFromSuperview();
        }
        map->clear();
    }
}

// MARK: - Loading

void UITableView::ensureLoaded()
{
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
    auto keepAlive = weak_from_this().lock();
    m_needsReload = false;
    m_geometryStale = false;
    hideDeleteConfirmation();
    dropAllVisibleCells();
    dropSupplementaries();
    m_selectedRow.reset();
    m_pressedRow.reset();
    auto ds = dataSource();
    const long count = ds ? std::max(0L, ds->numberOfSectionsInTableView(this)) : 0;
    m_sections.assign(static_cast<size_t>(count), Section{});
    for (long s = 0; s < count; ++s)
        loadSection(s, m_sections[static_cast<size_t>(s)]);
    m_indexTitles = ds ? ds->sectionIndexTitlesForTableView(this) : std::vector<std::string>{};
    computeGeometry();
    setNeedsLayout();
    setNeedsDisplay();
}

void UITableView::loadSection(long section, Section& info)
{
    auto ds = dataSource();
    info.rows = ds ? std::max(0L, ds->numberOfRowsInSection(this, section)) : 0;
    info.headerTitle = ds ? ds->titleForHeaderInSection(this, section) : std::string();
    info.footerTitle = ds ? ds->titleForFooterInSection(this, section) : std::string();
    info.headerHeight = resolvedHeaderHeight(section, info);
    info.footerHeight = resolvedFooterHeight(section, info);
    info.rowHeights.assign(static_cast<size_t>(info.rows), 0);
    info.rowHeightIsEstimate.assign(static_cast<size_t>(info.rows), false);
    auto d = delegate();
    for (long r = 0; r < info.rows; ++r) {
        const NSIndexPath path(section, r);
        const double estimate = d ? d->estimatedHeightForRowAtIndexPath(this, path) : m_estimatedRowHeight;
        if (estimate > 0) {
            info.rowHeights[static_cast<size_t>(r)] = estimate;
            info.rowHeightIsEstimate[static_cast<size_t>(r)] = true;
        } else {
            info.rowHeights[static_cast<size_t>(r)] = rowHeightFor(path, false);
        }
    }
}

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

double UITableView::rowHeightFor(const NSIndexPath& indexPath, bool allowEstimate)
{
    auto d = delegate();
    if (allowEstimate) {
        const double estimate = d ? d->estimatedHeightForRowAtIndexPath(this, indexPath) : m_estimatedRowHeight;
        if (estimate > 0)
            return estimate;
    }
    double height = d ? d->heightForRowAtIndexPath(this, indexPath) : m_rowHeight;
    if (height < 0)
        height = automaticRowHeight(indexPath);
    return std::max(0.0, height);
}

double UITableView::automaticRowHeight(const NSIndexPath& indexPath)
{
    auto ds = dataSource();
    if (!ds)
        return 0;
    auto visible = m_visibleCells.find(indexPath);
    if (visible != m_visibleCells.end())
        return visible->second->sizeThatFits({bounds().size.width, 0}).height;
    auto cell = ds->cellForRowAtIndexPath(this, indexPath);
    if (!cell)
        return 0;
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
    if (grouped && height == 0)
        height = UITableViewAutomaticDimension;
    if (height >= 0)
        return height;
    if (!info.headerTitle.empty())
        return grouped ? kGroupedTitleHeight : kPlainTitleHeight;
    if (d) {
        if (auto view = d->viewForHeaderInSection(this, section)) {
            m_headers[section] = {view, true};
            return grouped ? kGroupedTitleHeight : kPlainTitleHeight;
        }
    }
    return grouped ? (section == 0 ? kGroupedFirstHeaderGap : kGroupedGap) : 0;
}

double UITableView::resolvedFooterHeight(long section, const Section& info)
{
    auto d = delegate();
    const bool grouped = m_style == UITableViewStyle::Grouped;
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
    if (m_tableFooterView)
        y += m_tableFooterView->frame().size.height;
    m_contentHeight = y;
    setContentSize({bounds().size.width, y});
}

bool UITableView::validIndexPath(const NSIndexPath& indexPath) const
{
    return indexPath.section() >= 0 && indexPath.section() < static_cast<long>(m_sections.size()) &&
           indexPath.row() >= 0 && indexPath.row() < m_sections[static_cast<size_t>(indexPath.section())].rows;
}

long UITableView::firstRowIntersecting(const Section& info, double y) const
{
    auto it = std::upper_bound(info.rowY.begin(), info.rowY.end(), y);
    const long index = static_cast<long>(it - info.rowY.begin()) - 1;
    return std::max(0L, index);
}

long UITableView::numberOfSections()
{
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

// MARK: - Updates

void UITableView::recordUpdate(UITableViewUpdate update)
{
    m_updateLog.push_back(std::move(update));
}

void UITableView::reloadSections(const std::vector<long>& sections, UITableViewRowAnimation animation)
{
    if (m_needsReload) {
        loadAll();
    } else {
        for (long s : sections) {
            if (s < 0 || s >= static_cast<long>(m_sections.size()))
                continue;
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
                    if (it->second.view && it->second.view->superview() == this)
                        it->second.view->removeFromSuperview();
                    map->erase(it);
                }
            }
            if (m_selectedRow && m_selectedRow->section() == s)
                m_selectedRow.reset();
            loadSection(s, m_sections[static_cast<size_t>(s)]);
        }
        computeGeometry();
        setNeedsLayout();
    }
    recordUpdate({UITableViewUpdate::Kind::ReloadSections, {}, sections, animation});
}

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
            info.rowHeights[static_cast<size_t>(path.row())] = rowHeightFor(path, false);
            info.rowHeightIsEstimate[static_cast<size_t>(path.row())] = false;
        }
        computeGeometry();
        setNeedsLayout();
    }
    recordUpdate({UITableViewUpdate::Kind::ReloadRows, indexPaths, {}, animation});
}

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
    if (m_swipedRow) {
        auto target = map(*m_swipedRow);
        if (!target)
            hideDeleteConfirmation();
        else
            m_swipedRow = target;
    }
    m_visibleCells = std::move(moved);
    for (auto& [path, cell] : gone) {
        enqueueCell(cell);
        if (auto d = delegate())
            d->didEndDisplayingCell(this, cell, path);
    }
    if (m_selectedRow)
        m_selectedRow = map(*m_selectedRow);
    m_pressedRow.reset();
    dropSupplementaries();
}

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
        std::sort(rows.begin(), rows.end());
        if (!consistent || section < 0 || section >= static_cast<long>(m_sections.size())) {
            consistent = false;
            break;
        }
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
    const bool consistent =
        !m_needsReload && ds &&
        ds->numberOfSectionsInTableView(this) == static_cast<long>(m_sections.size() + sorted.size());
    if (!consistent) {
        loadAll();
    } else {
        remapAfterUpdate([&](const NSIndexPath& path) -> std::optional<NSIndexPath> {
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

void UITableView::beginUpdates()
{
    ++m_updateDepth;
}

void UITableView::endUpdates()
{
    if (m_updateDepth > 0)
        --m_updateDepth;
    if (m_updateDepth == 0 && !m_needsReload)
        reloadGeometryKeepingCells();
}

// MARK: - Geometry

CGRect UITableView::rectForSection(long section)
{
    ensureLoaded();
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return CGRectZero;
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
    return CGRectMake(0, info.y + info.height - info.footerHeight, bounds().size.width, info.footerHeight);
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& indexPath)
{
    ensureLoaded();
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
        if (info.rows == 0 || point.y < info.y || point.y >= info.y + info.height)
            continue;
        const long r = firstRowIntersecting(info, point.y);
        const auto row = static_cast<size_t>(r);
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
        if (info.rows == 0 || info.y >= bottom || info.y + info.height <= top)
            continue;
        for (long r = firstRowIntersecting(info, top); r < info.rows; ++r) {
            const auto row = static_cast<size_t>(r);
            if (info.rowY[row] >= bottom)
                break;
            if (info.rowY[row] + info.rowHeights[row] > top && info.rowHeights[row] > 0)
                paths.emplace_back(static_cast<long>(s), r);
        }
    }
    return paths;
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
        y = row.origin.y - floating - inset.top;
        break;
    case UITableViewScrollPosition::Middle:
        y = CGRectGetMidY(row) - (height - inset.top - inset.bottom) / 2 - inset.top;
        break;
    case UITableViewScrollPosition::Bottom:
        y = CGRectGetMaxY(row) - height + inset.bottom;
        break;
    case UITableViewScrollPosition::None:
        if (row.origin.y - floating < y + inset.top)
            y = row.origin.y - floating - inset.top;
        else if (CGRectGetMaxY(row) > y + height - inset.bottom)
            y = CGRectGetMaxY(row) - height + inset.bottom;
        break;
    }
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

// MARK: - Selection

void UITableView::selectRowAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated,
                                       UITableViewScrollPosition position)
{
    ensureLoaded();
    if (m_selectedRow && m_selectedRow != indexPath) {
        if (auto cell = m_visibleCells.find(*m_selectedRow); cell != m_visibleCells.end())
            cell->second->setSelected(false, animated);
        m_selectedRow.reset();
    }
    if (!indexPath || !validIndexPath(*indexPath))
        return;
    m_selectedRow = indexPath;
    if (auto cell = m_visibleCells.find(*indexPath); cell != m_visibleCells.end())
        cell->second->setSelected(true, animated);
    if (position != UITableViewScrollPosition::None)
        scrollToRowAtIndexPath(*indexPath, position, animated);
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated)
{
    if (m_selectedRow != indexPath)
        return;
    m_selectedRow.reset();
    if (auto cell = m_visibleCells.find(indexPath); cell != m_visibleCells.end())
        cell->second->setSelected(false, animated);
}

void UITableView::selectRowByTouch(const NSIndexPath& indexPath)
{
    auto keepAlive = weak_from_this().lock();
    auto d = delegate();
    const std::optional<NSIndexPath> target = d ? d->willSelectRowAtIndexPath(this, indexPath) : indexPath;
    if (!target || !validIndexPath(*target))
        return;
    if (m_selectedRow && *m_selectedRow != *target) {
        const NSIndexPath old = *m_selectedRow;
        const std::optional<NSIndexPath> leaving = d ? d->willDeselectRowAtIndexPath(this, old) : old;
        if (leaving) {
            deselectRowAtIndexPath(old, false);
            if (d)
                d->didDeselectRowAtIndexPath(this, *leaving);
        }
    }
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
    hideDeleteConfirmation();
    m_editing = editing;
}

// MARK: - Touches

void UITableView::touchDown(UITouch& touch)
{
    m_touchDismissesConfirmation = m_swipedRow.has_value();
    m_swipeCandidate = indexPathForRowAtPoint(touch.locationInView(this));
    if (m_touchDismissesConfirmation || !m_swipeCandidate || !m_allowsSelection)
        return;
    if (auto d = delegate(); d && !d->shouldHighlightRowAtIndexPath(this, *m_swipeCandidate))
        return;
    m_pressedRow = m_swipeCandidate;
    if (auto cell = m_visibleCells.find(*m_pressedRow); cell != m_visibleCells.end())
        cell->second->setHighlighted(true, false);
}

void UITableView::touchAbandoned(UITouch& touch)
{
    (void)touch;
    if (!m_pressedRow)
        return;
    if (auto cell = m_visibleCells.find(*m_pressedRow); cell != m_visibleCells.end())
        cell->second->setHighlighted(false, false);
    m_pressedRow.reset();
}

void UITableView::touchTapped(const UITouchSet& touches, UIEvent* event)
{
    (void)touches;
    (void)event;
    if (m_touchDismissesConfirmation) {
        m_touchDismissesConfirmation = false;
        hideDeleteConfirmation();
        return;
    }
    const auto pressed = m_pressedRow;
    m_pressedRow.reset();
    if (!pressed)
        return;
    if (auto cell = m_visibleCells.find(*pressed); cell != m_visibleCells.end())
        cell->second->setHighlighted(false, false);
    selectRowByTouch(*pressed);
}

bool UITableView::shouldBeginDragging(UITouch& touch, CGPoint translation)
{
    (void)touch;
    const bool horizontal = std::fabs(translation.x) > std::fabs(translation.y);
    if (m_swipedRow) {
        if (horizontal)
            return false; // a swipe back closes the confirmation; another swipe left keeps it
        m_touchDismissesConfirmation = false;
        hideDeleteConfirmation();
        return true;
    }
    if (horizontal && translation.x < 0 && m_swipeCandidate && canSwipeToDelete(*m_swipeCandidate))
        return false;
    return true;
}

void UITableView::claimedTouchMoved(UITouch& touch, CGPoint translation)
{
    (void)touch;
    if (!m_swipedRow && m_swipeCandidate && translation.x <= -kSwipeRevealDistance &&
        canSwipeToDelete(*m_swipeCandidate)) {
        showDeleteConfirmation(*m_swipeCandidate);
    } else if (m_swipedRow && translation.x >= kSwipeRevealDistance) {
        hideDeleteConfirmation();
    }
}

void UITableView::claimedTouchEnded(UITouch& touch, CGPoint translation, bool cancelled)
{
    if (!cancelled)
        claimedTouchMoved(touch, translation);
    m_touchDismissesConfirmation = false;
    m_swipeCandidate.reset();
}

bool UITableView::canSwipeToDelete(const NSIndexPath& indexPath)
{
    auto ds = dataSource();
    if (!ds || m_editing || !validIndexPath(indexPath) || !ds->respondsToCommitEditingStyle())
        return false;
    if (!ds->canEditRowAtIndexPath(this, indexPath))
        return false;
    auto d = delegate();
    const auto style = d ? d->editingStyleForRowAtIndexPath(this, indexPath) : UITableViewCellEditingStyle::Delete;
    return style == UITableViewCellEditingStyle::Delete;
}

void UITableView::showDeleteConfirmation(const NSIndexPath& indexPath)
{
    auto keepAlive = weak_from_this().lock();
    hideDeleteConfirmation();
    auto cell = cellForRowAtIndexPath(indexPath);
    if (!cell)
        return;
    auto d = delegate();
    const std::string title = d ? d->titleForDeleteConfirmationButtonForRowAtIndexPath(this, indexPath) : "删除";
    if (d)
        d->willBeginEditingRowAtIndexPath(this, indexPath);
    m_swipedRow = indexPath;
    std::weak_ptr<UIResponder> weakTable = weak_from_this();
    std::weak_ptr<UITableViewCell> weakCell = cell;
    cell->showDeleteConfirmation(title, [weakTable, weakCell] {
        auto table = std::static_pointer_cast<UITableView>(weakTable.lock());
        auto swiped = weakCell.lock();
        if (table && swiped)
            table->commitDelete(swiped.get());
    });
}

void UITableView::hideDeleteConfirmation()
{
    if (!m_swipedRow)
        return;
    const NSIndexPath path = *m_swipedRow;
    m_swipedRow.reset();
    if (auto cell = m_visibleCells.find(path); cell != m_visibleCells.end())
        cell->second->hideDeleteConfirmation();
    if (auto d = delegate())
        d->didEndEditingRowAtIndexPath(this, path);
}

void UITableView::commitDelete(const UITableViewCell* cell)
{
    auto keepAlive = weak_from_this().lock();
    auto path = indexPathForCell(cell);
    if (!path)
        return;
    hideDeleteConfirmation();
    if (auto ds = dataSource())
        ds->commitEditingStyle(this, UITableViewCellEditingStyle::Delete, *path);
}

// MARK: - Layout and drawing

void UITableView::setFrame(CGRect frame)
{
    const double oldWidth = bounds().size.width;
    UIScrollView::setFrame(frame);
    if (bounds().size.width != oldWidth && !m_needsReload)
        m_geometryStale = true;
}

void UITableView::layoutSubviews()
{
    if (m_inLayout)
        return;
    auto keepAlive = weak_from_this().lock();
    m_inLayout = true;
    ensureLoaded();
    const double width = bounds().size.width;
    if (contentSize().width != width)
        setContentSize({width, m_contentHeight});

    // Rows that come into view with estimated heights take their real heights now.
    for (int pass = 0; pass < 4; ++pass) {
        bool changed = false;
        for (const auto& path : indexPathsForRowsInRect(bounds())) {
            auto& info = m_sections[static_cast<size_t>(path.section())];
            const auto r = static_cast<size_t>(path.row());
            if (!info.rowHeightIsEstimate[r])
                continue;
            info.rowHeightIsEstimate[r] = false;
            const double real = rowHeightFor(path, false);
            if (real != info.rowHeights[r]) {
                info.rowHeights[r] = real;
                changed = true;
            }
        }
        if (!changed)
            break;
        computeGeometry();
    }

    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    if (m_tableHeaderView) {
        CGRect f = m_tableHeaderView->frame();
        m_tableHeaderView->setFrame(CGRectMake(0, 0, width, f.size.height));
    }
    if (m_tableFooterView) {
        const double h = m_tableFooterView->frame().size.height;
        m_tableFooterView->setFrame(CGRectMake(0, m_contentHeight - h, width, h));
    }
    layoutCells(bounds());
    layoutSupplementaries(bounds());
    layoutSectionIndex();
    m_inLayout = false;
}

// What a cell takes from the table: its separator and, when it preserves them, the layout margins.
void UITableView::configureSeparator(const std::shared_ptr<UITableViewCell>& cell, const NSIndexPath& indexPath)
{
    if (cell->preservesSuperviewLayoutMargins())
        cell->setLayoutMargins(m_layoutMargins);
    const bool visible = m_separatorStyle != UITableViewCellSeparatorStyle::None;
    const auto& info = m_sections[static_cast<size_t>(indexPath.section())];
    const bool lastInGroup = m_style == UITableViewStyle::Grouped && indexPath.row() == info.rows - 1;
    cell->tableWillShowSeparator(visible, m_separatorColor, lastInGroup ? UIEdgeInsetsZero : m_separatorInset);
}

void UITableView::layoutCells(CGRect visible)
{
    const std::vector<NSIndexPath> wantedList = indexPathsForRowsInRect(visible);
    const std::set<NSIndexPath> wanted(wantedList.begin(), wantedList.end());
    std::vector<NSIndexPath> leaving;
    for (const auto& [path, cell] : m_visibleCells) {
        if (!wanted.count(path))
            leaving.push_back(path);
    }
    for (const auto& path : leaving)
        removeVisibleCell(path);

    auto ds = dataSource();
    const double width = bounds().size.width;
    const long firstCellIndex = m_backgroundView && m_backgroundView->superview() == this ? 1 : 0;
    for (const auto& path : wantedList) {
        const auto& info = m_sections[static_cast<size_t>(path.section())];
        const auto r = static_cast<size_t>(path.row());
        const CGRect frame = CGRectMake(0, info.rowY[r], width, info.rowHeights[r]);
        auto existing = m_visibleCells.find(path);
        if (existing != m_visibleCells.end()) {
            existing->second->setFrame(frame);
            configureSeparator(existing->second, path);
            continue;
        }
        std::shared_ptr<UITableViewCell> cell = ds ? ds->cellForRowAtIndexPath(this, path) : nullptr;
        if (!cell)
            cell = UITableViewCell::create();
        // A screen that keeps its own cells may hand back one that waits in a queue: it is in use now.
        m_reuseQueues.remove(cell->reuseIdentifier(), cell);
        cell->setFrame(frame);
        configureSeparator(cell, path);
        cell->setSelected(m_selectedRow == path, false);
        m_visibleCells[path] = cell;
        if (auto d = delegate())
            d->willDisplayCell(this, cell, path);
        if (m_visibleCells.count(path) && cell->superview() != this)
            insertSubviewAtIndex(cell, firstCellIndex);
    }
}

std::shared_ptr<UIView> UITableView::supplementaryView(long section, bool header)
{
    auto& map = header ? m_headers : m_footers;
    auto it = map.find(section);
    if (it != map.end())
        return it->second.view;
    auto d = delegate();
    std::shared_ptr<UIView> view =
        d ? (header ? d->viewForHeaderInSection(this, section) : d->viewForFooterInSection(this, section)) : nullptr;
    const bool fromDelegate = view != nullptr;
    if (!view) {
        const auto& info = m_sections[static_cast<size_t>(section)];
        const std::string& title = header ? info.headerTitle : info.footerTitle;
        if (!title.empty()) {
            using Kind = UITableViewHeaderFooterView::Kind;
            const bool plain = m_style == UITableViewStyle::Plain;
            const Kind kind = header ? (plain ? Kind::PlainHeader : Kind::GroupedHeader)
                                     : (plain ? Kind::PlainFooter : Kind::GroupedFooter);
            view = UITableViewHeaderFooterView::create(kind, title);
        }
    }
    map[section] = {view, fromDelegate};
    return view;
}

void UITableView::layoutSupplementaries(CGRect visible)
{
    const double width = bounds().size.width;
    const bool sticky = m_style == UITableViewStyle::Plain;
    const double visibleTop = visible.origin.y + contentInset().top;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const long s = static_cast<long>(i);
        const auto& info = m_sections[i];
        for (const bool header : {true, false}) {
            const double height = header ? info.headerHeight : info.footerHeight;
            double y = header ? info.y : info.y + info.height - info.footerHeight;
            if (header && sticky)
                y = std::min(std::max(y, visibleTop), info.y + info.height - info.headerHeight);
            const CGRect frame = CGRectMake(0, y, width, height);
            auto& map = header ? m_headers : m_footers;
            if (height <= 0 || !CGRectIntersectsRect(frame, visible)) {
                auto it = map.find(s);
                if (it != map.end()) {
                    if (it->second.view && it->second.view->superview() == this)
                        it->second.view->removeFromSuperview();
                    map.erase(it);
                }
                continue;
            }
            auto view = supplementaryView(s, header);
            if (!view)
                continue;
            view->setFrame(frame);
            if (view->superview() != this)
                addSubview(view);
            else if (header && sticky)
                bringSubviewToFront(view.get());
        }
    }
}

void UITableView::layoutSectionIndex()
{
    if (m_indexTitles.empty()) {
        if (m_indexView && m_indexView->superview() == this)
            m_indexView->removeFromSuperview();
        return;
    }
    if (!m_indexView) {
        m_indexView = std::make_shared<UITableViewIndex>();
        m_indexView->setTitleColor(m_sectionIndexColor);
        m_indexView->setBackgroundColor(m_sectionIndexBackgroundColor);
        m_indexView->setTrackingBackgroundColor(m_sectionIndexTrackingBackgroundColor);
        std::weak_ptr<UIResponder> weakTable = weak_from_this();
        m_indexView->setOnSelect([weakTable](const std::string& title, long index) {
            if (auto table = std::static_pointer_cast<UITableView>(weakTable.lock()))
                table->sectionIndexSelected(title, index);
        });
    }
    m_indexView->setTitles(m_indexTitles);
    const UIEdgeInsets inset = contentInset();
    const CGRect b = bounds();
    m_indexView->setFrame(CGRectMake(b.size.width - UITableViewIndex::kWidth, b.origin.y + inset.top,
                                     UITableViewIndex::kWidth,
                                     std::max(0.0, b.size.height - inset.top - inset.bottom)));
    if (m_indexView->superview() != this)
        addSubview(m_indexView);
    else
        bringSubviewToFront(m_indexView.get());
}

void UITableView::sectionIndexSelected(const std::string& title, long index)
{
    auto ds = dataSource();
    if (!ds)
        return;
    const long section = ds->sectionForSectionIndexTitle(this, title, index);
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return;
    const double y = std::clamp(m_sections[static_cast<size_t>(section)].y - contentInset().top,
                                minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y}, false);
}

void UITableView::drawRect(CGRect rect)
{
    (void)rect;
    // A plain table without a footer view draws separators for empty rows below its content.
    if (m_style != UITableViewStyle::Plain || m_separatorStyle == UITableViewCellSeparatorStyle::None ||
        m_tableFooterView || m_needsReload)
        return;
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    const double step = m_rowHeight > 0 ? m_rowHeight : 44;
    const CGRect b = bounds();
    const double bottom = CGRectGetMaxY(b);
    CGContextSetFillColorWithColor(c, m_separatorColor);
    const double width = std::max(0.0, b.size.width - m_separatorInset.left - m_separatorInset.right);
    for (double y = m_contentHeight + step; y <= bottom + step; y += step) {
        if (y - 0.5 < b.origin.y)
            continue;
        CGContextFillRect(c, CGRectMake(m_separatorInset.left, y - 0.5, width, 0.5));
    }
}

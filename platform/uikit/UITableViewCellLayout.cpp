// UITableView's layout: the cells, headers, footers and section index on screen, and the separators.
#include "UITableView.h"

#include "CGContext.h"
#include "UITableViewHeaderFooterView.h"
#include "UITableViewIndex.h"

#include <algorithm>
#include <cmath>
#include <set>

// MARK: - Layout and drawing

void UITableView::setFrame(CGRect frame)
{
    // The old width is read before the base call changes the bounds. Only a new width makes the
    // geometry stale, because automatic row heights are measured at the table's width, while a new
    // height or position leaves the rows where they are. With a reload already pending the mark is
    // not set.
    const double oldWidth = bounds().size.width;
    UIScrollView::setFrame(frame);
    if (bounds().size.width != oldWidth && !m_needsReload)
        m_geometryStale = true;
}

void UITableView::layoutSubviews()
{
    // The data source and delegate calls below can lead back into layout, and such a nested call
    // returns at once. The flag is cleared only on the last line, so an early return added further
    // down must clear it too, or every later layout would stop here.
    if (m_inLayout)
        return;
    // Holds the table through those calls, in case one of them drops the last outside reference.
    // The lock gives null instead of throwing when no shared pointer owns the table.
    auto keepAlive = weak_from_this().lock();
    m_inLayout = true;
    ensureLoaded();
    const double width = bounds().size.width;
    if (contentSize().width != width)
        setContentSize({width, m_contentHeight});

    // Rows that come into view with estimated heights take their real heights now.
    for (int pass = 0; pass < 4; ++pass) {
        // Correcting heights moves the rows below, which can bring more estimated rows into view,
        // so each pass looks the visible rows up again, four times at most. In a 480 point view at
        // the top of a table without headers, with estimates of 100 and real heights of 44, the
        // passes correct 5, 3, 2 and 1 rows, and those 11 rows cover 484 points.
        bool changed = false;
        for (const auto& path : indexPathsForRowsInRect(bounds())) {
            auto& info = m_sections[static_cast<size_t>(path.section())];
            const auto r = static_cast<size_t>(path.row());
            if (!info.rowHeightIsEstimate[r])
                continue;
            // Cleared whatever the answer is, so a row whose real height equals its estimate is
            // not measured again.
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

    // The origin of the bounds moves with scrolling, so taking the whole bounds keeps the
    // background still behind the moving rows.
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    if (m_tableHeaderView) {
        CGRect f = m_tableHeaderView->frame();
        m_tableHeaderView->setFrame(CGRectMake(0, 0, width, f.size.height));
    }
    if (m_tableFooterView) {
        const double h = m_tableFooterView->frame().size.height;
        // The content height already includes this footer: with 1000 points of content and a
        // footer of 60 it starts at 940.
        m_tableFooterView->setFrame(CGRectMake(0, m_contentHeight - h, width, h));
    }
    // The order sets the stacking: cells go in low, section headers are then raised over them, and
    // the index comes last, on top of both.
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
    // The last row of a grouped section gets zero insets, so the line that closes the group is not
    // indented like those between rows.
    const bool lastInGroup = m_style == UITableViewStyle::Grouped && indexPath.row() == info.rows - 1;
    cell->tableWillShowSeparator(visible, m_separatorColor, lastInGroup ? UIEdgeInsetsZero : m_separatorInset);
}

void UITableView::layoutCells(CGRect visible)
{
    const std::vector<NSIndexPath> wantedList = indexPathsForRowsInRect(visible);
    const std::set<NSIndexPath> wanted(wantedList.begin(), wantedList.end());
    // Collected first, so that m_visibleCells is not changed while it is being walked.
    std::vector<NSIndexPath> leaving;
    for (const auto& [path, cell] : m_visibleCells) {
        if (!wanted.count(path))
            leaving.push_back(path);
    }
    for (const auto& path : leaving)
        removeVisibleCell(path);

    auto ds = dataSource();
    const double width = bounds().size.width;
    // New cells go in just above the background view, or at the very bottom without one, which
    // keeps them below headers, footers and the index. This relies on the background view being
    // the first subview.
    const long firstCellIndex = m_backgroundView && m_backgroundView->superview() == this ? 1 : 0;
    for (const auto& path : wantedList) {
        const auto& info = m_sections[static_cast<size_t>(path.section())];
        const auto r = static_cast<size_t>(path.row());
        const CGRect frame = CGRectMake(0, info.rowY[r], width, info.rowHeights[r]);
        auto existing = m_visibleCells.find(path);
        // A row already on screen keeps its cell and takes only the new frame and separator; the
        // data source is not asked again.
        if (existing != m_visibleCells.end()) {
            existing->second->setFrame(frame);
            configureSeparator(existing->second, path);
            continue;
        }
        std::shared_ptr<UITableViewCell> cell = ds ? ds->cellForRowAtIndexPath(this, path) : nullptr;
        // Without a data source, or when it answers null, a blank cell fills the row.
        if (!cell)
            cell = UITableViewCell::create();
        // A screen that keeps its own cells may hand back one that waits in a queue: it is in use now.
        m_reuseQueues.remove(cell->reuseIdentifier(), cell);
        cell->setFrame(frame);
        configureSeparator(cell, path);
        // Set for every newly shown cell, selected or not, because a reused cell may still carry
        // the state of its former row.
        cell->setSelected(m_selectedRow == path, false);
        // Stored before the delegate is told, so the cell is already registered for its row during
        // that call. The delegate may change the table there, hence the second lookup before the
        // cell is inserted.
        m_visibleCells[path] = cell;
        if (auto d = delegate())
            d->willDisplayCell(this, cell, path);
        if (m_visibleCells.count(path) && cell->superview() != this)
            insertSubviewAtIndex(cell, firstCellIndex);
    }
}

// The delegate's view wins over the section's title. The result is kept per section even when it
// is null, so a section without a view is not asked about again on each layout; the entry lasts
// until layoutSupplementaries drops it.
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
            // A plain header sticks to the visible top but never leaves its section. For a section
            // at 100 that is 300 high with a 22 point header, a visible top of 250 puts the header
            // at 250, while 390 stops it at 378, where the next section pushes it away.
            if (header && sticky)
                y = std::min(std::max(y, visibleTop), info.y + info.height - info.headerHeight);
            const CGRect frame = CGRectMake(0, y, width, height);
            auto& map = header ? m_headers : m_footers;
            // Going out of view also forgets the entry, so the delegate is asked for a fresh view
            // when the section returns.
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
    // The index view is only taken off the screen, and is used again if titles come back.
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
        // The table owns the index view and thus this callback; a strong pointer here would form a
        // cycle that keeps both alive.
        std::weak_ptr<UIResponder> weakTable = weak_from_this();
        m_indexView->setOnSelect([weakTable](const std::string& title, long index) {
            if (auto table = std::static_pointer_cast<UITableView>(weakTable.lock()))
                table->sectionIndexSelected(title, index);
        });
    }
    m_indexView->setTitles(m_indexTitles);
    const UIEdgeInsets inset = contentInset();
    const CGRect b = bounds();
    // Placed from the origin of the bounds, so the index stays still while the rows scroll.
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
    // An answer outside the loaded sections is ignored and the table stays where it is.
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return;
    // Brings the start of the section just below the top inset, within the scrolling range: a
    // section at 900 with an inset of 64 asks for 836, but gets 700 if that is the largest offset.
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
    // A row height that is automatic (negative) or zero gives no spacing, and a zero step would
    // never end the loop, so 44 is used.
    const double step = m_rowHeight > 0 ? m_rowHeight : 44;
    const CGRect b = bounds();
    const double bottom = CGRectGetMaxY(b);
    CGContextSetFillColorWithColor(c, m_separatorColor);
    const double width = std::max(0.0, b.size.width - m_separatorInset.left - m_separatorInset.right);
    // The first line lies one step below the content, where an empty row would end. With 100
    // points of content, a step of 44 and a bottom edge at 200, lines end at 144, 188 and 232, the
    // last one out of view.
    for (double y = m_contentHeight + step; y <= bottom + step; y += step) {
        if (y - 0.5 < b.origin.y)
            continue;
        CGContextFillRect(c, CGRectMake(m_separatorInset.left, y - 0.5, width, 0.5));
    }
}

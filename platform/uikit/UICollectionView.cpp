/*
 * Shows those items of a data source that lie within the scroll view's bounds, at the places a
 * layout object gives them. Changes of data or layout end by asking for a layout pass, in which
 * layoutSubviews loads the counts if due, prepares the layout, moves views that have left into
 * reuse queues and asks the data source for missing ones. Visible views sit in maps by index path,
 * while the selection is a separate set, so an item stays selected while its cell is scrolled
 * away. A touch presses an item in touchDown and ends in touchTapped, which may select it, or in
 * touchAbandoned.
 */
#include "UICollectionView.h"

#include "NSLog.h"

#include <algorithm>

std::shared_ptr<UICollectionView> UICollectionView::create(CGRect frame, std::shared_ptr<UICollectionViewLayout> layout)
{
    return std::make_shared<UICollectionView>(frame, std::move(layout));
}

UICollectionView::UICollectionView(CGRect frame, std::shared_ptr<UICollectionViewLayout> layout) : UIScrollView(frame)
{
    setBackgroundColor(UIColor::blackColor());
    setCollectionViewLayout(std::move(layout));
}

UICollectionView::~UICollectionView()
{
    // The layout is shared and may outlive this view, so its pointer back is cleared, unless it
    // has since been attached to another collection view.
    if (m_layout && m_layout->collectionView() == this)
        m_layout->attachToCollectionView(nullptr);
}

void UICollectionView::setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout)
{
    if (layout == m_layout)
        return;
    if (m_layout && m_layout->collectionView() == this)
        m_layout->attachToCollectionView(nullptr);
    m_layout = std::move(layout);
    if (m_layout)
        m_layout->attachToCollectionView(this);
    // The visible views were placed by the former layout. They go to the reuse queues, while the
    // selection is kept.
    dropAllVisible();
    setNeedsLayout();
}

void UICollectionView::setDataSource(std::weak_ptr<UICollectionViewDataSource> dataSource)
{
    // Setting a source, even the same one again, starts a full reload.
    m_dataSource = std::move(dataSource);
    reloadData();
}

void UICollectionView::setDelegate(std::weak_ptr<UICollectionViewDelegate> delegate)
{
    // The delegate is kept twice: here for calls about items, and in the base class for calls
    // about scrolling.
    m_collectionDelegate = delegate;
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(delegate.lock()));
    if (m_layout)
        m_layout->invalidateLayout();
    setNeedsLayout();
}

void UICollectionView::setBackgroundView(std::shared_ptr<UIView> view)
{
    // layoutSubviews gives the background view its frame, hence the layout request.
    if (replaceSlotView(m_backgroundView, std::move(view), SlotPlacement::Back))
        setNeedsLayout();
}

// MARK: - Reuse

void UICollectionView::registerClassForCellWithReuseIdentifier(CellFactory factory, const std::string& identifier)
{
    // Registering an identifier again replaces its factory, but cells already waiting in the queue
    // are still handed out first.
    m_cellClasses[identifier] = std::move(factory);
}

void UICollectionView::registerClassForSupplementaryViewOfKind(SupplementaryFactory factory,
                                                               const std::string& elementKind,
                                                               const std::string& identifier)
{
    // Kind and identifier form the key together, so one identifier can serve headers and footers
    // with different factories.
    m_supplementaryClasses[{elementKind, identifier}] = std::move(factory);
}

std::shared_ptr<UICollectionViewCell>
UICollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& identifier, const NSIndexPath& indexPath)
{
    // A waiting cell is preferred and comes without a new frame, which layoutSubviews applies
    // later. The layout is asked below only for the starting frame of a new cell.
    if (auto cell = m_cellQueues.dequeue(identifier))
        return cell;
    CGRect frame = CGRectZero;
    // Asks the layout directly, without preparing it; during layoutSubviews, the usual time for
    // this call, that has already been done.
    if (m_layout) {
        if (auto attributes = m_layout->layoutAttributesForItemAtIndexPath(indexPath))
            frame = attributes->frame();
    }
    std::shared_ptr<UICollectionViewCell> cell;
    auto registered = m_cellClasses.find(identifier);
    if (registered != m_cellClasses.end() && registered->second) {
        cell = registered->second(frame);
    } else {
        NSProgrammerError("UICollectionView: no cell class registered for \"" + identifier + "\"");
        cell = UICollectionViewCell::create(frame);
    }
    // removeCell files the cell under this identifier later; a cell without one is not kept for
    // reuse.
    cell->setReuseIdentifier(identifier);
    return cell;
}

std::shared_ptr<UICollectionReusableView>
UICollectionView::dequeueReusableSupplementaryViewOfKind(const std::string& elementKind, const std::string& identifier,
                                                         const NSIndexPath& indexPath)
{
    // Works like the cell version, but the queue is chosen by kind as well, so a footer is not
    // handed out as a header.
    if (auto view = m_supplementaryQueues.dequeue({elementKind, identifier}))
        return view;
    CGRect frame = CGRectZero;
    if (m_layout) {
        if (auto attributes = m_layout->layoutAttributesForSupplementaryViewOfKind(elementKind, indexPath))
            frame = attributes->frame();
    }
    std::shared_ptr<UICollectionReusableView> view;
    auto registered = m_supplementaryClasses.find({elementKind, identifier});
    if (registered != m_supplementaryClasses.end() && registered->second) {
        view = registered->second(frame);
    } else {
        NSProgrammerError("UICollectionView: no " + elementKind + " class registered for \"" + identifier + "\"");
        view = UICollectionReusableView::create(frame);
    }
    view->setReuseIdentifier(identifier);
    return view;
}

size_t UICollectionView::reusableViewCount() const
{
    return m_cellQueues.count() + m_supplementaryQueues.count();
}

void UICollectionView::removeCell(const NSIndexPath& indexPath)
{
    auto it = m_visibleCells.find(indexPath);
    if (it == m_visibleCells.end())
        return;
    // This copy keeps the cell alive once its map entry is gone.
    auto cell = it->second;
    // The argument is read again after this erase, so callers must pass a copy of the path and not
    // a reference to the key stored in the map.
    m_visibleCells.erase(it);
    cell->removeFromSuperview();
    // Otherwise the cell would still look pressed when reused for another item.
    cell->setHighlighted(false);
    // An item whose cell goes away during a touch is no longer pressed, so the tap that ends the
    // touch selects nothing.
    if (m_pressed == indexPath)
        m_pressed.reset();
    if (!cell->reuseIdentifier().empty())
        m_cellQueues.enqueue(cell->reuseIdentifier(), cell);
    // Told last, when the cell is already out of the map, off the view and in its queue.
    if (auto d = delegate())
        d->didEndDisplayingCell(this, cell, indexPath);
}

void UICollectionView::removeSupplementary(const SupplementaryKey& key)
{
    auto it = m_visibleSupplementaries.find(key);
    if (it == m_visibleSupplementaries.end())
        return;
    auto view = it->second;
    // As in removeCell, the key is used after the erase and must not refer into the map.
    m_visibleSupplementaries.erase(it);
    view->removeFromSuperview();
    if (!view->reuseIdentifier().empty())
        m_supplementaryQueues.enqueue({key.first, view->reuseIdentifier()}, view);
}

void UICollectionView::dropAllVisible()
{
    // Copies of the keys: removing erases the map entries they live in.
    while (!m_visibleCells.empty()) {
        // Starts from the first entry each time instead of walking the map, as the delegate call
        // in removeCell may change it as well.
        const NSIndexPath path = m_visibleCells.begin()->first;
        removeCell(path);
    }
    while (!m_visibleSupplementaries.empty()) {
        const SupplementaryKey key = m_visibleSupplementaries.begin()->first;
        removeSupplementary(key);
    }
}

// MARK: - Data

void UICollectionView::ensureCounts()
{
    if (m_needsReload)
        loadCounts();
}

void UICollectionView::loadCounts()
{
    // Cleared first, because the delegate and data source calls below may ask this view for its
    // counts, and ensureCounts would then load them again without end.
    m_needsReload = false;
    // Done while the old counts are still in place, so a delegate that asks for them in
    // didEndDisplayingCell gets numbers that fit the cell.
    dropAllVisible();
    m_selected.clear();
    m_pressed.reset();
    auto ds = dataSource();
    // No data source means no sections, and a negative count is taken as 0.
    const long sections = ds ? std::max(0L, ds->numberOfSectionsInCollectionView(this)) : 0;
    // Sections start at 0, so a data source that asks this view about a section not yet counted
    // gets 0 and not a stale number.
    m_itemCounts.assign(static_cast<size_t>(sections), 0);
    for (long s = 0; s < sections; ++s)
        m_itemCounts[static_cast<size_t>(s)] = std::max(0L, ds->numberOfItemsInSection(this, s));
}

long UICollectionView::numberOfSections()
{
    ensureCounts();
    return static_cast<long>(m_itemCounts.size());
}

long UICollectionView::numberOfItemsInSection(long section)
{
    ensureCounts();
    if (section < 0 || section >= static_cast<long>(m_itemCounts.size()))
        return 0;
    return m_itemCounts[static_cast<size_t>(section)];
}

bool UICollectionView::validIndexPath(const NSIndexPath& indexPath) const
{
    // Reads the counts as they are, so callers have to load them first. With counts of 3 and 0,
    // item 2 of section 0 is valid, item 3 is not, and section 1 has no valid item. The section is
    // checked before it is used as an index.
    return indexPath.section() >= 0 && indexPath.section() < static_cast<long>(m_itemCounts.size()) &&
           indexPath.item() >= 0 && indexPath.item() < m_itemCounts[static_cast<size_t>(indexPath.section())];
}

void UICollectionView::reloadData()
{
    // Only marks the counts as stale; they are read when next needed, so several reloads in a row
    // cost one load. Visible cells stay until then, but the selection is emptied at once.
    m_needsReload = true;
    m_selected.clear();
    if (m_layout)
        m_layout->invalidateLayout();
    setNeedsLayout();
}

void UICollectionView::reloadSections(const std::vector<long>& sections)
{
    // A full reload is already due and will cover these sections.
    if (m_needsReload)
        return reloadData();
    auto ds = dataSource();
    for (long s : sections) {
        if (s < 0 || s >= static_cast<long>(m_itemCounts.size()))
            continue;
        // Paths are collected first, since removeCell erases from the map this loop walks.
        std::vector<NSIndexPath> inSection;
        for (const auto& [path, cell] : m_visibleCells) {
            if (path.section() == s)
                inSection.push_back(path);
        }
        for (const auto& path : inSection)
            removeCell(path);
        // Item numbers may mean other items after the reload, so the section's selection is
        // dropped. The number of sections is not read again here.
        std::erase_if(m_selected, [&](const NSIndexPath& p) { return p.section() == s; });
        m_itemCounts[static_cast<size_t>(s)] = ds ? std::max(0L, ds->numberOfItemsInSection(this, s)) : 0;
    }
    if (m_layout)
        m_layout->invalidateLayout();
    setNeedsLayout();
}

void UICollectionView::reloadItemsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths)
{
    // The next layout pass finds these cells missing and asks the data source for them anew.
    // Counts and selection stay as they were, so a selected item comes back selected.
    for (const auto& path : indexPaths)
        removeCell(path);
    if (m_layout)
        m_layout->invalidateLayout();
    setNeedsLayout();
}

// MARK: - Layout

void UICollectionView::prepareLayoutIfNeeded()
{
    // Loading also drops the views of the old data, so it comes before the layout works out new
    // places.
    ensureCounts();
    if (!m_layout || !m_layout->needsPreparation())
        return;
    // Marked before the call, so that a layout asking this view for attributes from within
    // prepareLayout does not start the preparation again.
    m_layout->markPrepared();
    m_layout->prepareLayout();
    // The content size depends on what prepareLayout has just worked out.
    setContentSize(m_layout->collectionViewContentSize());
}

void UICollectionView::boundsWillChange(CGRect newBounds)
{
    // Has to run before the base class stores the new bounds, as it compares them with the old
    // ones. Scrolling moves the bounds too, so a layout that depends on the scroll position can
    // ask here to be prepared again.
    if (m_layout && newBounds != bounds() && m_layout->shouldInvalidateLayoutForBoundsChange(newBounds))
        m_layout->invalidateLayout();
}

void UICollectionView::setBounds(CGRect newBounds)
{
    boundsWillChange(newBounds);
    UIScrollView::setBounds(newBounds);
}

void UICollectionView::setFrame(CGRect frame)
{
    // A new frame changes the size of the bounds but not their origin, so the scroll position is
    // kept. Standardizing turns a negative width such as -100 into 100.
    CGRect newBounds = bounds();
    newBounds.size = CGRectStandardize(frame).size;
    boundsWillChange(newBounds);
    UIScrollView::setFrame(frame);
}

std::shared_ptr<UICollectionViewLayoutAttributes>
UICollectionView::layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath)
{
    prepareLayoutIfNeeded();
    return m_layout ? m_layout->layoutAttributesForItemAtIndexPath(indexPath) : nullptr;
}

std::optional<NSIndexPath> UICollectionView::indexPathForItemAtPoint(CGPoint point)
{
    prepareLayoutIfNeeded();
    if (!m_layout)
        return std::nullopt;
    std::shared_ptr<UICollectionViewLayoutAttributes> best;
    // The layout is asked for a rectangle of 1 by 1 and may return neighbours that only touch it,
    // so the point itself is tested below.
    for (auto& attributes : m_layout->layoutAttributesForElementsInRect(CGRectMake(point.x, point.y, 1, 1))) {
        if (attributes->representedElementCategory() != UICollectionElementCategory::Cell || attributes->isHidden() ||
            !CGRectContainsPoint(attributes->frame(), point) || !validIndexPath(attributes->indexPath()))
            continue;
        // The highest zIndex wins, and of equals the later one.
        if (!best || attributes->zIndex() >= best->zIndex())
            best = attributes;
    }
    return best ? std::optional<NSIndexPath>(best->indexPath()) : std::nullopt;
}

void UICollectionView::layoutSubviews()
{
    // Data source and delegate calls made below may ask for layout again; a nested pass would
    // change the maps while this one uses them.
    if (m_inLayout)
        return;
    // Holds this view until the pass ends, in case one of those calls drops the last other
    // reference.
    auto keepAlive = weak_from_this().lock();
    m_inLayout = true;
    prepareLayoutIfNeeded();
    // Following the bounds makes the background stand still while the content scrolls.
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> elements;
    if (m_layout)
        elements = m_layout->layoutAttributesForElementsInRect(bounds());

    std::set<NSIndexPath> wantedCells;
    std::set<SupplementaryKey> wantedSupplementaries;
    for (const auto& attributes : elements) {
        // A cell beyond the loaded counts is skipped, so the data source is not asked for an item
        // it does not have. Supplementary views are not held to this, which lets an empty section
        // still show its header.
        if (!validIndexPath(attributes->indexPath()) &&
            attributes->representedElementCategory() == UICollectionElementCategory::Cell)
            continue;
        if (attributes->representedElementCategory() == UICollectionElementCategory::Cell)
            wantedCells.insert(attributes->indexPath());
        else if (attributes->representedElementCategory() == UICollectionElementCategory::SupplementaryView)
            wantedSupplementaries.insert({attributes->representedElementKind(), attributes->indexPath()});
    }
    // Views that leave are queued before new ones are requested, so a cell scrolled off one edge
    // can be used at the other in the same pass.
    std::vector<NSIndexPath> leavingCells;
    for (const auto& [path, cell] : m_visibleCells) {
        if (!wantedCells.count(path))
            leavingCells.push_back(path);
    }
    for (const auto& path : leavingCells)
        removeCell(path);
    std::vector<SupplementaryKey> leavingViews;
    for (const auto& [key, view] : m_visibleSupplementaries) {
        if (!wantedSupplementaries.count(key))
            leavingViews.push_back(key);
    }
    for (const auto& key : leavingViews)
        removeSupplementary(key);

    auto ds = dataSource();
    // Cells are inserted just above the background view if there is one, and so below the
    // supplementary views, which are added on top.
    const long firstIndex = m_backgroundView && m_backgroundView->superview() == this ? 1 : 0;
    for (const auto& attributes : elements) {
        const NSIndexPath& path = attributes->indexPath();
        if (attributes->representedElementCategory() == UICollectionElementCategory::Cell) {
            if (!wantedCells.count(path))
                continue;
            auto existing = m_visibleCells.find(path);
            if (existing != m_visibleCells.end()) {
                // A cell that stays visible is only moved; the data source is not asked for it
                // again.
                existing->second->applyLayoutAttributes(*attributes);
                continue;
            }
            auto cell = ds ? ds->cellForItemAtIndexPath(this, path) : nullptr;
            if (!cell)
                continue;
            // The data source may return a cell it held on to itself and that removeCell has
            // queued. It leaves the queue so that it is not handed out a second time while
            // visible.
            m_cellQueues.remove(cell->reuseIdentifier(), cell);
            cell->applyLayoutAttributes(*attributes);
            // A reused cell still has the look of its last item, so its selection is set either
            // way.
            cell->setSelected(m_selected.count(path) > 0);
            m_visibleCells[path] = cell;
            // The cell already has its frame and its map entry here, but a new one is not yet in
            // the view.
            if (auto d = delegate())
                d->willDisplayCell(this, cell, path);
            if (cell->superview() != this)
                insertSubviewAtIndex(cell, firstIndex);
        } else if (attributes->representedElementCategory() == UICollectionElementCategory::SupplementaryView) {
            const SupplementaryKey key{attributes->representedElementKind(), path};
            auto existing = m_visibleSupplementaries.find(key);
            if (existing != m_visibleSupplementaries.end()) {
                existing->second->applyLayoutAttributes(*attributes);
                continue;
            }
            auto view = ds ? ds->viewForSupplementaryElementOfKind(this, key.first, path) : nullptr;
            if (!view)
                continue;
            view->applyLayoutAttributes(*attributes);
            m_visibleSupplementaries[key] = view;
            if (view->superview() != this)
                addSubview(view);
        }
    }
    m_inLayout = false;
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells()
{
    // Brings the visible set up to date first. During a layout pass that is skipped, and the
    // answer is what has been placed so far.
    if (!m_inLayout)
        layoutIfNeeded();
    std::vector<std::shared_ptr<UICollectionViewCell>> cells;
    for (const auto& [path, cell] : m_visibleCells)
        cells.push_back(cell);
    return cells;
}

std::vector<NSIndexPath> UICollectionView::indexPathsForVisibleItems()
{
    if (!m_inLayout)
        layoutIfNeeded();
    std::vector<NSIndexPath> paths;
    for (const auto& [path, cell] : m_visibleCells)
        paths.push_back(path);
    return paths;
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(const NSIndexPath& indexPath)
{
    if (!m_inLayout)
        layoutIfNeeded();
    // Gives null for an item that is not visible, even if it exists.
    auto it = m_visibleCells.find(indexPath);
    return it == m_visibleCells.end() ? nullptr : it->second;
}

std::optional<NSIndexPath> UICollectionView::indexPathForCell(const UICollectionViewCell* cell)
{
    // Compares pointers one by one and runs no layout, so the answer reflects the last pass.
    for (const auto& [path, visible] : m_visibleCells) {
        if (visible.get() == cell)
            return path;
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<UICollectionReusableView>>
UICollectionView::visibleSupplementaryViewsOfKind(const std::string& elementKind)
{
    if (!m_inLayout)
        layoutIfNeeded();
    std::vector<std::shared_ptr<UICollectionReusableView>> views;
    for (const auto& [key, view] : m_visibleSupplementaries) {
        if (key.first == elementKind)
            views.push_back(view);
    }
    return views;
}

void UICollectionView::scrollToItemAtIndexPath(const NSIndexPath& indexPath, UICollectionViewScrollPosition position,
                                               bool animated)
{
    // This call also prepares the layout and with it the content size, on which the offset limits
    // used below depend.
    auto attributes = layoutAttributesForItemAtIndexPath(indexPath);
    if (!attributes)
        return;
    const CGRect item = attributes->frame();
    const CGSize size = bounds().size;
    CGPoint offset = contentOffset();
    switch (position) {
    case UICollectionViewScrollPosition::Top:
        offset.y = item.origin.y;
        break;
    case UICollectionViewScrollPosition::CenteredVertically:
        // For an item at y 500 with height 100 in a view 400 high, Top gives 500, this gives 550 -
        // 200 = 350 and Bottom gives 600 - 400 = 200. The other axis keeps its offset.
        offset.y = CGRectGetMidY(item) - size.height / 2;
        break;
    case UICollectionViewScrollPosition::Bottom:
        offset.y = CGRectGetMaxY(item) - size.height;
        break;
    case UICollectionViewScrollPosition::Left:
        offset.x = item.origin.x;
        break;
    case UICollectionViewScrollPosition::CenteredHorizontally:
        offset.x = CGRectGetMidX(item) - size.width / 2;
        break;
    case UICollectionViewScrollPosition::Right:
        offset.x = CGRectGetMaxX(item) - size.width;
        break;
    case UICollectionViewScrollPosition::None:
        scrollRectToVisible(item, animated);
        return;
    }
    const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    // Items near an end cannot reach the wished place: with a largest offset of 300, the 500 from
    // Top becomes 300.
    offset = {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
    setContentOffset(offset, animated);
}

// MARK: - Selection

std::vector<NSIndexPath> UICollectionView::indexPathsForSelectedItems() const
{
    return {m_selected.begin(), m_selected.end()};
}

void UICollectionView::selectItemAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated,
                                             UICollectionViewScrollPosition position)
{
    // A reload still due would empty the selection after it was made here, so it is carried out
    // first.
    ensureCounts();
    if (!m_allowsMultipleSelection || !indexPath) {
        // Walks a copy, as deselecting erases from the set. Without an index path each entry
        // differs from it and the selection is emptied; the delegate is not told of changes made
        // this way.
        for (const auto& path : std::vector<NSIndexPath>(m_selected.begin(), m_selected.end())) {
            if (path != indexPath)
                deselectItemAtIndexPath(path, animated);
        }
    }
    if (!indexPath || !validIndexPath(*indexPath))
        return;
    m_selected.insert(*indexPath);
    // An item out of sight has no cell to change; layoutSubviews selects its cell when it appears.
    if (auto cell = m_visibleCells.find(*indexPath); cell != m_visibleCells.end())
        cell->second->setSelected(true);
    if (position != UICollectionViewScrollPosition::None)
        scrollToItemAtIndexPath(*indexPath, position, animated);
}

void UICollectionView::deselectItemAtIndexPath(const NSIndexPath& indexPath, bool animated)
{
    (void)animated;
    if (!m_selected.erase(indexPath))
        return;
    if (auto cell = m_visibleCells.find(indexPath); cell != m_visibleCells.end())
        cell->second->setSelected(false);
}

void UICollectionView::selectItemByTouch(const NSIndexPath& indexPath)
{
    if (!m_allowsSelection)
        return;
    // Delegate calls may release this view while the method still needs its members.
    auto keepAlive = weak_from_this().lock();
    auto d = delegate();
    // With multiple selection a tap on a selected item takes it out again, if the delegate agrees.
    if (m_allowsMultipleSelection && m_selected.count(indexPath)) {
        if (d && !d->shouldDeselectItemAtIndexPath(this, indexPath))
            return;
        deselectItemAtIndexPath(indexPath, false);
        if (d)
            d->didDeselectItemAtIndexPath(this, indexPath);
        return;
    }
    if (d && !d->shouldSelectItemAtIndexPath(this, indexPath))
        return;
    // The former selection goes only after the delegate has allowed the new one, so a refused tap
    // changes nothing.
    if (!m_allowsMultipleSelection) {
        for (const auto& path : std::vector<NSIndexPath>(m_selected.begin(), m_selected.end())) {
            if (path == indexPath)
                continue;
            deselectItemAtIndexPath(path, false);
            if (d)
                d->didDeselectItemAtIndexPath(this, path);
        }
    }
    m_selected.insert(indexPath);
    if (auto cell = m_visibleCells.find(indexPath); cell != m_visibleCells.end())
        cell->second->setSelected(true);
    // Comes last, when set and cells agree, so the delegate may reload or change the selection
    // from here. With single selection, tapping the selected item again reports it again.
    if (d)
        d->didSelectItemAtIndexPath(this, indexPath);
}

void UICollectionView::touchDown(UITouch& touch)
{
    m_pressed = indexPathForItemAtPoint(touch.locationInView(this));
    if (!m_pressed || !m_allowsSelection)
        return;
    // A refusal also forgets the item, so the tap that follows will not select it.
    if (auto d = delegate(); d && !d->shouldHighlightItemAtIndexPath(this, *m_pressed)) {
        m_pressed.reset();
        return;
    }
    if (auto cell = m_visibleCells.find(*m_pressed); cell != m_visibleCells.end())
        cell->second->setHighlighted(true);
}

void UICollectionView::touchAbandoned(UITouch& touch)
{
    (void)touch;
    if (!m_pressed)
        return;
    // Looked up again by path, since the cell may have gone or been replaced since the touch
    // began.
    if (auto cell = m_visibleCells.find(*m_pressed); cell != m_visibleCells.end())
        cell->second->setHighlighted(false);
    m_pressed.reset();
}

void UICollectionView::touchTapped(const UITouchSet& touches, UIEvent* event)
{
    (void)touches;
    (void)event;
    // The item pressed at the start of the touch is the one selected, wherever the finger ended.
    // The local copy stays valid when the delegate calls below change m_pressed.
    const auto pressed = m_pressed;
    m_pressed.reset();
    if (!pressed)
        return;
    if (auto cell = m_visibleCells.find(*pressed); cell != m_visibleCells.end())
        cell->second->setHighlighted(false);
    selectItemByTouch(*pressed);
}

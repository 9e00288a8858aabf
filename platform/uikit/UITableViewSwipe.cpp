// UITableView's touches: taps that select rows, and the swipe that shows a row's delete button.
#include "UITableView.h"

#include <cmath>

namespace {

// Used in both directions: a claimed drag at x <= -30 opens the confirmation, and one at x >= 30
// closes it.
constexpr double kSwipeRevealDistance = 30;

} // namespace

// MARK: - Touches

void UITableView::touchDown(UITouch& touch)
{
    // Remembered at touch-down because m_swipedRow may be cleared before the finger lifts.
    // touchTapped reads this flag, so a tap made while a confirmation is open closes it and
    // selects nothing.
    m_touchDismissesConfirmation = m_swipedRow.has_value();
    // Stored even when the checks below skip the highlight, since claimsDrag and claimedTouchMoved
    // need the row under the finger whether or not it may be highlighted.
    m_swipeCandidate = indexPathForRowAtPoint(touch.locationInView(this));
    if (m_touchDismissesConfirmation || !m_swipeCandidate || !m_allowsSelection)
        return;
    if (auto d = delegate(); d && !d->shouldHighlightRowAtIndexPath(this, *m_swipeCandidate))
        return;
    m_pressedRow = m_swipeCandidate;
    if (auto cell = m_visibleCells.find(*m_pressedRow); cell != m_visibleCells.end())
        cell->second->setHighlighted(true, false);
}

// Takes the highlight back without selecting. m_swipeCandidate stays set, so a swipe on the same
// touch can still use it.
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
    // Copied and cleared before selectRowByTouch, so no pressed row is left over while the
    // selection is handled.
    const auto pressed = m_pressedRow;
    m_pressedRow.reset();
    if (!pressed)
        return;
    if (auto cell = m_visibleCells.find(*pressed); cell != m_visibleCells.end())
        cell->second->setHighlighted(false, false);
    selectRowByTouch(*pressed);
}

bool UITableView::claimsDrag(const UITouch& touch, CGPoint translation)
{
    (void)touch;
    const bool horizontal = std::fabs(translation.x) > std::fabs(translation.y);
    // A swipe back closes an open confirmation; another swipe left keeps it.
    if (m_swipedRow)
        return horizontal;
    // With no confirmation open, a drag must run more sideways than up or down, and to the left:
    // (-12, 5) can be claimed, while (-5, 12) and (12, 5) cannot.
    return horizontal && translation.x < 0 && m_swipeCandidate && canSwipeToDelete(*m_swipeCandidate);
}

bool UITableView::shouldBeginDragging(UITouch& touch, CGPoint translation)
{
    if (claimsDrag(touch, translation))
        return false;
    // The drag was not claimed, so it is a scroll, and an open confirmation closes before it
    // starts. The flag is cleared too, as there is nothing left for a tap to dismiss.
    if (m_swipedRow) {
        m_touchDismissesConfirmation = false;
        hideDeleteConfirmation();
    }
    return true;
}

void UITableView::claimedTouchMoved(UITouch& touch, CGPoint translation)
{
    (void)touch;
    // The !m_swipedRow test keeps further moves of the same swipe from opening the confirmation
    // again and repeating the delegate calls.
    if (!m_swipedRow && m_swipeCandidate && translation.x <= -kSwipeRevealDistance &&
        canSwipeToDelete(*m_swipeCandidate)) {
        showDeleteConfirmation(*m_swipeCandidate);
    } else if (m_swipedRow && translation.x >= kSwipeRevealDistance) {
        hideDeleteConfirmation();
    }
}

void UITableView::claimedTouchEnded(UITouch& touch, CGPoint translation, bool cancelled)
{
    // The final translation counts as one more move, so a quick swipe that first passes 30 points
    // as the finger lifts still takes effect. A cancelled touch leaves the confirmation as it was.
    if (!cancelled)
        claimedTouchMoved(touch, translation);
    m_touchDismissesConfirmation = false;
    m_swipeCandidate.reset();
}

// The data source must handle commits and allow editing of the row. A delegate may then choose a
// style other than Delete, which refuses the swipe; without a delegate the style is Delete.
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
    // The delegate calls below may release the last outside reference to the table, so it is held
    // until the method returns.
    auto keepAlive = weak_from_this().lock();
    // Closes the row that was open before, so that at most one is recorded in m_swipedRow. This
    // happens even if the new row turns out to have no cell.
    hideDeleteConfirmation();
    auto cell = cellForRowAtIndexPath(indexPath);
    if (!cell)
        return;
    auto d = delegate();
    const std::string title = d ? d->titleForDeleteConfirmationButtonForRowAtIndexPath(this, indexPath) : "删除";
    if (d)
        d->willBeginEditingRowAtIndexPath(this, indexPath);
    m_swipedRow = indexPath;
    // The closure is handed to the cell itself, so a strong capture of the cell could make a
    // reference cycle. When either object is gone, the button press does nothing.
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
    // The path is copied because the reset destroys the stored one. Resetting before the callbacks
    // makes a nested call return at once, so didEndEditingRowAtIndexPath is not sent twice for one
    // row.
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
    // Looked up from the cell at the moment of the press, not remembered from the swipe, so the
    // path reflects where the cell is now.
    auto path = indexPathForCell(cell);
    if (!path)
        return;
    // Closed before the data source commits, so m_swipedRow does not point at a row that the
    // commit may remove.
    hideDeleteConfirmation();
    if (auto ds = dataSource())
        ds->commitEditingStyle(this, UITableViewCellEditingStyle::Delete, *path);
}

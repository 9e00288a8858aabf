/*
 * Shows wheels of rows and turns them by finger, mouse wheel or code. Data loads lazily: a new
 * data source or delegate only marks the picker, and the next query or layout reloads it. Each
 * wheel has a selected row and a fractional position; layoutComponent places row views from the
 * position, recycling those that leave. Touches change the position directly, then settle picks
 * the final row, animates to it through selectRow and tells the delegate. Measuring must come
 * before layout or hit testing, because both use the stored offsets, widths and row heights.
 */
#include "UIPickerView.h"

#include "CGContext.h"
#include "UIGestureRecognizer.h"
#include "UILabel.h"
#include "UIPanGestureRecognizer.h"
#include "UIScrollView.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTapSlop = 10;
constexpr double kSelectAnimationDuration = 0.3;
} // namespace

std::shared_ptr<UIPickerView> UIPickerView::create(CGRect frame)
{
    return std::make_shared<UIPickerView>(frame);
}

UIPickerView::UIPickerView(CGRect frame) : UIView(frame)
{
    setClipsToBounds(true);
}

UIPickerView::~UIPickerView() = default;

void UIPickerView::setDataSource(std::weak_ptr<UIPickerViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    // Loading waits for the next query or layout, so setting the data source and the delegate one
    // after the other costs a single reload.
    m_needsReload = true;
    setNeedsLayout();
}

void UIPickerView::setDelegate(std::weak_ptr<UIPickerViewDelegate> delegate)
{
    m_delegate = std::move(delegate);
    m_needsReload = true;
    setNeedsLayout();
}

void UIPickerView::setShowsSelectionIndicator(bool shows)
{
    if (m_showsSelectionIndicator == shows)
        return;
    m_showsSelectionIndicator = shows;
    setNeedsDisplay();
}

void UIPickerView::ensureLoaded()
{
    if (m_needsReload)
        reloadAllComponents();
}

long UIPickerView::numberOfComponents()
{
    ensureLoaded();
    return static_cast<long>(m_components.size());
}

long UIPickerView::numberOfRowsInComponent(long component)
{
    ensureLoaded();
    if (component < 0 || component >= static_cast<long>(m_components.size()))
        return 0;
    return m_components[static_cast<size_t>(component)].rows;
}

CGSize UIPickerView::rowSizeForComponent(long component)
{
    ensureLoaded();
    measureComponents();
    if (component < 0 || component >= static_cast<long>(m_components.size()))
        return CGSizeZero;
    const auto& wheel = m_components[static_cast<size_t>(component)];
    return {wheel.width, wheel.rowHeight};
}

CGFloat UIPickerView::defaultComponentWidth() const
{
    // Counting at least one wheel avoids a division by zero. A width of 320 gives 160 each for two
    // wheels, and the full 320 when there are none.
    const size_t count = std::max<size_t>(1, m_components.size());
    return bounds().size.width / static_cast<double>(count);
}

CGRect UIPickerView::rectForComponent(long component)
{
    ensureLoaded();
    measureComponents();
    if (component < 0 || component >= static_cast<long>(m_components.size()))
        return CGRectZero;
    const auto& wheel = m_components[static_cast<size_t>(component)];
    return CGRectMake(wheel.x, 0, wheel.width, bounds().size.height);
}

void UIPickerView::dropRowViews(Component& wheel)
{
    // The views leave the screen but stay in the wheel's pool, from which layoutComponent offers
    // them again.
    for (auto& [row, view] : wheel.rowViews) {
        view->removeFromSuperview();
        wheel.reusable.push_back(view);
    }
    wheel.rowViews.clear();
}

void UIPickerView::reloadAllComponents()
{
    // Cleared before the data source is called, so a data source that queries the picker from its
    // answer does not start the reload again.
    m_needsReload = false;
    auto ds = dataSource();
    const long count = ds ? std::max(0L, ds->numberOfComponentsInPickerView(this)) : 0;
    // Wheels about to disappear must take their row views out of the picker first. Once resize
    // destroys their records, nothing here could find those views to remove them.
    for (size_t c = static_cast<size_t>(count); c < m_components.size(); ++c)
        dropRowViews(m_components[c]);
    // Wheels that remain keep their old selection, which loadComponent then fits to the new row
    // count.
    m_components.resize(static_cast<size_t>(count));
    for (long c = 0; c < count; ++c)
        loadComponent(c);
    setNeedsLayout();
    setNeedsDisplay();
}

void UIPickerView::reloadComponent(long component)
{
    // With a full reload pending, the stored wheels may not match the data source, so the index
    // cannot be judged yet. The full reload covers this wheel too.
    if (m_needsReload) {
        reloadAllComponents();
        return;
    }
    if (component < 0 || component >= static_cast<long>(m_components.size()))
        return;
    loadComponent(component);
    setNeedsLayout();
}

void UIPickerView::loadComponent(long component)
{
    auto ds = dataSource();
    auto& wheel = m_components[static_cast<size_t>(component)];
    dropRowViews(wheel);
    wheel.rows = ds ? std::max(0L, ds->numberOfRowsInComponent(this, component)) : 0;
    // An empty wheel selects -1. The clamp turns that into row 0 once rows arrive, and cuts a
    // selection of 7 to 4 when only 5 rows are left.
    if (wheel.rows == 0)
        wheel.selected = -1;
    else
        wheel.selected = std::clamp(wheel.selected, 0L, wheel.rows - 1);
    // The wheel jumps to its selection without animation; an empty one rests at 0, not -1.
    wheel.position = std::max(0L, wheel.selected);
}

void UIPickerView::measureComponents()
{
    auto d = delegate();
    double total = 0;
    for (size_t c = 0; c < m_components.size(); ++c) {
        auto& wheel = m_components[c];
        const long index = static_cast<long>(c);
        wheel.width = d ? d->widthForComponent(this, index) : defaultComponentWidth();
        wheel.rowHeight = d ? d->rowHeightForComponent(this, index) : kDefaultRowHeight;
        // Layout, dragging and mouse scrolling all divide by the row height, so it must stay
        // positive.
        if (wheel.rowHeight <= 0)
            wheel.rowHeight = kDefaultRowHeight;
        total += wheel.width;
    }
    // The wheels stand side by side, centred as a group.
    double x = std::max(0.0, (bounds().size.width - total) / 2);
    // Two wheels 100 wide in a picker of 320 start at 60 and 160. Wheels wider than the picker in
    // total start at 0 and run past its right edge.
    for (auto& wheel : m_components) {
        wheel.x = x;
        x += wheel.width;
    }
}

void UIPickerView::layoutSubviews()
{
    // Layout calls into the data source and delegate, which could drop the last outside reference
    // to the picker; this one holds it until the loop is done.
    auto keepAlive = weak_from_this().lock();
    ensureLoaded();
    measureComponents();
    for (size_t c = 0; c < m_components.size(); ++c)
        layoutComponent(m_components[c], static_cast<long>(c));
}

void UIPickerView::layoutComponent(Component& wheel, long index)
{
    const double height = bounds().size.height;
    const double middle = height / 2;
    const double h = wheel.rowHeight;
    // Rows whose boxes meet the picker's height.
    long first = static_cast<long>(std::floor(wheel.position - (middle + h / 2) / h));
    // With a height of 160, rows of 32 and position 5, the reach is 96 / 32 = 3 rows, so rows 2 to
    // 8 get views. For an empty wheel, last becomes -1 and no row is made.
    long last = static_cast<long>(std::ceil(wheel.position + (middle + h / 2) / h));
    first = std::max(0L, first);
    last = std::min(wheel.rows - 1, last);

    // Rows to remove are gathered first, because erasing from the map inside the range loop would
    // invalidate its iterator.
    std::vector<long> leaving;
    for (const auto& [row, view] : wheel.rowViews) {
        if (row < first || row > last)
            leaving.push_back(row);
    }
    for (long row : leaving) {
        auto view = wheel.rowViews[row];
        wheel.rowViews.erase(row);
        view->removeFromSuperview();
        wheel.reusable.push_back(view);
    }

    auto d = delegate();
    for (long row = first; row <= last; ++row) {
        // The row equal to the position is centred. At height 160, rows of 32 and position 5, row
        // 5 has its top at 64 and row 6 at 96.
        const double y = middle - h / 2 + (static_cast<double>(row) - wheel.position) * h;
        const CGRect frame = CGRectMake(wheel.x, y, wheel.width, h);
        auto existing = wheel.rowViews.find(row);
        if (existing != wheel.rowViews.end()) {
            // A row that already has a view is only moved. The delegate is not asked again, so
            // changed content needs a reload to show.
            existing->second->setFrame(frame);
            continue;
        }
        std::shared_ptr<UIView> reuse;
        if (!wheel.reusable.empty()) {
            // The view leaves the pool before the delegate sees it, so it cannot be offered for
            // two rows. If it goes unused, it is not put back.
            reuse = wheel.reusable.back();
            wheel.reusable.pop_back();
        }
        std::shared_ptr<UIView> view = d ? d->viewForRow(this, row, index, reuse) : nullptr;
        if (!view) {
            // Without a delegate view, a pooled label is refilled. Only a newly created label gets
            // the alignment and font; a reused one keeps what it had.
            auto label = std::dynamic_pointer_cast<UILabel>(reuse);
            if (!label) {
                label = UILabel::create();
                label->setTextAlignment(NSTextAlignment::Center);
                label->setFont(UIFont::systemFontOfSize(21));
            }
            label->setText(d ? d->titleForRow(this, row, index) : std::string());
            view = label;
        }
        view->setFrame(frame);
        wheel.rowViews[row] = view;
        if (view->superview() != this)
            addSubview(view);
    }
}

bool UIPickerView::gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer)
{
    auto* scroll = recognizer ? dynamic_cast<UIScrollView*>(recognizer->view()) : nullptr;
    // Only the scroll view's own pan is refused. Other recognizers, even on the same scroll view,
    // get the base class's answer.
    if (scroll && scroll->panGestureRecognizer().get() == recognizer)
        return false;
    return UIView::gestureRecognizerShouldBegin(recognizer);
}

void UIPickerView::drawRect(CGRect rect)
{
    (void)rect;
    if (!m_showsSelectionIndicator || m_components.empty())
        return;
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    // The first wheel's row height sets the band for the whole width. At height 160 and rows of
    // 32, the lines lie at 64 and 95.5, both just inside the middle row.
    const double h = m_components.front().rowHeight;
    const double middle = bounds().size.height / 2;
    CGContextSetFillColorWithColor(c, UIColor::rgb(200, 199, 204));
    CGContextFillRect(c, CGRectMake(0, middle - h / 2, bounds().size.width, 0.5));
    CGContextFillRect(c, CGRectMake(0, middle + h / 2 - 0.5, bounds().size.width, 0.5));
}

long UIPickerView::selectedRowInComponent(long component)
{
    ensureLoaded();
    if (component < 0 || component >= static_cast<long>(m_components.size()))
        return -1;
    return m_components[static_cast<size_t>(component)].selected;
}

void UIPickerView::selectRow(long row, long component, bool animated)
{
    ensureLoaded();
    if (component < 0 || component >= static_cast<long>(m_components.size()))
        return;
    auto& wheel = m_components[static_cast<size_t>(component)];
    if (wheel.rows == 0)
        return;
    // The selection changes at once, even when animated, so selectedRowInComponent already gives
    // the target while the rows are still moving.
    wheel.selected = std::clamp(row, 0L, wheel.rows - 1);
    const double target = static_cast<double>(wheel.selected);
    if (!animated) {
        wheel.position = target;
        setNeedsLayout();
        return;
    }
    // The rows move in an animation block, so the move is recorded and its end falls on the clock.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // The block holds the picker weakly and finds the wheel again by index, so it does nothing if
    // either is gone when it runs.
    UIView::animateWithDuration(kSelectAnimationDuration, [weakSelf, component, target] {
        auto self = std::static_pointer_cast<UIPickerView>(weakSelf.lock());
        if (!self || component >= static_cast<long>(self->m_components.size()))
            return;
        self->m_components[static_cast<size_t>(component)].position = target;
        // layoutComponent reads the stored offset, width and row height, which may be stale or not
        // yet measured.
        self->measureComponents();
        self->layoutComponent(self->m_components[static_cast<size_t>(component)], component);
    });
}

std::shared_ptr<UIView> UIPickerView::viewForRow(long row, long component)
{
    // Pending layout runs first, so the row views match the wheel's current position.
    layoutIfNeeded();
    if (component < 0 || component >= static_cast<long>(m_components.size()))
        return nullptr;
    const auto& views = m_components[static_cast<size_t>(component)].rowViews;
    auto it = views.find(row);
    return it == views.end() ? nullptr : it->second;
}

long UIPickerView::componentAtX(double x) const
{
    for (size_t c = 0; c < m_components.size(); ++c) {
        const auto& wheel = m_components[c];
        // The right edge is excluded, so a point on the border of two wheels belongs to the right
        // one. Points beside the group give -1.
        if (x >= wheel.x && x < wheel.x + wheel.width)
            return static_cast<long>(c);
    }
    return -1;
}

void UIPickerView::settle(long component, long row, bool tellDelegate)
{
    auto& wheel = m_components[static_cast<size_t>(component)];
    if (wheel.rows == 0)
        return;
    row = std::clamp(row, 0L, wheel.rows - 1);
    // Selecting comes before the delegate call, so a delegate that asks for the selected row gets
    // the new one. It is told even if a drag ends on the row it started from.
    selectRow(row, component, true);
    if (!tellDelegate)
        return;
    auto keepAlive = weak_from_this().lock();
    if (auto d = delegate())
        d->didSelectRow(this, row, component);
}

bool UIPickerView::scrollByWheel(CGPoint point, CGPoint delta)
{
    ensureLoaded();
    measureComponents();
    const long component = componentAtX(point.x);
    // While a finger holds a wheel, mouse scrolling is refused for all wheels, so the two cannot
    // fight over a position.
    if (component < 0 || delta.y == 0 || m_trackedComponent >= 0)
        return false;
    const auto& wheel = m_components[static_cast<size_t>(component)];
    if (wheel.rows == 0)
        return false;
    // With rows of 32, a delta of 70 rounds to 2 steps. A delta of 10 rounds to 0 and is raised to
    // 1, so small scrolls still turn the wheel.
    long steps = std::lround(delta.y / wheel.rowHeight);
    if (steps == 0)
        steps = delta.y > 0 ? 1 : -1;
    const long from = wheel.selected >= 0 ? wheel.selected : std::lround(wheel.position);
    const long row = std::clamp(from + steps, 0L, wheel.rows - 1);
    // At the first or last row the clamp leaves nothing to turn; the scroll is reported as not
    // handled and the delegate hears nothing.
    if (row == from)
        return false;
    settle(component, row, true);
    return true;
}

void UIPickerView::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    (void)event;
    auto touch = anyObject(touches);
    if (!touch)
        return;
    ensureLoaded();
    measureComponents();
    const CGPoint p = touch->locationInView(this);
    m_trackedComponent = componentAtX(p.x);
    m_touchStartY = p.y;
    m_moved = false;
    // Moves are measured from this position and the touch-down point, not added up step by step,
    // so rounding errors do not build up.
    if (m_trackedComponent >= 0)
        m_positionAtStart = m_components[static_cast<size_t>(m_trackedComponent)].position;
}

void UIPickerView::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    (void)event;
    auto touch = anyObject(touches);
    if (!touch || m_trackedComponent < 0)
        return;
    auto& wheel = m_components[static_cast<size_t>(m_trackedComponent)];
    const double dy = touch->locationInView(this).y - m_touchStartY;
    // Once set, this stays set for the whole touch: a finger that returns to its start still ends
    // a drag, not a tap.
    if (std::fabs(dy) >= kTapSlop)
        m_moved = true;
    if (!m_moved || wheel.rows == 0)
        return;
    // Dragging down brings earlier rows to the middle.
    wheel.position = std::clamp(m_positionAtStart - dy / wheel.rowHeight, -0.5, static_cast<double>(wheel.rows) - 0.5);
    // Dragging down 48 points over rows of 32 takes position 5 to 3.5. The limits let the wheel go
    // half a row past either end. Rows move immediately, without waiting for a layout pass.
    layoutComponent(wheel, m_trackedComponent);
}

void UIPickerView::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    (void)event;
    auto touch = anyObject(touches);
    const long component = m_trackedComponent;
    // Cleared before any early return, since a leftover index would keep scrollByWheel refusing.
    m_trackedComponent = -1;
    if (!touch || component < 0 || component >= static_cast<long>(m_components.size()))
        return;
    auto& wheel = m_components[static_cast<size_t>(component)];
    if (wheel.rows == 0)
        return;
    if (m_moved) {
        // Half a row past the top, -0.5 rounds to -1, and past the end the result equals the row
        // count; settle clamps both to a real row.
        settle(component, std::lround(wheel.position), true);
        return;
    }
    // A tap: the row under the finger comes to the middle, unless it is there already.
    const double offset = (touch->locationInView(this).y - bounds().size.height / 2) / wheel.rowHeight;
    // At height 160 with rows of 32, a tap at y = 120 is 1.25 rows below the middle; from position
    // 5 that is 6.25, so row 6.
    const long row = std::lround(wheel.position + offset);
    // A tap beyond the first or last row is ignored, not moved to the nearest one.
    if (row < 0 || row >= wheel.rows || row == wheel.selected)
        return;
    settle(component, row, true);
}

void UIPickerView::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    (void)touches;
    (void)event;
    const long component = m_trackedComponent;
    m_trackedComponent = -1;
    // A cancelled tap changes nothing, but a cancelled drag must still settle, or the wheel would
    // stay stopped between two rows.
    if (component < 0 || component >= static_cast<long>(m_components.size()) || !m_moved)
        return;
    auto& wheel = m_components[static_cast<size_t>(component)];
    if (wheel.rows > 0)
        settle(component, std::lround(wheel.position), true);
}

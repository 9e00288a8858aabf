/*
 * Keeps an ordered list of views and recomputes their vertical positions from the top whenever one
 * is added, resized, shown or hidden. Each of these changes ends in restack(), which also tracks
 * the bottom edge and reports it when it moves.
 */
#include "ui/ColumnLayout.h"

#include "UIView.h"

ColumnLayout::ColumnLayout(const std::shared_ptr<UIView>& host, double top) : m_host(host), m_top(top), m_bottom(top) {}

void ColumnLayout::addView(const std::shared_ptr<UIView>& view, double height, double gap)
{
    // A null view returns before m_pendingSpace is used, so that space waits for the next real
    // view.
    if (!view)
        return;
    if (height >= 0) {
        CGRect frame = view->frame();
        frame.size.height = height;
        view->setFrame(frame);
    }
    m_entries.push_back({view, gap + m_pendingSpace});
    m_pendingSpace = 0;
    if (auto host = m_host.lock())
        host->addSubview(view);
    restack();
}

ColumnLayout::Entry* ColumnLayout::find(const UIView& view)
{
    for (auto& entry : m_entries)
        if (entry.view.get() == &view)
            return &entry;
    return nullptr;
}

void ColumnLayout::setHeight(UIView& view, double height)
{
    if (!find(view))
        return;
    CGRect frame = view.frame();
    frame.size.height = height;
    view.setFrame(frame);
    restack();
}

void ColumnLayout::setHidden(UIView& view, bool hidden)
{
    if (!find(view))
        return;
    view.setHidden(hidden);
    restack();
}

void ColumnLayout::restack()
{
    // With top 20, a view 20 high and then one 40 high with gap 10 land at 20 and 50, and the
    // bottom becomes 90. Hiding the second brings the bottom back to 40.
    double y = m_top;
    for (auto& entry : m_entries) {
        if (entry.view->isHidden())
            continue;
        // The first shown view's gap counts from the top too.
        y += entry.gap;
        CGRect frame = entry.view->frame();
        if (frame.origin.y != y) {
            frame.origin.y = y;
            entry.view->setFrame(frame);
        }
        y += frame.size.height;
    }
    const bool changed = y != m_bottom;
    m_bottom = y;
    if (changed && m_bottomChanged)
        m_bottomChanged(m_bottom);
}

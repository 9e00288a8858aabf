/*
 * Holds what one screen contributes to the navigation bar and reports changes to the view showing
 * it. Setters store the value and call changed, which raises the version and asks the host for a
 * new layout, so several changes in a row can share one layout pass. The single-item setters go
 * through the list setters, which drop nulls.
 */
#include "UINavigationItem.h"

#include "UIBarButtonItem.h"
#include "UIView.h"

void UINavigationItem::setTitle(const std::string& title)
{
    if (m_title == title)
        return;
    m_title = title;
    changed();
}

void UINavigationItem::setTitleView(std::shared_ptr<UIView> view)
{
    // Compares the pointer only: changes inside the same view are not noticed here.
    if (m_titleView == view)
        return;
    m_titleView = std::move(view);
    changed();
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::leftBarButtonItem() const
{
    return m_leftItems.empty() ? nullptr : m_leftItems.front();
}

void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated)
{
    // Replaces the whole left side, not just its first item; null leaves it empty.
    Items items;
    if (item)
        items.push_back(std::move(item));
    setLeftBarButtonItems(std::move(items), animated);
}

void UINavigationItem::setLeftBarButtonItems(Items items, bool animated)
{
    (void)animated;
    // With nulls gone, leftBarButtonItem returns nullptr only when the list is empty.
    std::erase(items, nullptr);
    m_leftItems = std::move(items);
    changed();
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::rightBarButtonItem() const
{
    return m_rightItems.empty() ? nullptr : m_rightItems.front();
}

void UINavigationItem::setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated)
{
    Items items;
    if (item)
        items.push_back(std::move(item));
    setRightBarButtonItems(std::move(items), animated);
}

void UINavigationItem::setRightBarButtonItems(Items items, bool animated)
{
    (void)animated;
    std::erase(items, nullptr);
    // Lists are not compared with the old ones, so setting the same items again still counts as a
    // change.
    m_rightItems = std::move(items);
    changed();
}

void UINavigationItem::setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item)
{
    if (m_backItem == item)
        return;
    m_backItem = std::move(item);
    changed();
}

void UINavigationItem::setHidesBackButton(bool hides, bool animated)
{
    (void)animated;
    if (m_hidesBackButton == hides)
        return;
    m_hidesBackButton = hides;
    changed();
}

void UINavigationItem::setLeftItemsSupplementBackButton(bool supplement)
{
    if (m_leftItemsSupplementBackButton == supplement)
        return;
    m_leftItemsSupplementBackButton = supplement;
    changed();
}

void UINavigationItem::changed()
{
    // Counts even without a host, so a change made while no bar shows the item still leaves a
    // trace.
    ++m_version;
    // The host is held weakly, so the item does not keep a bar alive.
    if (auto host = m_host.lock())
        host->setNeedsLayout();
}

/*
 * Finds and swaps the refresh components of a scroll view without storing them anywhere else: the
 * subview list is the only state. The setters and getters share two templates that tell header
 * from footer by dynamic type, so the first subview of the wanted type counts as the current one.
 * A null scroll view makes setters do nothing and getters return null.
 */
#include "ScrollViewRefresh.h"

#include "UIScrollView.h"

namespace {
template <typename Component> std::shared_ptr<Component> find(const std::shared_ptr<UIScrollView>& scrollView)
{
    if (!scrollView)
        return nullptr;
    for (const auto& subview : scrollView->subviews()) {
        if (auto component = std::dynamic_pointer_cast<Component>(subview))
            return component;
    }
    return nullptr;
}

template <typename Component>
void replace(const std::shared_ptr<UIScrollView>& scrollView, std::shared_ptr<Component> component)
{
    if (!scrollView)
        return;
    auto old = find<Component>(scrollView);
    // Setting the component already in place, or null when there is none, leaves the subviews
    // untouched rather than removing and inserting the same view again.
    if (old == component)
        return;
    if (old)
        old->removeFromSuperview();
    if (component)
        scrollView->insertSubviewAtIndex(component, 0);
}
} // namespace

namespace ScrollViewRefresh {

void setHeader(const std::shared_ptr<UIScrollView>& scrollView, std::shared_ptr<RefreshHeader> header)
{
    replace(scrollView, std::move(header));
}

std::shared_ptr<RefreshHeader> header(const std::shared_ptr<UIScrollView>& scrollView)
{
    return find<RefreshHeader>(scrollView);
}

void setFooter(const std::shared_ptr<UIScrollView>& scrollView, std::shared_ptr<RefreshFooter> footer)
{
    replace(scrollView, std::move(footer));
}

std::shared_ptr<RefreshFooter> footer(const std::shared_ptr<UIScrollView>& scrollView)
{
    return find<RefreshFooter>(scrollView);
}

} // namespace ScrollViewRefresh

/*
 * Keeps a strip just below the content of a scroll view and starts loading on a user's scroll, a
 * release over short content, or a touch. The offset and dragging handlers share one flag that
 * limits them to one load per drag, while a second flag records whether the bottom inset currently
 * includes the strip. Loads begin only from the idle state, so a refreshing or exhausted footer
 * ignores further triggers.
 */
#include "RefreshFooter.h"

#include "UILabel.h"

std::shared_ptr<RefreshFooter> RefreshFooter::footerWithRefreshingBlock(RefreshingBlock block)
{
    auto footer = std::make_shared<RefreshFooter>();
    footer->setRefreshingBlock(std::move(block));
    return footer;
}

RefreshFooter::RefreshFooter() : RefreshComponent(CGRectMake(0, 0, 320, kHeight))
{
    m_titles = {{RefreshState::Idle, "点击或上拉加载更多"},
                {RefreshState::Refreshing, "正在加载更多的数据..."},
                {RefreshState::NoMoreData, kNoMoreDataText}};
    setState(RefreshState::Idle);
}

void RefreshFooter::addInset(double delta)
{
    UIScrollView* scroll = scrollView();
    if (!scroll)
        return;
    UIEdgeInsets inset = scroll->contentInset();
    inset.bottom += delta;
    scroll->setContentInset(inset);
}

void RefreshFooter::attachedToScrollView()
{
    placeBelowContent();
    // The flag keeps the height from being added twice; a hidden footer takes no room until
    // setHidden shows it.
    if (!isHidden() && !m_insetAdded) {
        m_insetAdded = true;
        addInset(kHeight);
    }
}

void RefreshFooter::detachingFromScrollView()
{
    if (m_insetAdded) {
        m_insetAdded = false;
        addInset(-kHeight);
    }
}

void RefreshFooter::setHidden(bool hidden)
{
    const bool was = isHidden();
    RefreshComponent::setHidden(hidden);
    // Without a scroll view there is no inset to change; attachedToScrollView adds it later if the
    // footer is visible then.
    if (was == hidden || !scrollView())
        return;
    if (hidden) {
        // Hiding also drops a running refresh or the no-more-data state, so the footer is idle
        // when shown again.
        setState(RefreshState::Idle);
        if (m_insetAdded) {
            m_insetAdded = false;
            addInset(-kHeight);
        }
    } else if (!m_insetAdded) {
        m_insetAdded = true;
        addInset(kHeight);
        placeBelowContent();
    }
}

void RefreshFooter::placeBelowContent()
{
    UIScrollView* scroll = scrollView();
    if (!scroll)
        return;
    setFrame(CGRectMake(0, scroll->contentSize().height, scroll->bounds().size.width, kHeight));
}

void RefreshFooter::scrollViewContentSizeDidChange()
{
    placeBelowContent();
}

void RefreshFooter::scrollViewContentOffsetDidChange()
{
    UIScrollView* scroll = scrollView();
    if (!scroll || state() != RefreshState::Idle || isHidden() || !m_automaticallyRefresh || m_loadedThisPull)
        return;
    // Only what the user does: a drag or the coasting after it.
    if (!scroll->isDragging() && !scroll->isDecelerating())
        return;
    const UIEdgeInsets inset = scroll->contentInset();
    const double contentHeight = scroll->contentSize().height;
    const double viewHeight = scroll->bounds().size.height;
    if (contentHeight + inset.top <= viewHeight)
        return; // short content starts on release instead
    // With content 1000 high, a view of 500 and a bottom inset of 44, loading starts at offset
    // 544, where the strip is wholly visible.
    if (scroll->contentOffset().y >= contentHeight - viewHeight + inset.bottom) {
        // If the load ends while the view still coasts, this flag keeps the same pull from
        // starting another.
        m_loadedThisPull = true;
        beginRefreshing();
    }
}

void RefreshFooter::scrollViewDraggingDidChange()
{
    UIScrollView* scroll = scrollView();
    if (scroll && scroll->isDragging())
        m_loadedThisPull = false; // a new pull may load the next page
    if (!scroll || scroll->isDragging() || state() != RefreshState::Idle || isHidden() || !m_automaticallyRefresh ||
        m_loadedThisPull)
        return;
    const UIEdgeInsets inset = scroll->contentInset();
    // Content counts as short when it fits under the top inset. With an inset of 64 the resting
    // offset is -64, so a release at -50 loads and one at -64 or lower, a downward pull, does not.
    if (scroll->contentSize().height + inset.top <= scroll->bounds().size.height &&
        scroll->contentOffset().y > -inset.top) {
        m_loadedThisPull = true;
        beginRefreshing();
    }
}

void RefreshFooter::beginRefreshing()
{
    if (state() != RefreshState::Idle || isHidden())
        return;
    setState(RefreshState::Refreshing);
    executeRefreshingCallback();
}

void RefreshFooter::endRefreshing()
{
    // The no-more-data state survives this call; only resetNoMoreData or hiding the footer clears
    // it.
    if (state() == RefreshState::Refreshing)
        setState(RefreshState::Idle);
}

void RefreshFooter::endRefreshingWithNoMoreData()
{
    setState(RefreshState::NoMoreData);
}

void RefreshFooter::resetNoMoreData()
{
    if (state() == RefreshState::NoMoreData)
        setState(RefreshState::Idle);
}

void RefreshFooter::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    (void)touches;
    (void)event;
    // A touch works even with automatic refresh off or after this pull has already loaded.
    if (state() == RefreshState::Idle)
        beginRefreshing();
}

void RefreshFooter::layoutSubviews()
{
    stateLabel()->setFrame(bounds());
    layoutIndicator();
}

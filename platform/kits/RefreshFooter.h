#pragma once

#include "RefreshComponent.h"

#include <memory>

// The load-more footer: a strip under the content of its scroll view (the bottom inset grows by
// its height while it shows). It begins refreshing by itself when a drag or the coasting after
// one brings it fully into view, when a drag pulls up content shorter than the scroll view, or
// when tapped; one pull loads at most once, the next load waits for a new drag. With no more data
// it stays quiet until reset; a hidden footer gives its inset back.
class RefreshFooter : public RefreshComponent {
public:
    static constexpr double kHeight = 44;
    static constexpr const char* kNoMoreDataText = "已经全部加载完毕";

    static std::shared_ptr<RefreshFooter> footerWithRefreshingBlock(RefreshingBlock block);
    RefreshFooter();

    void beginRefreshing() override;
    void endRefreshing() override;
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();

    bool automaticallyRefresh() const { return m_automaticallyRefresh; }
    void setAutomaticallyRefresh(bool automatic) { m_automaticallyRefresh = automatic; }

    void setHidden(bool hidden) override;
    void layoutSubviews() override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

protected:
    void scrollViewContentOffsetDidChange() override;
    void scrollViewContentSizeDidChange() override;
    void scrollViewDraggingDidChange() override;
    void attachedToScrollView() override;
    void detachingFromScrollView() override;

private:
    void placeBelowContent();
    void addInset(double delta);

    bool m_automaticallyRefresh = true;
    bool m_insetAdded = false;
    bool m_loadedThisPull = false; // this drag (and its coasting) has begun a load already
};

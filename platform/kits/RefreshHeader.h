#pragma once

#include "RefreshComponent.h"

#include <memory>
#include <optional>

class UILabel;

// The pull-to-refresh header: a strip above the content of its scroll view. Dragged down past
// its height it reads "松开立即刷新"; let go there, it begins refreshing: the content inset grows
// by its height so it stays in view, and the action runs. Ending the refresh gives the inset back
// and notes the time of the last update.
class RefreshHeader : public RefreshComponent {
public:
    static constexpr double kHeight = 54;

    static std::shared_ptr<RefreshHeader> headerWithRefreshingBlock(RefreshingBlock block);
    RefreshHeader();

    // Shows the header and refreshes (scrolling it into view when no finger holds the content).
    void beginRefreshing() override;
    void endRefreshing() override;

    std::optional<double> lastUpdatedTime() const { return m_lastUpdatedTime; }
    const std::shared_ptr<UILabel>& lastUpdatedTimeLabel() const { return m_timeLabel; }

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;

protected:
    void setState(RefreshState state) override;
    void scrollViewContentOffsetDidChange() override;
    void scrollViewDraggingDidChange() override;
    void attachedToScrollView() override;
    void detachingFromScrollView() override;

private:
    void updateTimeLabel();

    double m_originalInsetTop = 0;
    std::optional<double> m_lastUpdatedTime;
    std::shared_ptr<UILabel> m_timeLabel;
};

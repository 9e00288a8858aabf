#pragma once

#include "UIScrollView.h"
#include "UIView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class UIActivityIndicatorView;
class UILabel;

enum class RefreshState { Idle, Pulling, Refreshing, NoMoreData };

// The common part of the pull-to-refresh header and the load-more footer: a strip living inside
// a scroll view that watches the scroll view's offset, size and drags, a state with its title,
// and the action block, which runs on the next turn of the main loop after refreshing begins.
class RefreshComponent : public UIView {
public:
    using RefreshingBlock = std::function<void()>;

    ~RefreshComponent() override;

    void setRefreshingBlock(RefreshingBlock block) { m_refreshingBlock = std::move(block); }
    RefreshState state() const { return m_state; }
    bool isRefreshing() const { return m_state == RefreshState::Refreshing; }
    virtual void beginRefreshing() = 0;
    virtual void endRefreshing() = 0;

    // The title shown in each state (the defaults are the kit's Chinese texts).
    void setTitle(const std::string& title, RefreshState state);
    std::string titleForState(RefreshState state) const;
    const std::shared_ptr<UILabel>& stateLabel() const { return m_stateLabel; }

    // The scroll view it lives in (nullptr when none).
    UIScrollView* scrollView() const;

    void willMoveToSuperview(UIView* newSuperview) override;
    void didMoveToSuperview() override;

protected:
    explicit RefreshComponent(CGRect frame);
    virtual void setState(RefreshState state);
    virtual void scrollViewContentOffsetDidChange() {}
    virtual void scrollViewContentSizeDidChange() {}
    virtual void scrollViewDraggingDidChange() {}
    // Joining and leaving a scroll view.
    virtual void attachedToScrollView() {}
    virtual void detachingFromScrollView() {}
    void executeRefreshingCallback();
    // Places the spinner left of the centred titles; it turns while refreshing.
    void layoutIndicator();

    std::map<RefreshState, std::string> m_titles;

private:
    RefreshState m_state = RefreshState::Idle;
    RefreshingBlock m_refreshingBlock;
    std::shared_ptr<UILabel> m_stateLabel;
    std::shared_ptr<UIActivityIndicatorView> m_indicator;
    std::vector<UIScrollView::ObservationToken> m_tokens;
    UIScrollView* m_observed = nullptr;
};

/*
 * Ties a strip to the scroll view it is added to. Moving in registers three observers that call
 * virtual handlers for a subclass to override; moving out lets the subclass undo its changes
 * before the observers go. Setting the state keeps title, spinner and layout in step with it.
 */
#include "RefreshComponent.h"

#include "Dispatch.h"
#include "UIActivityIndicatorView.h"
#include "UILabel.h"

RefreshComponent::RefreshComponent(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    m_stateLabel = UILabel::create();
    m_stateLabel->setFont(UIFont::boldSystemFontOfSize(14));
    m_stateLabel->setTextColor(UIColor::rgb(90, 90, 90));
    m_stateLabel->setTextAlignment(NSTextAlignment::Center);
    addSubview(m_stateLabel);
    m_indicator = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray);
    addSubview(m_indicator);
}

// A component outliving its scroll view finds no superview: the observers went with it.
RefreshComponent::~RefreshComponent() = default;

void RefreshComponent::setTitle(const std::string& title, RefreshState state)
{
    m_titles[state] = title;
    if (state == m_state)
        m_stateLabel->setText(title);
}

std::string RefreshComponent::titleForState(RefreshState state) const
{
    auto it = m_titles.find(state);
    // A state without a title gives an empty string, which setState then shows as a blank label.
    return it == m_titles.end() ? std::string() : it->second;
}

UIScrollView* RefreshComponent::scrollView() const
{
    // A superview that is not a scroll view also gives nullptr, and didMoveToSuperview then
    // observes nothing.
    return dynamic_cast<UIScrollView*>(superview());
}

void RefreshComponent::setState(RefreshState state)
{
    m_state = state;
    m_stateLabel->setText(titleForState(state));
    if (state == RefreshState::Refreshing)
        m_indicator->startAnimating();
    else
        m_indicator->stopAnimating();
    setNeedsLayout();
}

void RefreshComponent::layoutIndicator()
{
    const CGSize size = bounds().size;
    const CGSize spinner = m_indicator->sizeThatFits(CGSizeZero);
    m_indicator->setFrame(
        CGRectMake(size.width / 2 - 100, (size.height - spinner.height) / 2, spinner.width, spinner.height));
}

void RefreshComponent::willMoveToSuperview(UIView* newSuperview)
{
    (void)newSuperview;
    // The raw pointer is used only while it is still the superview.
    if (m_observed && superview() == m_observed) {
        // This comes before the observers are removed and while scrollView() still finds the old
        // parent, which subclasses need to give back their inset.
        detachingFromScrollView();
        for (auto token : m_tokens)
            m_observed->removeObserver(token);
    }
    m_tokens.clear();
    m_observed = nullptr;
}

void RefreshComponent::didMoveToSuperview()
{
    UIScrollView* scroll = scrollView();
    if (!scroll)
        return;
    m_observed = scroll;
    // The observers hold only a weak reference, so they don't keep the component alive; once it is
    // gone they do nothing.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    auto observe = [&](const char* keyPath, void (RefreshComponent::*handler)()) {
        m_tokens.push_back(scroll->addObserverForKeyPath(keyPath, [weakSelf, handler](UIScrollView&) {
            if (auto self = std::static_pointer_cast<RefreshComponent>(weakSelf.lock()))
                (self.get()->*handler)();
        }));
    };
    observe("contentOffset", &RefreshComponent::scrollViewContentOffsetDidChange);
    observe("contentSize", &RefreshComponent::scrollViewContentSizeDidChange);
    observe("dragging", &RefreshComponent::scrollViewDraggingDidChange);
    attachedToScrollView();
}

void RefreshComponent::executeRefreshingCallback()
{
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    dispatch_async(dispatch_get_main_queue(), [weakSelf] {
        auto self = std::static_pointer_cast<RefreshComponent>(weakSelf.lock());
        if (self && self->m_refreshingBlock) {
            // The block runs from a copy, so it may call setRefreshingBlock without destroying
            // itself midway.
            auto block = self->m_refreshingBlock;
            block();
        }
    });
}

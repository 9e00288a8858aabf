#pragma once

#include "UIView.h"

#include <functional>

// The view of a container controller (navigation, tab bar, alert): a plain view that hands its
// layout to its controller, so that bars and the shown screen follow size changes.
class UILayoutContainerView : public UIView {
public:
    using LayoutHandler = std::function<void(UILayoutContainerView& view)>;

    static std::shared_ptr<UILayoutContainerView> create(CGRect frame, LayoutHandler handler);
    UILayoutContainerView(CGRect frame, LayoutHandler handler);

    void layoutSubviews() override;

private:
    LayoutHandler m_handler;
};

#pragma once

#include "UIView.h"
#include "catalogue/GuaranteeShareViewDelegate.h"

#include <memory>
#include <optional>

class UIButton;
class UITapGestureRecognizer;

// The share panel: a dimmed backdrop with a white strip of five platform buttons at the bottom. It
// only reports the chosen share type (a tap outside the buttons reports the dismiss type); the
// screen that opened it removes it and posts the share.
class GuaranteeShareView : public UIView {
public:
    static constexpr long kButtonTagBase = 110;

    // Callers pass the screen's bounds.
    static std::shared_ptr<GuaranteeShareView> initWithFrame(CGRect frame);
    explicit GuaranteeShareView(CGRect frame);

    void setupSubviews();
    void handleFriendButAction(UIButton* sender);
    void tap(UITapGestureRecognizer* recognizer);
    // Reports the WeChat moments type; wired to no button.
    void handleCircleButAction(UIButton* sender);

    std::shared_ptr<GuaranteeShareViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<GuaranteeShareViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::optional<SpecialThemeModel>& model() const { return m_model; }
    void setModel(std::optional<SpecialThemeModel> model) { m_model = std::move(model); }

private:
    void report(GuaranteeShareType type);

    std::weak_ptr<GuaranteeShareViewDelegate> m_delegate;
    std::optional<SpecialThemeModel> m_model;
};

#pragma once

#include "UIView.h"

#include <memory>

class UIEvent;
class UIViewController;

// The root of what is on the screen: it shows its root controller's view, keeps views added
// to it over everything (overlays that must cover the bars), and delivers touches: sendEvent
// hit-tests each new touch, offers it to the gesture recognizers of the hit view and its
// ancestors, then hands it to the view (which may pass it up the responder chain).
class UIWindow : public UIView {
public:
    static std::shared_ptr<UIWindow> create(CGRect frame);
    // A window of the main screen's size.
    static std::shared_ptr<UIWindow> create();
    explicit UIWindow(CGRect frame);
    ~UIWindow() override;

    const std::shared_ptr<UIViewController>& rootViewController() const { return m_rootViewController; }
    // Replaces the root: the old root's view leaves (with what it presents), the new one's view
    // fills the window beneath the overlays and appears when the window is visible. The old root
    // counts as a screen left: what only it held goes back once the loop is quiet (MemoryRelease).
    void setRootViewController(std::shared_ptr<UIViewController> controller);

    // Becomes the application's key window and shows itself (the root appears).
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    bool isVisible() const { return m_visible; }
    void setHidden(bool hidden) override;

    // Delivers the touches of `event` by their phases.
    virtual void sendEvent(UIEvent& event);

    bool isWindow() const override { return true; }
    UIWindow* asWindow() override { return this; }
    void layoutSubviews() override;
    std::shared_ptr<UIResponder> nextResponder() const override;

private:
    std::shared_ptr<UIViewController> m_rootViewController;
    bool m_visible = false;
};

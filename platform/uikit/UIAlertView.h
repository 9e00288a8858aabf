#pragma once

#include "UIAlertViewDelegate.h"
#include "UIView.h"

#include <memory>
#include <string>
#include <vector>

class UIAlertBoxView;
class UIButton;

// The older alert: a title, a message and buttons numbered from 0 (the cancel button first when
// there is one, then the others in order), shown over the key window by show(). A tapped
// button tells the delegate clickedButtonAtIndex, then the alert leaves the window. Buttons are
// side by side when there are two, the cancel one on the left; otherwise stacked, cancel last.
class UIAlertView : public UIView {
public:
    static std::shared_ptr<UIAlertView> create(const std::string& title, const std::string& message,
                                               std::weak_ptr<UIAlertViewDelegate> delegate,
                                               const std::string& cancelButtonTitle,
                                               const std::vector<std::string>& otherButtonTitles = {});
    UIAlertView(const std::string& title, const std::string& message, std::weak_ptr<UIAlertViewDelegate> delegate,
                const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles);
    ~UIAlertView() override;

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    const std::string& message() const { return m_message; }
    void setMessage(const std::string& message);
    std::shared_ptr<UIAlertViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIAlertViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Returns the new button's index.
    long addButtonWithTitle(const std::string& title);
    long numberOfButtons() const { return static_cast<long>(m_buttonTitles.size()); }
    std::string buttonTitleAtIndex(long index) const;
    // -1 when there is no cancel button.
    long cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(long index);
    long firstOtherButtonIndex() const;

    // Shows the alert over everything in the key window (nothing without one).
    void show();
    bool isVisible() const { return superview() != nullptr && !m_dismissing; }
    // Leaves the window without telling clickedButtonAtIndex (didDismiss is told).
    void dismissWithClickedButtonIndex(long buttonIndex, bool animated);

    // The button with `index` (tests tap it); nullptr before show().
    std::shared_ptr<UIButton> buttonAtIndex(long index);

    void layoutSubviews() override;
    // Presses the cancel button, or the only one; an alert of several answers and no cancel stays.
    bool accessibilityPerformEscape() override;

private:
    void updateContent();
    void buttonTapped(long index);

    std::string m_title;
    std::string m_message;
    std::weak_ptr<UIAlertViewDelegate> m_delegate;
    std::vector<std::string> m_buttonTitles;
    long m_cancelIndex = -1;
    std::shared_ptr<UIAlertBoxView> m_box;
    bool m_dismissing = false; // fading out after a dismissal
};

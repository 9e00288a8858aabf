#pragma once

#include <functional>
#include <memory>
#include <string>

enum class UIAlertActionStyle { Default, Cancel, Destructive };

// One button of an alert controller: its title, style and the handler run after the alert
// has gone when the button is tapped.
class UIAlertAction : public std::enable_shared_from_this<UIAlertAction> {
public:
    using Handler = std::function<void(UIAlertAction* action)>;

    static std::shared_ptr<UIAlertAction> actionWithTitle(const std::string& title, UIAlertActionStyle style,
                                                          Handler handler = nullptr);
    UIAlertAction(std::string title, UIAlertActionStyle style, Handler handler);

    const std::string& title() const { return m_title; }
    UIAlertActionStyle style() const { return m_style; }
    const Handler& handler() const { return m_handler; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Told when the enabled state changes (the alert greys the button).
    void setEnabledObserver(std::function<void(UIAlertAction*)> observer) { m_enabledObserver = std::move(observer); }

private:
    std::string m_title;
    UIAlertActionStyle m_style;
    Handler m_handler;
    bool m_enabled = true;
    std::function<void(UIAlertAction*)> m_enabledObserver;
};

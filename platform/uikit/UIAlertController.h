#pragma once

#include "UIAlertAction.h"
#include "UIViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIAlertBoxView;
class UIButton;
class UITextField;

enum class UIAlertControllerStyle { ActionSheet, Alert };

// An alert or an action sheet, presented modally over the screen (which stays on screen), fading
// in and out. A tap on an action's button dismisses the alert at once (it no longer takes
// touches or keys and fades away) and then runs the action's handler;
// a tap beside an action sheet does what its cancel action does. Alerts may carry text fields.
class UIAlertController : public UIViewController {
public:
    static std::shared_ptr<UIAlertController> alertControllerWithTitle(const std::string& title,
                                                                       const std::string& message,
                                                                       UIAlertControllerStyle preferredStyle);
    UIAlertController(std::string title, std::string message, UIAlertControllerStyle preferredStyle);
    ~UIAlertController() override;

    const std::string& message() const { return m_message; }
    void setMessage(const std::string& message);
    UIAlertControllerStyle preferredStyle() const { return m_style; }

    void addAction(std::shared_ptr<UIAlertAction> action);
    const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return m_actions; }
    // Alerts only; the handler configures the new field (placeholder, secure entry) at once.
    void addTextFieldWithConfigurationHandler(const std::function<void(UITextField* textField)>& handler);
    const std::vector<std::shared_ptr<UITextField>>& textFields() const { return m_textFields; }

    // The button that shows `action` (tests tap it).
    std::shared_ptr<UIButton> buttonForAction(const UIAlertAction* action);

    void setTitle(const std::string& title) override;
    bool presentsOverPresenter() const override { return true; }
    void loadView() override;

private:
    void updateContent();
    void actionTapped(long index);

    std::string m_message;
    UIAlertControllerStyle m_style;
    std::vector<std::shared_ptr<UIAlertAction>> m_actions;
    std::vector<std::shared_ptr<UITextField>> m_textFields;
    std::shared_ptr<UIAlertBoxView> m_box;
    bool m_answered = false;
};

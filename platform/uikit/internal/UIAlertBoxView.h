#pragma once

#include "UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIButton;
class UILabel;
class UITextField;
class UITapGestureRecognizer;

// The picture of an alert, shared by the alert controller and the older alert view: a dimmed
// cover over the whole window and either a centred card (title, message, text fields, buttons
// side by side when there are two, else stacked) or an action sheet at the bottom (a card of
// buttons and a separate cancel card). Made of standard views, so the renderer shows it.
class UIAlertBoxView : public UIView {
public:
    enum class Style { Alert, ActionSheet };
    enum class ButtonKind { Default, Cancel, Destructive };
    struct Button {
        std::string title;
        ButtonKind kind = ButtonKind::Default;
        long answer = 0; // what a tap reports
        bool enabled = true;
    };

    UIAlertBoxView(CGRect frame, Style style);
    ~UIAlertBoxView() override;

    // Buttons in the order they are shown.
    void setContent(const std::string& title, const std::string& message, std::vector<Button> buttons,
                    std::vector<std::shared_ptr<UITextField>> textFields = {});
    void setButtonEnabled(long answer, bool enabled);

    // Run with the button's answer when it is tapped.
    void setButtonHandler(std::function<void(long answer)> handler) { m_buttonHandler = std::move(handler); }
    // Run when the dimmed area around an action sheet is tapped.
    void setBackgroundTapHandler(std::function<void()> handler) { m_backgroundTapHandler = std::move(handler); }

    // The button that reports `answer` (lays the box out first).
    std::shared_ptr<UIButton> buttonForAnswer(long answer);
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& messageLabel() const { return m_messageLabel; }
    // The card(s) the content sits on.
    const std::shared_ptr<UIView>& card() const { return m_card; }

    void layoutSubviews() override;

private:
    void rebuild();
    // Lays out the title and message `inner` wide from the top, with `margin` above and below
    // them; returns the height they take (0 with neither).
    double layoutText(double inner, double margin);
    void layoutAlert();
    void layoutSheet();
    std::shared_ptr<UIButton> makeButton(const Button& button, bool sheet);
    void backgroundTapped();

    Style m_style;
    std::string m_title;
    std::string m_message;
    std::vector<Button> m_buttons;
    std::vector<std::shared_ptr<UITextField>> m_textFields;
    bool m_dirty = true;
    std::function<void(long)> m_buttonHandler;
    std::function<void()> m_backgroundTapHandler;

    std::shared_ptr<UIView> m_card;
    std::shared_ptr<UIView> m_cancelCard;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_messageLabel;
    std::vector<std::shared_ptr<UIButton>> m_buttonViews;
    std::vector<std::shared_ptr<UIView>> m_separators;
    std::shared_ptr<UITapGestureRecognizer> m_backgroundTap;
};

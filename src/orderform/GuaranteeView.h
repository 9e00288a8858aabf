#pragma once

#include "NSNotificationCenter.h"
#include "UIControl.h"
#include "UIView.h"

#include <memory>
#include <optional>
#include <string>

class UIButton;
class UILabel;
class UITextField;

// A titled input row of the order form: the title, a one-line field, an optional calendar button,
// an optional bottom line and a small red hint under the title. With the calendar button the field
// takes no touches: its owner fills it from the booking calendar.
class GuaranteeView : public UIView {
public:
    static std::shared_ptr<GuaranteeView> create(CGRect frame, const std::string& title, const std::string& placeholder,
                                                 bool showLine, bool showDate);
    GuaranteeView(CGRect frame, const std::string& title, const std::string& placeholder, bool showLine, bool showDate);
    ~GuaranteeView() override;

    // Sets the field's text as it is (the character limit applies to typing only).
    void setContentFieldText(const std::string& text);
    // The field's text, or nothing when the field is empty.
    std::optional<std::string> contentText() const;
    // The calendar button sends `action` on touch-up inside; a row without the button ignores it.
    void addTarget(UIControl::Action action);
    bool isEdit() const;
    void hideButton();
    // The field stops taking touches (read-only orders).
    void cancleRespond();
    // Cuts the field's text to `characterLimit` UTF-16 units while the user edits it.
    void textFieldCharacterLimit();

    long characterLimit() const { return m_characterLimit; }
    void setCharacterLimit(long limit) { m_characterLimit = limit; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UITextField>& contentField() const { return m_contentField; }
    const std::shared_ptr<UILabel>& pormptLab() const { return m_pormptLab; }
    const std::shared_ptr<UIButton>& dateButton() const { return m_dateButton; }

private:
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_pormptLab;
    std::shared_ptr<UITextField> m_contentField;
    std::shared_ptr<UIButton> m_dateButton;
    long m_characterLimit = 0;
    NSNotificationCenter::ObserverToken m_textObserver = 0;
};

#pragma once

#include "NSAttributedString.h"
#include "UIControl.h"
#include "UITextFieldDelegate.h"
#include "UITextInputTraits.h"
#include "internal/TextEditingBuffer.h"

#include <memory>
#include <optional>
#include <string>

inline constexpr const char* UITextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

enum class UITextBorderStyle { None, Line, Bezel, RoundedRect };
enum class UITextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// A one-line text input. Text set in code changes silently; typed text (insertText,
// deleteBackward, the clear button, marked-text composition) asks the delegate where the phone
// does, then sends EditingChanged and posts "UITextFieldTextDidChangeNotification" with the field
// as object. A tap makes it the first responder, which raises the keyboard stand-in.
class UITextField : public UIControl {
public:
    static std::shared_ptr<UITextField> create(CGRect frame = CGRectZero);
    explicit UITextField(CGRect frame = CGRectZero);

    const std::string& text() const { return m_buffer.text(); }
    void setText(const std::string& text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& placeholder);
    const std::optional<NSAttributedString>& attributedPlaceholder() const { return m_attributedPlaceholder; }
    void setAttributedPlaceholder(std::optional<NSAttributedString> placeholder);

    UIFont font() const { return m_font; }
    void setFont(const UIFont& font);
    UIColor textColor() const { return m_textColor; }
    void setTextColor(const UIColor& color);
    NSTextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(NSTextAlignment alignment);
    UITextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(UITextBorderStyle style);

    const std::shared_ptr<UIView>& leftView() const { return m_leftView; }
    void setLeftView(std::shared_ptr<UIView> view);
    UITextFieldViewMode leftViewMode() const { return m_leftViewMode; }
    void setLeftViewMode(UITextFieldViewMode mode);
    const std::shared_ptr<UIView>& rightView() const { return m_rightView; }
    void setRightView(std::shared_ptr<UIView> view);
    UITextFieldViewMode rightViewMode() const { return m_rightViewMode; }
    void setRightViewMode(UITextFieldViewMode mode);
    UITextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(UITextFieldViewMode mode);
    bool clearsOnBeginEditing() const { return m_clearsOnBeginEditing; }
    void setClearsOnBeginEditing(bool clears) { m_clearsOnBeginEditing = clears; }

    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    UIKeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(UIKeyboardType type) { m_keyboardType = type; }
    UIReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(UIReturnKeyType type) { m_returnKeyType = type; }
    UITextAutocorrectionType autocorrectionType() const { return m_autocorrection; }
    void setAutocorrectionType(UITextAutocorrectionType type) { m_autocorrection = type; }
    UITextAutocapitalizationType autocapitalizationType() const { return m_autocapitalization; }
    void setAutocapitalizationType(UITextAutocapitalizationType type) { m_autocapitalization = type; }

    std::shared_ptr<UITextFieldDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UITextFieldDelegate> delegate) { m_delegate = std::move(delegate); }

    bool isEditing() const { return m_editing; }

    // Typing (the keyboard stand-in and the typing simulation call these). A "\n" is the return
    // key: textFieldShouldReturn, then EditingDidEndOnExit (which resigns when it has actions).
    void insertText(const std::string& text);
    void deleteBackward();
    // Composition (pinyin): the marked text shows in the field but is not committed; insertText
    // replaces it with the chosen characters, unmarkText commits it as it is.
    void setMarkedText(const std::string& markedText);
    void unmarkText();
    bool hasMarkedText() const { return m_buffer.hasMarkedText(); }
    // Empty (length 0) when nothing is being composed.
    NSRange markedTextRange() const { return m_buffer.markedRange(); }
    std::string markedText() const { return m_buffer.markedText(); }
    // The caret or selection, in UTF-16 units.
    NSRange selectedRange() const { return m_buffer.selectedRange(); }
    void setSelectedRange(NSRange range);
    // The caret while editing, in the field's bounds coordinates (CGRectZero when not editing);
    // a text longer than the field scrolls so that the caret stays inside it.
    CGRect caretRect() const;
    // Whether the blinking caret is drawn now (the run loop's clock).
    bool isCaretVisible() const;
    bool drawsOverTime() const override { return m_editing; }
    // How far the text is scrolled to the left to keep the caret in view.
    double textScrollOffset() const;
    // The return key and the clear button, as a person presses them.
    void returnKeyPressed();
    void clearButtonPressed();
    bool isClearButtonVisible() const;

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Geometry, as the phone's overridable hooks.
    virtual CGRect textRectForBounds(CGRect bounds) const;
    virtual CGRect editingRectForBounds(CGRect bounds) const { return textRectForBounds(bounds); }
    virtual CGRect placeholderRectForBounds(CGRect bounds) const { return textRectForBounds(bounds); }
    virtual CGRect clearButtonRectForBounds(CGRect bounds) const;
    virtual CGRect leftViewRectForBounds(CGRect bounds) const;
    virtual CGRect rightViewRectForBounds(CGRect bounds) const;
    // Placeholder and secure text are drawn through these (subclasses may restyle them).
    virtual void drawTextInRect(CGRect rect);
    virtual void drawPlaceholderInRect(CGRect rect);

    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect rect) override;

private:
    bool shouldChangeCharacters(NSRange range, const std::string& replacement);
    void textDidChangeByTyping();
    bool viewModeShows(UITextFieldViewMode mode) const;
    std::string displayedText() const;
    NSAttributedString shownText() const;
    // Lays the text out on one unbounded line and scrolls it to keep the caret in `rect`;
    // answers the x where the text starts and the caret's rectangle, both in bounds coordinates.
    struct TextPlacement {
        double textX = 0;
        CGRect caret;
    };
    TextPlacement placeText(CGRect rect) const;

    TextEditingBuffer m_buffer;
    std::string m_placeholder;
    std::optional<NSAttributedString> m_attributedPlaceholder;
    UIFont m_font = UIFont::systemFontOfSize(17);
    UIColor m_textColor = UIColor::blackColor();
    NSTextAlignment m_alignment = NSTextAlignment::Left;
    UITextBorderStyle m_borderStyle = UITextBorderStyle::None;
    std::shared_ptr<UIView> m_leftView;
    std::shared_ptr<UIView> m_rightView;
    UITextFieldViewMode m_leftViewMode = UITextFieldViewMode::Never;
    UITextFieldViewMode m_rightViewMode = UITextFieldViewMode::Never;
    UITextFieldViewMode m_clearButtonMode = UITextFieldViewMode::Never;
    bool m_clearsOnBeginEditing = false;
    bool m_secure = false;
    UIKeyboardType m_keyboardType = UIKeyboardType::Default;
    UIReturnKeyType m_returnKeyType = UIReturnKeyType::Default;
    UITextAutocorrectionType m_autocorrection = UITextAutocorrectionType::Default;
    UITextAutocapitalizationType m_autocapitalization = UITextAutocapitalizationType::Sentences;
    std::weak_ptr<UITextFieldDelegate> m_delegate;
    bool m_editing = false;
    mutable double m_scrollX = 0;
    double m_caretRestTime = 0;
};

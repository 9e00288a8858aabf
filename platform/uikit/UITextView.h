#pragma once

#include "NSAttributedString.h"
#include "UITextInputTraits.h"
#include "UITextViewDelegate.h"
#include "UIView.h"
#include "internal/TextEditingBuffer.h"

#include <memory>
#include <optional>
#include <string>

class TextLayout;

inline constexpr const char* UITextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
inline constexpr const char* UITextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

// A multi-line text, editable or read-only. Text set in code changes silently; typed text asks
// the delegate (shouldChangeTextInRange), then tells it (textViewDidChange) and posts
// "UITextViewTextDidChangeNotification". A tap on an editable text view starts editing.
class UITextView : public UIView {
public:
    static std::shared_ptr<UITextView> create(CGRect frame = CGRectZero);
    explicit UITextView(CGRect frame = CGRectZero);

    const std::string& text() const { return m_buffer.text(); }
    void setText(const std::string& text); // drops attributed text
    NSAttributedString attributedText() const;
    bool hasAttributedText() const { return m_buffer.attributedText().has_value(); }
    void setAttributedText(const NSAttributedString& text);

    UIFont font() const { return m_font; }
    void setFont(const UIFont& font);
    UIColor textColor() const { return m_textColor; }
    void setTextColor(const UIColor& color);
    NSTextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(NSTextAlignment alignment);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    UIEdgeInsets textContainerInset() const { return m_inset; }
    void setTextContainerInset(UIEdgeInsets inset);
    UIKeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(UIKeyboardType type) { m_keyboardType = type; }
    UIReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(UIReturnKeyType type) { m_returnKeyType = type; }

    std::shared_ptr<UITextViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UITextViewDelegate> delegate) { m_delegate = std::move(delegate); }
    bool isEditing() const { return m_editing; }

    // Typing, as for UITextField ("\n" inserts a line break).
    void insertText(const std::string& text);
    void deleteBackward();
    void setMarkedText(const std::string& markedText);
    void unmarkText();
    bool hasMarkedText() const { return m_buffer.hasMarkedText(); }
    NSRange markedTextRange() const { return m_buffer.markedRange(); }
    NSRange selectedRange() const { return m_buffer.selectedRange(); }
    void setSelectedRange(NSRange range);

    // The caret while editing, in the view's bounds coordinates (CGRectZero when not editing); a
    // text taller than the view scrolls so that the caret's line stays inside it.
    CGRect caretRect() const;
    bool isCaretVisible() const;
    bool drawsOverTime() const override { return m_editing; }
    // How far the text is scrolled up to keep the caret in view.
    double textScrollOffset() const;

    bool canBecomeFirstResponder() const override { return m_editable; }
    // A tap begins editing, as the text view's own gesture does on the phone.
    bool handlesOwnTap() const override { return m_editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect rect) override;

private:
    bool shouldChangeText(NSRange range, const std::string& replacement);
    void textDidChangeByTyping();
    NSAttributedString shownText() const;
    // The text's box inside the insets, and the text laid out in it.
    CGRect textBox() const;
    std::unique_ptr<TextLayout> layoutText() const;
    // Scrolls to keep the caret's line inside the box; answers the caret in layout coordinates.
    CGRect scrollToCaret(const TextLayout& layout) const;

    TextEditingBuffer m_buffer;
    UIFont m_font = UIFont::systemFontOfSize(12);
    UIColor m_textColor = UIColor::blackColor();
    NSTextAlignment m_alignment = NSTextAlignment::Left;
    bool m_editable = true;
    bool m_selectable = true;
    bool m_scrollEnabled = true;
    UIEdgeInsets m_inset{8, 0, 8, 0};
    UIKeyboardType m_keyboardType = UIKeyboardType::Default;
    UIReturnKeyType m_returnKeyType = UIReturnKeyType::Default;
    std::weak_ptr<UITextViewDelegate> m_delegate;
    bool m_editing = false;
    mutable double m_scrollY = 0;
    double m_caretRestTime = 0;
};

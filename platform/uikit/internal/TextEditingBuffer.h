#pragma once

#include "NSAttributedString.h"
#include "NSRange.h"

#include <functional>
#include <optional>
#include <string>

// The text a text input edits, with its caret or selection and its marked (composition) range,
// counted in UTF-16 units. Typed edits go through the owner's two hooks: `shouldChange` asks
// (the delegate) before typed text replaces a range, `didChange` tells the owner afterwards.
// A styled copy of the text, when one is set, is kept in step with every edit.
class TextEditingBuffer {
public:
    using ShouldChange = std::function<bool(NSRange range, const std::string& replacement)>;
    using DidChange = std::function<void()>;

    TextEditingBuffer(ShouldChange shouldChange, DidChange didChange);
    // The hooks point into the owner: a buffer is not copied to another.
    TextEditingBuffer(const TextEditingBuffer&) = delete;
    TextEditingBuffer& operator=(const TextEditingBuffer&) = delete;

    const std::string& text() const { return m_text; }
    // Both set the text silently: the caret goes to the end and any composition is dropped.
    void setText(const std::string& text); // drops the styled copy
    void setAttributedText(const NSAttributedString& text);
    const std::optional<NSAttributedString>& attributedText() const { return m_attributedText; }

    NSRange selectedRange() const { return m_selectedRange; }
    void setSelectedRange(NSRange range); // clamped to the text
    void moveCaretToEnd();
    bool hasMarkedText() const { return m_markedRange.length > 0; }
    NSRange markedRange() const { return m_markedRange; }
    std::string markedText() const;
    // Commits an open composition as it stands, silently (editing ends).
    void dropMarkedRange() { m_markedRange = {}; }

    // Typing. Text replaces the marked text, else the selection.
    void insertText(const std::string& text);
    // Shortens the marked text by one character, else removes the selection or the character
    // before the caret.
    void deleteBackward();
    void setMarkedText(const std::string& markedText);
    void unmarkText();
    // Replaces `range` (asking first when `ask`) and reports the change; false when refused.
    bool replace(NSRange range, const std::string& replacement, bool ask);

private:
    void replaceText(NSRange range, const std::string& replacement);

    ShouldChange m_shouldChange;
    DidChange m_didChange;
    std::string m_text;
    std::optional<NSAttributedString> m_attributedText;
    NSRange m_markedRange;
    NSRange m_selectedRange;
};

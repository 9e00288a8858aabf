/*
 * Every edit funnels into replaceText, which changes the plain text and any styled copy over the
 * same UTF-16 range. Typing and deleting reach it through replace, which can ask first;
 * composition updates go there directly, unasked. Each path then resets the caret and marked range
 * before calling the change hook, so the owner sees a finished state.
 */
#include "TextEditingBuffer.h"

#include "UTF16.h"

#include <algorithm>

TextEditingBuffer::TextEditingBuffer(ShouldChange shouldChange, DidChange didChange)
    : m_shouldChange(std::move(shouldChange)), m_didChange(std::move(didChange))
{
}

void TextEditingBuffer::setText(const std::string& text)
{
    m_text = text;
    m_attributedText.reset();
    m_markedRange = {};
    moveCaretToEnd();
}

void TextEditingBuffer::setAttributedText(const NSAttributedString& text)
{
    m_attributedText = text;
    m_text = text.string();
    m_markedRange = {};
    moveCaretToEnd();
}

void TextEditingBuffer::setSelectedRange(NSRange range)
{
    const size_t length = UTF16::length(m_text);
    // The location is clamped first so that the subtraction below cannot wrap: in a text of 5
    // units, {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}.
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    m_selectedRange = range;
}

void TextEditingBuffer::moveCaretToEnd()
{
    m_selectedRange = {UTF16::length(m_text), 0};
}

std::string TextEditingBuffer::markedText() const
{
    return UTF16::substring(m_text, m_markedRange.location, m_markedRange.length);
}

void TextEditingBuffer::replaceText(NSRange range, const std::string& replacement)
{
    if (m_attributedText)
        m_attributedText->replaceCharactersInRange(range, replacement);
    m_text = UTF16::replace(m_text, range.location, range.length, replacement);
}

bool TextEditingBuffer::replace(NSRange range, const std::string& replacement, bool ask)
{
    // A refusal returns before anything is touched, so text, selection and composition stay as
    // they were.
    if (ask && m_shouldChange && !m_shouldChange(range, replacement))
        return false;
    replaceText(range, replacement);
    m_selectedRange = {range.location + UTF16::length(replacement), 0};
    m_markedRange = {};
    if (m_didChange)
        m_didChange();
    return true;
}

void TextEditingBuffer::insertText(const std::string& text)
{
    // Empty text is ignored, so it does not delete the selection.
    if (!text.empty())
        replace(hasMarkedText() ? m_markedRange : m_selectedRange, text, true);
}

void TextEditingBuffer::deleteBackward()
{
    if (hasMarkedText()) {
        const std::string marked = markedText();
        const size_t units = UTF16::length(marked);
        // Removing the last marked character leaves a marked range of length zero, which ends the
        // composition.
        setMarkedText(UTF16::substring(marked, 0, units - UTF16::unitsOfCharacterBefore(marked, units)));
        return;
    }
    NSRange range = m_selectedRange;
    if (range.length == 0) {
        const size_t back = UTF16::unitsOfCharacterBefore(m_text, range.location);
        if (back == 0)
            return;
        // With the caret at 5 and a character of two units before it, this gives {3, 2}.
        range = {range.location - back, back};
    }
    replace(range, "", true);
}

void TextEditingBuffer::setMarkedText(const std::string& markedText)
{
    const NSRange range = hasMarkedText() ? m_markedRange : m_selectedRange;
    replaceText(range, markedText);
    const size_t length = UTF16::length(markedText);
    // Marking "ni" over a selection {2, 3} gives the marked range {2, 2} and the caret at 4.
    m_markedRange = {range.location, length};
    m_selectedRange = {range.location + length, 0};
    if (m_didChange)
        m_didChange();
}

void TextEditingBuffer::unmarkText()
{
    if (!hasMarkedText())
        return;
    // The text itself stays; only the mark goes, and the owner is still told.
    m_markedRange = {};
    if (m_didChange)
        m_didChange();
}

/*
 * Joins a text buffer to view drawing, first-responder handling and a delegate. Typing calls go
 * straight to the buffer, which calls back through shouldChangeText and textDidChangeByTyping.
 * Drawing and caret queries lay out the current text afresh, and scrollToCaret must update the
 * shared scroll offset before that offset is used. Editing starts and ends through the responder
 * methods, which set the editing state first and then tell the keyboard, the delegate and the
 * notification centre, in that order.
 */
#include "UITextView.h"

#include "CGContext.h"
#include "NSNotificationCenter.h"
#include "TextCaret.h"
#include "TextLayout.h"
#include "UIKeyboard.h"

#include <algorithm>
#include <cmath>

namespace {
// Space between the text container's edges and the text, as the phone's line fragment padding.
constexpr double kLinePadding = 5;
} // namespace

std::shared_ptr<UITextView> UITextView::create(CGRect frame)
{
    return std::make_shared<UITextView>(frame);
}

// Both callbacks capture the bare this pointer; the buffer is a member, so it is destroyed along
// with the view they call.
UITextView::UITextView(CGRect frame)
    : UIView(frame),
      m_buffer([this](NSRange range, const std::string& replacement) { return shouldChangeText(range, replacement); },
               [this] { textDidChangeByTyping(); })
{
    setBackgroundColor(UIColor::whiteColor());
}

void UITextView::setText(const std::string& text)
{
    m_buffer.setText(text);
    setNeedsDisplay();
}

NSAttributedString UITextView::attributedText() const
{
    if (const auto& attributed = m_buffer.attributedText())
        return *attributed;
    // Plain text is dressed in the view's font and colour here, so changing either needs no update
    // to the buffer.
    NSAttributes attributes;
    attributes.font = m_font;
    attributes.foregroundColor = m_textColor;
    return NSAttributedString(text(), attributes);
}

void UITextView::setAttributedText(const NSAttributedString& text)
{
    m_buffer.setAttributedText(text);
    setNeedsDisplay();
}

void UITextView::setFont(const UIFont& font)
{
    if (m_font == font)
        return;
    m_font = font;
    setNeedsDisplay();
}

void UITextView::setTextColor(const UIColor& color)
{
    if (m_textColor == color)
        return;
    m_textColor = color;
    setNeedsDisplay();
}

void UITextView::setTextAlignment(NSTextAlignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    setNeedsDisplay();
}

void UITextView::setEditable(bool editable)
{
    m_editable = editable;
    // Ends editing the ordinary way, so the delegate's textViewShouldEndEditing is consulted
    // unless the resign is forced.
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

void UITextView::setTextContainerInset(UIEdgeInsets inset)
{
    if (m_inset == inset)
        return;
    m_inset = inset;
    setNeedsDisplay();
}

void UITextView::setSelectedRange(NSRange range)
{
    m_buffer.setSelectedRange(range);
    // Restarts the time that isCaretVisible measures from. The delegate is told last, when the new
    // selection is already in place, and also for selections set in code.
    m_caretRestTime = TextCaret::restTimeNow();
    setNeedsDisplay();
    if (auto d = delegate())
        d->textViewDidChangeSelection(this);
}

bool UITextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // Holds the view through the delegate calls below, since a delegate may drop the last other
    // reference and this is still used afterwards. It is null for a view no shared_ptr owns.
    auto keepAlive = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textViewShouldBeginEditing(this))
        return false;
    {
        // The inner block limits the handover to the base class's switch of responder: it ends
        // before the keyboard hears of the new input, and also on the early return.
        UIKeyboard::Handover handover;
        if (!UIView::becomeFirstResponder())
            return false;
    }
    m_editing = true;
    m_caretRestTime = TextCaret::restTimeNow();
    setNeedsDisplay();
    UIKeyboard::inputDidBecomeFirstResponder();
    if (auto d = delegate())
        d->textViewDidBeginEditing(this);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidBeginEditingNotification, this);
    return true;
}

bool UITextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return UIView::resignFirstResponder();
    auto keepAlive = weak_from_this().lock();
    // A forced resign skips the question, so the delegate cannot hold on to the keyboard then.
    if (!isForcingResign()) {
        if (auto d = delegate(); d && !d->textViewShouldEndEditing(this))
            return false;
    }
    if (!UIView::resignFirstResponder())
        return false;
    // Done only after the base class has agreed, so a refused resign leaves an open composition
    // and the editing state untouched.
    m_buffer.dropMarkedRange();
    m_editing = false;
    setNeedsDisplay();
    UIKeyboard::inputDidResignFirstResponder();
    if (auto d = delegate())
        d->textViewDidEndEditing(this);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidEndEditingNotification, this);
    return true;
}

bool UITextView::shouldChangeText(NSRange range, const std::string& replacement)
{
    auto d = delegate();
    return !d || d->shouldChangeTextInRange(this, range, replacement);
}

void UITextView::textDidChangeByTyping()
{
    m_caretRestTime = TextCaret::restTimeNow();
    setNeedsDisplay();
    // The notification below still passes this after the delegate has run, so the view must
    // outlive that call.
    auto keepAlive = weak_from_this().lock();
    if (auto d = delegate())
        d->textViewDidChange(this);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidChangeNotification, this);
}

void UITextView::insertText(const std::string& text)
{
    m_buffer.insertText(text);
}

void UITextView::deleteBackward()
{
    m_buffer.deleteBackward();
}

void UITextView::setMarkedText(const std::string& markedText)
{
    m_buffer.setMarkedText(markedText);
}

void UITextView::unmarkText()
{
    m_buffer.unmarkText();
}

void UITextView::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    // While editable, the view keeps the touch to itself; a read-only one hands it to UIView's
    // handling.
    if (!m_editable)
        UIView::touchesBegan(touches, event);
}

void UITextView::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (!m_editable) {
        UIView::touchesEnded(touches, event);
        return;
    }
    auto touch = anyObject(touches);
    // Only a release inside the bounds starts editing, so a finger that slides off the view first
    // has no effect.
    if (touch && pointInside(touch->locationInView(this), event))
        becomeFirstResponder();
}

CGSize UITextView::sizeThatFits(CGSize size) const
{
    // A width of zero or less means the view's present width. With the default insets, 200 leaves
    // 190 for text after the padding of 5 on each side; a text 30 high then gives 200 by 46. The
    // width comes back without being narrowed to the text, and an empty text still gets one line's
    // height.
    const double width = size.width > 0 ? size.width : bounds().size.width;
    TextLayout::Options options;
    options.width = std::max(1.0, width - m_inset.left - m_inset.right - 2 * kLinePadding);
    options.numberOfLines = 0;
    options.font = m_font;
    options.color = m_textColor;
    options.alignment = m_alignment;
    const CGSize text = TextLayout::measure(attributedText(), options);
    const double height = std::max(text.height, m_font.lineHeight());
    return {width, std::ceil(height + m_inset.top + m_inset.bottom)};
}

NSAttributedString UITextView::shownText() const
{
    // The underline goes on a local copy, so the marking shows on screen without entering the
    // buffer's text.
    NSAttributedString text = attributedText();
    if (hasMarkedText()) {
        NSAttributes marked;
        marked.underlineStyle = NSUnderlineStyleSingle;
        text.addAttributes(marked, markedTextRange());
    }
    return text;
}

CGRect UITextView::textBox() const
{
    const CGRect box = UIEdgeInsetsInsetRect(bounds(), m_inset);
    // The width never falls below 1, so layout gets a positive width even when insets and padding
    // use up the view.
    return CGRectMake(box.origin.x + kLinePadding, box.origin.y, std::max(1.0, box.size.width - 2 * kLinePadding),
                      std::max(0.0, box.size.height));
}

std::unique_ptr<TextLayout> UITextView::layoutText() const
{
    TextLayout::Options options;
    options.width = textBox().size.width;
    options.numberOfLines = 0;
    options.font = m_font;
    options.color = m_textColor;
    options.alignment = m_alignment;
    return std::make_unique<TextLayout>(shownText(), options);
}

CGRect UITextView::scrollToCaret(const TextLayout& layout) const
{
    const CGRect box = textBox();
    CGRect caret = layout.caretRect(NSMaxRange(selectedRange()));
    caret.size.height = std::max(caret.size.height, m_font.lineHeight());
    if (m_editing) {
        // For a box 100 high and a caret from 112 to 126, an offset of 0 becomes 26. If the caret
        // then moves to 10, the second test sets the offset to 10. That test comes last so that a
        // caret taller than the box shows its top.
        if (CGRectGetMaxY(caret) - m_scrollY > box.size.height)
            m_scrollY = CGRectGetMaxY(caret) - box.size.height;
        if (caret.origin.y - m_scrollY < 0)
            m_scrollY = caret.origin.y;
    }
    // Runs even when not editing, so an offset left from a longer text shrinks once the text does.
    // A text that fits the box always gives 0.
    m_scrollY = std::clamp(m_scrollY, 0.0, std::max(0.0, layout.size().height - box.size.height));
    return caret;
}

CGRect UITextView::caretRect() const
{
    if (!m_editing)
        return CGRectZero;
    const auto layout = layoutText();
    const CGRect caret = scrollToCaret(*layout);
    const CGRect box = textBox();
    return CGRectOffset(caret, box.origin.x, box.origin.y - m_scrollY);
}

double UITextView::textScrollOffset() const
{
    // Called for its effect on m_scrollY, which may be stale after a change of text, selection or
    // size.
    scrollToCaret(*layoutText());
    return m_scrollY;
}

bool UITextView::isCaretVisible() const
{
    return m_editing && TextCaret::isOn(m_caretRestTime);
}

void UITextView::drawRect(CGRect rect)
{
    (void)rect;
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    const CGRect box = textBox();
    const auto layout = layoutText();
    // Must precede the drawing: it settles m_scrollY, which places both text and caret below.
    const CGRect caret = scrollToCaret(*layout);
    // The insets stay clear: the text scrolls under them.
    const CGRect visible = UIEdgeInsetsInsetRect(bounds(), m_inset);
    CGContextSaveGState(c);
    CGContextClipToRect(c, visible);
    layout->draw(c, {box.origin.x, box.origin.y - m_scrollY});
    if (isCaretVisible()) {
        CGContextSetFillColorWithColor(c, tintColor());
        CGContextFillRect(c, CGRectOffset(caret, box.origin.x, box.origin.y - m_scrollY));
    }
    CGContextRestoreGState(c);
}

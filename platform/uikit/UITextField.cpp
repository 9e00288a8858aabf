/*
 * Runs a one-line text input: its editing session, typed changes, side views, clear button, text
 * and caret. Typing goes to m_buffer, which is given callbacks that ask the delegate about a
 * change and announce it. Becoming or resigning first responder flips m_editing, which decides
 * which side views show, whether the text scrolls and whether a caret exists. Drawing and caret
 * queries both go through placeText, so the glyphs and the caret agree on the scroll offset.
 */
#include "UITextField.h"

#include "CGContext.h"
#include "NSNotificationCenter.h"
#include "TextCaret.h"
#include "TextLayout.h"
#include "UIKeyboard.h"
#include "UTF16.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kClearButtonSize = 19;

std::string bullets(size_t count)
{
    std::string s;
    for (size_t i = 0; i < count; ++i)
        s += "\u2022";
    return s;
}

} // namespace

std::shared_ptr<UITextField> UITextField::create(CGRect frame)
{
    return std::make_shared<UITextField>(frame);
}

// Both callbacks capture a raw this. m_buffer is a member and is destroyed with the field, so it
// does not outlive the object they point to.
UITextField::UITextField(CGRect frame)
    : UIControl(frame),
      m_buffer(
          [this](NSRange range, const std::string& replacement) { return shouldChangeCharacters(range, replacement); },
          [this] { textDidChangeByTyping(); })
{
    setOpaque(false);
    setContentVerticalAlignment(UIControlContentVerticalAlignment::Center);
}

void UITextField::setText(const std::string& text)
{
    // An equal string is ignored unless a composition is open; in that case the call must still
    // reach the buffer, because the matching text is not yet committed.
    if (m_buffer.text() == text && !hasMarkedText())
        return;
    m_buffer.setText(text);
    setNeedsDisplay();
}

void UITextField::setPlaceholder(const std::string& placeholder)
{
    m_placeholder = placeholder;
    // drawPlaceholderInRect prefers the attributed version, so an old one left here would hide the
    // new plain string.
    m_attributedPlaceholder.reset();
    setNeedsDisplay();
}

void UITextField::setAttributedPlaceholder(std::optional<NSAttributedString> placeholder)
{
    m_attributedPlaceholder = std::move(placeholder);
    // The plain copy is kept in step because drawRect checks m_placeholder to decide whether to
    // draw a placeholder, and sizeThatFits measures it.
    m_placeholder = m_attributedPlaceholder ? m_attributedPlaceholder->string() : std::string();
    setNeedsDisplay();
}

void UITextField::setFont(const UIFont& font)
{
    if (m_font == font)
        return;
    m_font = font;
    setNeedsDisplay();
}

void UITextField::setTextColor(const UIColor& color)
{
    if (m_textColor == color)
        return;
    m_textColor = color;
    setNeedsDisplay();
}

void UITextField::setTextAlignment(NSTextAlignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    setNeedsDisplay();
}

void UITextField::setBorderStyle(UITextBorderStyle style)
{
    if (m_borderStyle == style)
        return;
    m_borderStyle = style;
    setNeedsLayout();
    setNeedsDisplay();
}

void UITextField::setLeftView(std::shared_ptr<UIView> view)
{
    replaceSlotView(m_leftView, std::move(view), SlotPlacement::Front);
    setNeedsLayout();
}

void UITextField::setLeftViewMode(UITextFieldViewMode mode)
{
    if (m_leftViewMode == mode)
        return;
    m_leftViewMode = mode;
    setNeedsLayout();
}

void UITextField::setRightView(std::shared_ptr<UIView> view)
{
    replaceSlotView(m_rightView, std::move(view), SlotPlacement::Front);
    setNeedsLayout();
}

void UITextField::setRightViewMode(UITextFieldViewMode mode)
{
    if (m_rightViewMode == mode)
        return;
    m_rightViewMode = mode;
    setNeedsLayout();
}

void UITextField::setClearButtonMode(UITextFieldViewMode mode)
{
    if (m_clearButtonMode == mode)
        return;
    m_clearButtonMode = mode;
    setNeedsLayout();
    // The clear button is painted by drawRect and is not a subview, so a layout pass alone would
    // not show or remove it.
    setNeedsDisplay();
}

void UITextField::setSecureTextEntry(bool secure)
{
    if (m_secure == secure)
        return;
    m_secure = secure;
    setNeedsDisplay();
}

void UITextField::setSelectedRange(NSRange range)
{
    m_buffer.setSelectedRange(range);
    // Restarts the time from which isCaretVisible works out the blink.
    m_caretRestTime = TextCaret::restTimeNow();
    setNeedsDisplay();
}

// Editing

bool UITextField::canBecomeFirstResponder() const
{
    return isEnabled();
}

// Asks the delegate, then the base class, and changes state only once both agree. The field is
// fully in its editing state before the delegate, the control actions and the notification hear of
// it, in that order. A field that already is first responder answers true and sends nothing.
bool UITextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // Delegate and action code may release the last outside reference, so the field holds itself
    // until the method returns.
    auto keepAlive = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(this))
        return false;
    {
        // The inner block ends the handover right after the base class call, so it spans the
        // change of responder but not the callbacks further down.
        UIKeyboard::Handover handover;
        if (!UIResponder::becomeFirstResponder())
            return false;
    }
    m_editing = true;
    m_caretRestTime = TextCaret::restTimeNow();
    // Clears through setText, so neither textFieldShouldClear nor the change callbacks of this
    // file are involved. It comes before the caret is moved, so the caret ends up at the end of
    // whatever text remains.
    if (m_clearsOnBeginEditing && !text().empty())
        setText("");
    m_buffer.moveCaretToEnd();
    setNeedsLayout();
    setNeedsDisplay();
    UIKeyboard::inputDidBecomeFirstResponder();
    if (auto d = delegate())
        d->textFieldDidBeginEditing(this);
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidBeginEditingNotification, this);
    return true;
}

bool UITextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return UIControl::resignFirstResponder();
    auto keepAlive = weak_from_this().lock();
    // A forced resign skips the delegate's veto only; the end-of-editing callbacks below are still
    // sent.
    if (!isForcingResign()) {
        if (auto d = delegate(); d && !d->textFieldShouldEndEditing(this))
            return false;
    }
    if (!UIControl::resignFirstResponder())
        return false;
    m_buffer.dropMarkedRange(); // an open composition is committed as it stands
    m_editing = false;
    // An idle field shows a long text from its beginning, not from where the caret last was.
    m_scrollX = 0;
    setNeedsLayout();
    setNeedsDisplay();
    UIKeyboard::inputDidResignFirstResponder();
    if (auto d = delegate())
        d->textFieldDidEndEditing(this);
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidEndEditingNotification, this);
    return true;
}

bool UITextField::shouldChangeCharacters(NSRange range, const std::string& replacement)
{
    auto d = delegate();
    return !d || d->shouldChangeCharactersInRange(this, range, replacement);
}

// Runs as the buffer's change callback. The redraw is requested before any outside code is called,
// and the field is kept alive because a handler may release it.
void UITextField::textDidChangeByTyping()
{
    m_caretRestTime = TextCaret::restTimeNow();
    setNeedsDisplay();
    auto keepAlive = weak_from_this().lock();
    sendActionsForControlEvents(UIControlEventEditingChanged);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification, this);
}

void UITextField::insertText(const std::string& text)
{
    auto keepAlive = weak_from_this().lock();
    size_t start = 0;
    // "ab\ncd" inserts "ab", presses return, then inserts "cd". The <= lets start equal the size,
    // so "a\n" ends with one empty insertion, and an empty string still reaches the buffer once.
    while (start <= text.size()) {
        const size_t newline = text.find('\n', start);
        const std::string piece =
            text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
        m_buffer.insertText(piece);
        if (newline == std::string::npos)
            break;
        returnKeyPressed();
        start = newline + 1;
    }
}

void UITextField::deleteBackward()
{
    m_buffer.deleteBackward();
}

void UITextField::setMarkedText(const std::string& markedText)
{
    m_buffer.setMarkedText(markedText);
}

void UITextField::unmarkText()
{
    m_buffer.unmarkText();
}

void UITextField::returnKeyPressed()
{
    auto keepAlive = weak_from_this().lock();
    // An open composition is committed first, so the delegate sees the final text when asked about
    // the return key.
    if (hasMarkedText())
        unmarkText();
    auto d = delegate();
    if (d && !d->textFieldShouldReturn(this))
        return;
    // Read before the actions are sent, since a handler may add or remove actions; what counts is
    // whether there were some when the key was pressed.
    const bool resigns = hasActionsForControlEvents(UIControlEventEditingDidEndOnExit);
    sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
    if (resigns)
        resignFirstResponder();
}

// The answer for two of the modes depends on m_editing, which is why starting and ending editing
// both request a new layout.
bool UITextField::viewModeShows(UITextFieldViewMode mode) const
{
    switch (mode) {
    case UITextFieldViewMode::Never:
        return false;
    case UITextFieldViewMode::WhileEditing:
        return m_editing;
    case UITextFieldViewMode::UnlessEditing:
        return !m_editing;
    case UITextFieldViewMode::Always:
        return true;
    }
    return false;
}

bool UITextField::isClearButtonVisible() const
{
    // The clear button only shows over some text, and gives way to a right view.
    return !text().empty() && viewModeShows(m_clearButtonMode) && !(m_rightView && viewModeShows(m_rightViewMode));
}

void UITextField::clearButtonPressed()
{
    auto keepAlive = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textFieldShouldClear(this))
        return;
    if (!m_editing)
        becomeFirstResponder();
    // Checked after becomeFirstResponder, which may itself have emptied the text when
    // m_clearsOnBeginEditing is set. There is then nothing left to replace.
    if (text().empty())
        return;
    // The range covers the whole text in UTF-16 units. text().size() counts bytes and would be too
    // long for text beyond ASCII.
    m_buffer.replace({0, UTF16::length(text())}, "", false);
}

void UITextField::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    auto touch = anyObject(touches);
    // Read before the base class handles the touch, because the actions it may run can enable or
    // disable the field. The field is kept alive for the same reason.
    const bool enabled = isEnabled();
    auto keepAlive = weak_from_this().lock();
    UIControl::touchesEnded(touches, event);
    if (!enabled || !touch)
        return;
    const CGPoint p = touch->locationInView(this);
    if (!pointInside(p, event))
        return;
    // The touch area reaches 6 points past the drawn button on each side, so the 19-point disc
    // answers within a 31-point square. It is tested before the field takes focus, so a press
    // there clears the text and does not act as a plain tap.
    if (isClearButtonVisible() && CGRectContainsPoint(CGRectInset(clearButtonRectForBounds(bounds()), -6, -6), p)) {
        clearButtonPressed();
        return;
    }
    becomeFirstResponder();
}

// Geometry

CGRect UITextField::leftViewRectForBounds(CGRect b) const
{
    if (!m_leftView)
        return CGRectZero;
    const CGSize s = m_leftView->frame().size;
    // Keeps the view's own size and centers it vertically: a view 20 high in a field 40 high sits
    // at y = 10.
    return CGRectMake(b.origin.x, b.origin.y + (b.size.height - s.height) / 2, s.width, s.height);
}

CGRect UITextField::rightViewRectForBounds(CGRect b) const
{
    if (!m_rightView)
        return CGRectZero;
    const CGSize s = m_rightView->frame().size;
    return CGRectMake(CGRectGetMaxX(b) - s.width, b.origin.y + (b.size.height - s.height) / 2, s.width, s.height);
}

CGRect UITextField::clearButtonRectForBounds(CGRect b) const
{
    // Leaves 5 points to the right edge: in a field 200 wide and 30 high the button starts at x =
    // 176 and y = 5.5.
    return CGRectMake(CGRectGetMaxX(b) - kClearButtonSize - 5, b.origin.y + (b.size.height - kClearButtonSize) / 2,
                      kClearButtonSize, kClearButtonSize);
}

// Takes the border padding and the visible side items off the width and keeps the full height.
// With a rounded border, 200 points of width and the clear button showing, left is 7 and right is
// 176 - 4 = 172, which leaves 165 for the text.
CGRect UITextField::textRectForBounds(CGRect b) const
{
    double left = b.origin.x, right = CGRectGetMaxX(b);
    const double padding = m_borderStyle == UITextBorderStyle::RoundedRect ? 7
                           : m_borderStyle == UITextBorderStyle::None      ? 0
                                                                           : 2;
    left += padding;
    right -= padding;
    // A side view replaces the padding and is not added to it: a left view 30 wide puts the text
    // at 30, not at 37.
    if (m_leftView && viewModeShows(m_leftViewMode))
        left = std::max(left, CGRectGetMaxX(leftViewRectForBounds(b)));
    if (m_rightView && viewModeShows(m_rightViewMode))
        right = std::min(right, CGRectGetMinX(rightViewRectForBounds(b)));
    else if (isClearButtonVisible())
        right = std::min(right, CGRectGetMinX(clearButtonRectForBounds(b)) - 4);
    // Side views that meet or overlap give a width of zero, not a negative one.
    return CGRectMake(left, b.origin.y, std::max(0.0, right - left), b.size.height);
}

void UITextField::layoutSubviews()
{
    const CGRect b = bounds();
    if (m_leftView) {
        m_leftView->setFrame(leftViewRectForBounds(b));
        m_leftView->setHidden(!viewModeShows(m_leftViewMode));
    }
    if (m_rightView) {
        m_rightView->setFrame(rightViewRectForBounds(b));
        m_rightView->setHidden(!viewModeShows(m_rightViewMode));
    }
}

CGSize UITextField::sizeThatFits(CGSize size) const
{
    (void)size;
    // An empty field is measured by its placeholder. If that is empty too, a single space below
    // stands in for it.
    const std::string shown = text().empty() ? m_placeholder : displayedText();
    NSAttributes attributes;
    attributes.font = m_font;
    const CGSize text = NSStringDrawing::sizeWithAttributes(shown.empty() ? " " : shown, attributes);
    const CGRect b = bounds();
    // Lays out a trial field 1000 wide to learn how much width the padding and side items take. A
    // rounded border alone leaves 986, so 14 is added to the text: 50.3 becomes 64.3 and rounds up
    // to 65. As textRectForBounds is virtual, a subclass's insets are included.
    const CGRect inner = textRectForBounds(CGRectMake(0, 0, 1000, b.size.height));
    return {std::ceil(text.width + (1000 - inner.size.width)), std::ceil(std::max(text.height, m_font.lineHeight()))};
}

// Drawing

std::string UITextField::displayedText() const
{
    if (!m_secure)
        return text();
    // Secure entry shows a dot per character; marked text (composition) stays readable.
    const size_t characters = UTF16::length(text());
    // The count is in UTF-16 units and a bullet is one unit itself, so selectedRange points to the
    // same position in the bullets as in the real text.
    return bullets(characters);
}

NSAttributedString UITextField::shownText() const
{
    NSAttributedString shown(displayedText());
    if (hasMarkedText() && !m_secure) {
        NSAttributes marked;
        marked.underlineStyle = NSUnderlineStyleSingle;
        shown.addAttributes(marked, markedTextRange());
    }
    return shown;
}

// Also updates m_scrollX, which is mutable so that const callers such as caretRect can do this.
// The new offset starts from the old one, so the text stays still while the caret moves within the
// visible part.
UITextField::TextPlacement UITextField::placeText(CGRect rect) const
{
    TextLayout::Options options;
    options.numberOfLines = 1;
    options.font = m_font;
    options.color = m_textColor;
    // Unbounded: the whole line, however long, so that it can scroll under the caret.
    const TextLayout line(shownText(), options);
    const double width = line.size().width;
    const double room = rect.size.width;
    // For a selection, the caret stands at its end, so that is the edge kept in view.
    const CGRect caret = line.caretRect(NSMaxRange(selectedRange()));
    TextPlacement placement;
    // The caret's width counts as well: with a caret 2 wide, a text 99 wide no longer fits in 100
    // while editing. A field that is not being edited does not scroll.
    if (!m_editing || width + caret.size.width <= room) {
        m_scrollX = 0;
        // Alignment matters only when there is room to spare: a text 60 wide in 100 leaves 40, so
        // centered text moves by 20 and right-aligned text by 40.
        const double free = std::max(0.0, room - width);
        const double shift = m_alignment == NSTextAlignment::Center  ? free / 2
                             : m_alignment == NSTextAlignment::Right ? free
                                                                     : 0;
        placement.textX = rect.origin.x + shift;
    } else {
        // Scroll the least that keeps the caret inside, and never past the text's end.
        if (caret.origin.x - m_scrollX > room - caret.size.width)
            m_scrollX = caret.origin.x - room + caret.size.width;
        // With 100 points of room, a text 150 wide and a caret 2 wide, a caret at 150 gives an
        // offset of 150 - 100 + 2 = 52. Moving it back to 30 puts it left of the view, and the
        // offset drops to 30.
        if (caret.origin.x - m_scrollX < 0)
            m_scrollX = caret.origin.x;
        // Matters after deletions: if that text shrinks to 120, the offset can be at most 22, so
        // no gap opens at the right while text is hidden at the left.
        m_scrollX = std::clamp(m_scrollX, 0.0, std::max(0.0, width + caret.size.width - room));
        placement.textX = rect.origin.x - m_scrollX;
    }
    const double top = rect.origin.y + (rect.size.height - m_font.lineHeight()) / 2;
    // Right-aligned text ends exactly at the edge, so the caret is pulled back by its own width to
    // stay inside the rectangle.
    placement.caret = CGRectMake(std::min(placement.textX + caret.origin.x, CGRectGetMaxX(rect) - caret.size.width),
                                 top, caret.size.width, m_font.lineHeight());
    return placement;
}

CGRect UITextField::caretRect() const
{
    if (!m_editing)
        return CGRectZero;
    const CGRect b = bounds();
    // Uses the same rectangle as drawRect does while editing, so the reported caret matches the
    // drawn one.
    return placeText(editingRectForBounds(b)).caret;
}

double UITextField::textScrollOffset() const
{
    caretRect(); // brings the scrolling up to date with the caret
    return m_scrollX;
}

bool UITextField::isCaretVisible() const
{
    return m_editing && TextCaret::isOn(m_caretRestTime);
}

void UITextField::drawTextInRect(CGRect rect)
{
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    TextLayout::Options options;
    options.numberOfLines = 1;
    options.font = m_font;
    options.color = m_textColor;
    // Must be built from the same text, font and line limit as in placeText, or the glyphs would
    // not line up with the caret computed there.
    const TextLayout line(shownText(), options);
    const TextPlacement placement = placeText(rect);
    CGContextSaveGState(c);
    // A scrolled line is wider than the rectangle and would otherwise run over the side views and
    // the border. The saved state confines the clip to this text.
    CGContextClipToRect(c, rect);
    line.draw(c, {placement.textX, rect.origin.y + (rect.size.height - m_font.lineHeight()) / 2});
    CGContextRestoreGState(c);
}

void UITextField::drawPlaceholderInRect(CGRect rect)
{
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    TextLayout::Options options;
    // Unlike the text, the placeholder has a bounded width: it does not scroll, is cut off at its
    // tail, and leaves alignment to the layout.
    options.width = rect.size.width;
    options.numberOfLines = 1;
    options.lineBreakMode = NSLineBreakMode::ByTruncatingTail;
    options.alignment = m_alignment;
    options.font = m_font;
    options.color = UIColor::colorWithWhite(0.7);
    TextLayout layout(m_attributedPlaceholder ? *m_attributedPlaceholder : NSAttributedString(m_placeholder), options);
    layout.draw(c, {rect.origin.x, rect.origin.y + (rect.size.height - m_font.lineHeight()) / 2});
}

void UITextField::drawRect(CGRect rect)
{
    (void)rect;
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    const CGRect b = bounds();
    switch (m_borderStyle) {
    case UITextBorderStyle::None:
        break;
    case UITextBorderStyle::Line:
        CGContextSetStrokeColorWithColor(c, UIColor::blackColor());
        CGContextSetLineWidth(c, 1);
        // A stroke is centered on its path, so insetting by half the line width keeps the whole
        // 1-point line within the bounds.
        CGContextStrokeRect(c, CGRectInset(b, 0.5, 0.5));
        break;
    case UITextBorderStyle::Bezel:
        CGContextSetStrokeColorWithColor(c, UIColor::grayColor());
        CGContextSetLineWidth(c, 1);
        CGContextStrokeRect(c, CGRectInset(b, 0.5, 0.5));
        break;
    case UITextBorderStyle::RoundedRect: {
        const auto path = UIBezierPath::bezierPathWithRoundedRect(CGRectInset(b, 0.5, 0.5), 5);
        CGContextSetFillColorWithColor(c, UIColor::whiteColor());
        path.fill();
        CGContextSetStrokeColorWithColor(c, UIColor::colorWithWhite(0.8));
        path.stroke();
        break;
    }
    }
    // Chosen once and used for both the text and the caret below, so the two agree even if a
    // subclass gives editing a different rectangle.
    const CGRect textRect = m_editing ? editingRectForBounds(b) : textRectForBounds(b);
    if (text().empty()) {
        if (!m_placeholder.empty())
            drawPlaceholderInRect(placeholderRectForBounds(b));
    } else {
        drawTextInRect(textRect);
    }
    if (isClearButtonVisible()) {
        // A grey disc with a white cross.
        const CGRect r = clearButtonRectForBounds(b);
        CGContextSetFillColorWithColor(c, UIColor::colorWithWhite(0.7));
        UIBezierPath::bezierPathWithOvalInRect(r).fill();
        CGContextSetStrokeColorWithColor(c, UIColor::whiteColor());
        CGContextSetLineWidth(c, 1.5);
        // The inset of 6 leaves a 7-point square in the middle of the 19-point disc for the two
        // strokes of the cross.
        const CGRect x = CGRectInset(r, 6, 6);
        CGContextBeginPath(c);
        CGContextMoveToPoint(c, CGRectGetMinX(x), CGRectGetMinY(x));
        CGContextAddLineToPoint(c, CGRectGetMaxX(x), CGRectGetMaxY(x));
        CGContextMoveToPoint(c, CGRectGetMaxX(x), CGRectGetMinY(x));
        CGContextAddLineToPoint(c, CGRectGetMinX(x), CGRectGetMaxY(x));
        CGContextStrokePath(c);
    }
    // Drawn last, over the text, and also in an empty field, where the placeholder may show
    // beneath it.
    if (isCaretVisible()) {
        CGContextSetFillColorWithColor(c, tintColor());
        CGContextFillRect(c, placeText(textRect).caret);
    }
}

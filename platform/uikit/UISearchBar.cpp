/*
 * Combines a text field, its magnifier and an optional cancel button into one bar that answers to
 * a single delegate. Editing events reach it through FieldDelegate, text changes through a target
 * on the field, and the cancel tap through a target on the button; each goes on to the delegate
 * with the bar as sender. Text, placeholder and focus stay with the field, while the bar stores
 * its own look and whether the cancel button shows. Its setters mark layout or drawing as due, and
 * layoutSubviews and drawRect then work from that stored state.
 */
#include "UISearchBar.h"

#include "CGContext.h"
#include "ImageDrawing.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UITextField.h"
#include "WeakSelf.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBarHeight = 44;
constexpr double kFieldMargin = 8;

// The magnifier at the left of the field.
class MagnifierView : public UIView {
public:
    MagnifierView() : UIView(CGRectMake(0, 0, 26, 20))
    {
        setBackgroundColor(UIColor::clearColor());
        // With interaction off, a touch on the magnifier goes to the field beneath it and can
        // start editing.
        setUserInteractionEnabled(false);
    }
    void drawRect(CGRect rect) override
    {
        (void)rect;
        CGContextRef c = UIGraphicsGetCurrentContext();
        if (!c)
            return;
        CGContextSetStrokeColorWithColor(c, UIColor::rgb(142, 142, 147));
        CGContextSetLineWidth(c, 1.5);
        CGContextAddEllipseInRect(c, CGRectMake(8, 4, 9, 9));
        CGContextStrokePath(c);
        CGContextBeginPath(c);
        // The lens is centred at (12.5, 8.5) with radius 4.5. The handle starts about 4.24 points
        // from that centre, under the lens's 1.5-point stroke, so the two join without a gap.
        CGContextMoveToPoint(c, 15.5, 11.5);
        CGContextAddLineToPoint(c, 19, 15);
        CGContextStrokePath(c);
    }
};

} // namespace

// Passes the field's questions and news on as the search bar's.
class UISearchBar::FieldDelegate : public UITextFieldDelegate {
public:
    // The bar owns this object through m_fieldDelegate; a shared pointer back to the bar would
    // form a cycle and keep both alive.
    explicit FieldDelegate(UISearchBar* owner) : m_owner(owner) {}

    bool textFieldShouldBeginEditing(UITextField*) override
    {
        auto d = m_owner->delegate();
        // Without a delegate the answer is yes, so a bar nobody listens to can still be edited.
        // The other two questions below follow the same rule.
        return !d || d->searchBarShouldBeginEditing(m_owner);
    }
    void textFieldDidBeginEditing(UITextField*) override
    {
        if (auto d = m_owner->delegate())
            d->searchBarTextDidBeginEditing(m_owner);
    }
    bool textFieldShouldEndEditing(UITextField*) override
    {
        auto d = m_owner->delegate();
        return !d || d->searchBarShouldEndEditing(m_owner);
    }
    void textFieldDidEndEditing(UITextField*) override
    {
        if (auto d = m_owner->delegate())
            d->searchBarTextDidEndEditing(m_owner);
    }
    bool shouldChangeCharactersInRange(UITextField*, NSRange range, const std::string& replacement) override
    {
        auto d = m_owner->delegate();
        return !d || d->shouldChangeTextInRange(m_owner, range, replacement);
    }
    bool textFieldShouldReturn(UITextField*) override
    {
        if (auto d = m_owner->delegate())
            d->searchBarSearchButtonClicked(m_owner);
        return true;
    }

private:
    UISearchBar* m_owner;
};

// The bar must be held by a shared_ptr, as it is here, for weak_from_this in the text callback to
// yield an owner.
std::shared_ptr<UISearchBar> UISearchBar::create(CGRect frame)
{
    return std::make_shared<UISearchBar>(frame);
}

UISearchBar::UISearchBar(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());
    m_field = UITextField::create();
    m_field->setBorderStyle(UITextBorderStyle::RoundedRect);
    m_field->setBackgroundColor(UIColor::whiteColor());
    m_field->setFont(UIFont::systemFontOfSize(14));
    m_field->setReturnKeyType(UIReturnKeyType::Search);
    m_field->setClearButtonMode(UITextFieldViewMode::WhileEditing);
    m_field->setLeftView(std::make_shared<MagnifierView>());
    m_field->setLeftViewMode(UITextFieldViewMode::Always);
    m_field->layer()->setCornerRadius(5);
    m_fieldDelegate = std::make_shared<FieldDelegate>(this);
    m_field->setDelegate(m_fieldDelegate);
    // Typing and the clear button change the text: the delegate hears the new text.
    m_fieldToken = m_field->addTarget(
        [this](UIControl*) {
            // Holds the bar until the callback returns, since the delegate may release its last
            // other owner while handling the new text.
            auto keepAlive = weak_from_this().lock();
            if (auto d = delegate())
                d->textDidChange(this, m_field->text());
        },
        UIControlEventEditingChanged);
    addSubview(m_field);
}

UISearchBar::~UISearchBar()
{
    // The field and the button may outlive the bar in someone's hands; their actions reach the bar.
    m_field->removeTarget(m_fieldToken);
    // The button is made on first show, so a bar that never showed it has nothing to unregister.
    if (m_cancelButton)
        m_cancelButton->removeTarget(m_cancelToken);
}

const std::string& UISearchBar::text() const
{
    return m_field->text();
}

void UISearchBar::setText(const std::string& text)
{
    m_field->setText(text);
}

const std::string& UISearchBar::placeholder() const
{
    return m_field->placeholder();
}

void UISearchBar::setPlaceholder(const std::string& placeholder)
{
    m_field->setPlaceholder(placeholder);
}

void UISearchBar::setShowsCancelButton(bool shows, bool animated)
{
    (void)animated;
    if (shows == m_showsCancelButton)
        return;
    m_showsCancelButton = shows;
    if (shows) {
        // Made once and then reused: hiding takes the button out of the view tree but keeps it and
        // its target. The title colour is the tint at the moment of creation.
        if (!m_cancelButton) {
            m_cancelButton = UIButton::buttonWithType(UIButtonType::System);
            m_cancelButton->setTitle("取消", UIControlStateNormal);
            m_cancelButton->setTitleColor(tintColor(), UIControlStateNormal);
            m_cancelButton->titleLabel()->setFont(UIFont::systemFontOfSize(16));
            m_cancelToken = m_cancelButton->addTarget(weakAction(this, &UISearchBar::cancelButtonTapped),
                                                      UIControlEventTouchUpInside);
        }
        addSubview(m_cancelButton);
    } else if (m_cancelButton) {
        m_cancelButton->removeFromSuperview();
    }
    // The field's width depends on whether the button is there, so both cases need a new layout.
    setNeedsLayout();
}

std::shared_ptr<UIButton> UISearchBar::cancelButton() const
{
    // A hidden button is still held in m_cancelButton, hence the test of the flag and not of the
    // pointer.
    return m_showsCancelButton ? m_cancelButton : nullptr;
}

void UISearchBar::setSearchBarStyle(UISearchBarStyle style)
{
    if (m_style == style)
        return;
    m_style = style;
    setNeedsDisplay();
}

void UISearchBar::setBarTintColor(const UIColor& color)
{
    if (m_barTintColor == color)
        return;
    m_barTintColor = color;
    setNeedsDisplay();
}

void UISearchBar::setBackgroundImage(std::shared_ptr<UIImage> image)
{
    // Read before the move on the next line, which leaves `image` null.
    m_hasBackgroundImage = image != nullptr;
    m_backgroundImage = std::move(image);
    setNeedsDisplay();
}

bool UISearchBar::becomeFirstResponder()
{
    return m_field->becomeFirstResponder();
}

bool UISearchBar::resignFirstResponder()
{
    return m_field->resignFirstResponder();
}

void UISearchBar::layoutSubviews()
{
    // Without the button, a 320-point bar gives the field x 8 and width 304. With a button whose
    // fitted width is 33, the button is 41 wide at x 275, and the field shrinks to 267 so that it
    // ends where the button begins.
    const CGSize size = bounds().size;
    double right = size.width - kFieldMargin;
    if (m_showsCancelButton && m_cancelButton) {
        const double width = std::ceil(m_cancelButton->sizeThatFits(CGSizeZero).width) + 8;
        m_cancelButton->setFrame(CGRectMake(size.width - width - 4, 0, width, size.height));
        right = size.width - width - 4;
    }
    // The field is at most 28 high: a 44-point bar gives 28 at y 8, a 30-point bar gives 14. Bars
    // under 16 points give 0, never a negative height.
    const double fieldHeight = std::max(0.0, std::min(28.0, size.height - 2 * kFieldMargin));
    m_field->setFrame(CGRectMake(kFieldMargin, std::floor((size.height - fieldHeight) / 2),
                                 std::max(0.0, right - kFieldMargin), fieldHeight));
}

void UISearchBar::drawRect(CGRect rect)
{
    (void)rect;
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    // A picture takes precedence over the style, so it is drawn even on a Minimal bar. Without
    // one, Minimal paints nothing and the other styles fill with the bar tint.
    if (m_hasBackgroundImage) {
        if (m_backgroundImage)
            ImageDrawing::draw(c, *m_backgroundImage, bounds(), UIViewContentMode::ScaleToFill);
        return;
    }
    if (m_style == UISearchBarStyle::Minimal)
        return;
    CGContextSetFillColorWithColor(c, m_barTintColor);
    CGContextFillRect(c, bounds());
}

CGSize UISearchBar::sizeThatFits(CGSize size) const
{
    // A width of zero or less means no limit was given, so the current width is kept; the height
    // ignores the proposal.
    return {size.width > 0 ? size.width : bounds().size.width, kBarHeight};
}

void UISearchBar::cancelButtonTapped()
{
    // Only reports the tap: the text, the focus and the button stay as they are unless the
    // delegate changes them.
    if (auto d = delegate())
        d->searchBarCancelButtonClicked(this);
}

/*
 * Keeps a title, colour, picture and background per control state and shows the values of the
 * present state. A setter stores its value and calls updateContent, which looks the values up for
 * state(), fills the title label and image view, making each when first needed, and asks for
 * layout and drawing. layoutSubviews then places the two side by side from one content rectangle,
 * while drawRect paints the background picture itself, without a subview. The size, layout and
 * touch code measure what those subviews hold, so updateContent has to run before their answers
 * fit a new state.
 */
#include "UIButton.h"

#include "CGContext.h"
#include "ImageDrawing.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type)
{
    return std::make_shared<UIButton>(type, CGRectZero);
}

std::shared_ptr<UIButton> UIButton::create(CGRect frame)
{
    return std::make_shared<UIButton>(UIButtonType::Custom, frame);
}

UIButton::UIButton(UIButtonType type, CGRect frame) : UIControl(frame), m_type(type)
{
    // The button itself paints at most a background picture, so whatever lies behind it has to
    // show through.
    setOpaque(false);
}

UIButton::~UIButton() = default;

std::shared_ptr<UILabel> UIButton::titleLabel()
{
    // The member is set before updateContent runs. That method calls titleLabel() while the label
    // is missing, so the other order would recurse without end.
    if (!m_titleLabel) {
        m_titleLabel = std::make_shared<UILabel>(CGRectZero);
        m_titleLabel->setFont(UIFont::systemFontOfSize(15));
        m_titleLabel->setLineBreakMode(NSLineBreakMode::ByTruncatingMiddle);
        m_titleLabel->setHidden(true);
        addSubview(m_titleLabel);
        // Fills the new label with the present title and unhides it if there is one. A label asked
        // for before any title is set stays hidden.
        updateContent();
    }
    return m_titleLabel;
}

std::shared_ptr<UIImageView> UIButton::imageView()
{
    if (!m_imageView) {
        m_imageView = std::make_shared<UIImageView>(CGRectZero);
        m_imageView->setContentMode(UIViewContentMode::Center);
        m_imageView->setHidden(true);
        // Index 0 puts the picture beneath the title and any other subview.
        insertSubviewAtIndex(m_imageView, 0);
        updateContent();
    }
    return m_imageView;
}

namespace {
// Finds the value for a state: the exact key first, then Disabled, then Selected for a selected
// and highlighted state, then Normal. With values for Normal and Selected, selected plus
// highlighted gives the Selected one, but selected plus disabled falls through to Normal. The
// pointer leads into the map and is good only until that entry is erased; null means that not even
// Normal has a value.
template <typename Map> auto lookup(const Map& map, uint32_t state) -> const typename Map::mapped_type*
{
    if (auto it = map.find(state); it != map.end())
        return &it->second;
    // A combined state (selected and highlighted) without its own value tries its parts.
    if (state & UIControlStateDisabled) {
        if (auto it = map.find(UIControlStateDisabled); it != map.end())
            return &it->second;
    }
    if ((state & UIControlStateSelected) && (state & UIControlStateHighlighted)) {
        if (auto it = map.find(UIControlStateSelected); it != map.end())
            return &it->second;
    }
    if (auto it = map.find(UIControlStateNormal); it != map.end())
        return &it->second;
    return nullptr;
}
} // namespace

void UIButton::setTitle(const std::string& title, uint32_t state)
{
    m_titles[state] = title;
    // An empty title for another state removes the entry, so that the state falls back again
    // instead of showing a blank.
    if (title.empty() && state != UIControlStateNormal)
        m_titles.erase(state);
    updateContent();
}

std::string UIButton::titleForState(uint32_t state) const
{
    const std::string* title = lookup(m_titles, state);
    return title ? *title : std::string();
}

void UIButton::setTitleColor(const UIColor& color, uint32_t state)
{
    m_titleColors[state] = color;
    updateContent();
}

UIColor UIButton::titleColorForState(uint32_t state) const
{
    // A colour set for Normal also serves states without their own, so the defaults below count
    // only when lookup finds nothing: white for a custom button, otherwise grey while disabled and
    // the tint, faded to 0.2 while highlighted.
    if (const UIColor* color = lookup(m_titleColors, state))
        return *color;
    if (m_type == UIButtonType::Custom)
        return UIColor::whiteColor();
    if (state & UIControlStateDisabled)
        return UIColor::colorWithWhite(0.5, 0.5);
    const UIColor tint = tintColor();
    return (state & UIControlStateHighlighted) ? tint.colorWithAlphaComponent(0.2) : tint;
}

void UIButton::setImage(std::shared_ptr<UIImage> image, uint32_t state)
{
    // A null picture removes the state's entry, which lets lookup fall back for it.
    if (image)
        m_images[state] = std::move(image);
    else
        m_images.erase(state);
    updateContent();
}

std::shared_ptr<UIImage> UIButton::imageForState(uint32_t state) const
{
    const auto* image = lookup(m_images, state);
    return image ? *image : nullptr;
}

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, uint32_t state)
{
    if (image)
        m_backgroundImages[state] = std::move(image);
    else
        m_backgroundImages.erase(state);
    // The background is painted by drawRect and not held by a subview, so a redraw is enough here.
    setNeedsDisplay();
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(uint32_t state) const
{
    const auto* image = lookup(m_backgroundImages, state);
    return image ? *image : nullptr;
}

void UIButton::setAttributedTitle(std::optional<NSAttributedString> title, uint32_t state)
{
    // No value removes the entry, but an empty attributed string stays and hides the title for
    // that state, since updateContent prefers attributed titles. By the same rule an attributed
    // title for Normal outranks a plain title set for Highlighted.
    if (title)
        m_attributedTitles[state] = std::move(*title);
    else
        m_attributedTitles.erase(state);
    updateContent();
}

std::optional<NSAttributedString> UIButton::attributedTitleForState(uint32_t state) const
{
    const auto* title = lookup(m_attributedTitles, state);
    if (!title)
        return std::nullopt;
    return *title;
}

void UIButton::setContentEdgeInsets(UIEdgeInsets insets)
{
    if (m_contentEdgeInsets == insets)
        return;
    m_contentEdgeInsets = insets;
    setNeedsLayout();
}

void UIButton::setTitleEdgeInsets(UIEdgeInsets insets)
{
    if (m_titleEdgeInsets == insets)
        return;
    m_titleEdgeInsets = insets;
    setNeedsLayout();
}

void UIButton::setImageEdgeInsets(UIEdgeInsets insets)
{
    if (m_imageEdgeInsets == insets)
        return;
    m_imageEdgeInsets = insets;
    setNeedsLayout();
}

void UIButton::setEnabled(bool enabled)
{
    // The base call goes first because updateContent reads state(), which must already include the
    // change.
    UIControl::setEnabled(enabled);
    updateContent();
}

void UIButton::setSelected(bool selected)
{
    UIControl::setSelected(selected);
    updateContent();
}

void UIButton::setHighlighted(bool highlighted)
{
    UIControl::setHighlighted(highlighted);
    updateContent();
}

void UIButton::setTintColor(const UIColor& color)
{
    // Titles without a colour of their own take the tint on buttons that are not custom, so the
    // label is coloured again.
    UIView::setTintColor(color);
    updateContent();
}

// Shows the current state's title and picture in the two subviews.
void UIButton::updateContent()
{
    const uint32_t s = state();
    const auto attributed = attributedTitleForState(s);
    const std::string title = titleForState(s);
    const bool hasTitle = attributed ? !attributed->empty() : !title.empty();
    // titleLabel() runs updateContent once itself before it returns; the steps below then repeat
    // the same values.
    if (hasTitle && !m_titleLabel)
        titleLabel();
    if (m_titleLabel) {
        if (attributed)
            m_titleLabel->setAttributedText(*attributed);
        else
            m_titleLabel->setText(title);
        m_titleLabel->setTextColor(titleColorForState(s));
        m_titleLabel->setHidden(!hasTitle);
    }
    auto image = imageForState(s);
    if (image && !m_imageView)
        imageView();
    if (m_imageView) {
        m_imageView->setImage(image);
        // Hidden, not removed: the view is kept for the next state that has a picture.
        m_imageView->setHidden(!image);
        // A picture without its own highlighted form darkens while the button is pressed.
        const bool dim =
            (m_adjustsImageWhenHighlighted && (s & UIControlStateHighlighted) &&
             !m_images.contains(UIControlStateHighlighted)) ||
            (m_adjustsImageWhenDisabled && (s & UIControlStateDisabled) && !m_images.contains(UIControlStateDisabled));
        m_imageView->setAlpha(dim ? 0.6 : 1.0);
    }
    // New content can change both sizes, and drawRect picks the background by state, so layout and
    // drawing are both due.
    setNeedsLayout();
    setNeedsDisplay();
}

CGSize UIButton::titleSize() const
{
    // A hidden label counts as no title, which lets the picture be centred alone.
    if (!m_titleLabel || m_titleLabel->isHidden())
        return CGSizeZero;
    return m_titleLabel->sizeThatFits(CGSizeZero);
}

CGSize UIButton::imageSize() const
{
    // Measures the picture itself and not the view's frame, so one layout does not feed into the
    // next.
    if (!m_imageView || !m_imageView->image())
        return CGSizeZero;
    return m_imageView->image()->size();
}

CGRect UIButton::contentRectForBounds(CGRect bounds) const
{
    return UIEdgeInsetsInsetRect(bounds, m_contentEdgeInsets);
}

CGRect UIButton::imageRectForContentRect(CGRect contentRect) const
{
    // Places the picture as the left part of a pair with the title. In a content width of 100 with
    // a picture of 20 and a title of 50, centring gives x = (100 - 20 - 50) / 2 = 15, and
    // titleRectForContentRect puts the title at 35.
    const CGRect r = UIEdgeInsetsInsetRect(contentRect, m_imageEdgeInsets);
    CGSize image = imageSize();
    // Insets wider than the rectangle make its width negative; the inner max turns that into 0.
    image.width = std::min(image.width, std::max(0.0, r.size.width));
    image.height = std::min(image.height, std::max(0.0, r.size.height));
    CGSize title = titleSize();
    // Room is never below 0, so a title wider than it has a size above zero, which titleSize gives
    // only when a label exists. The use of m_titleLabel below rests on that.
    const double room = std::max(0.0, r.size.width - image.width);
    // A title of several lines wraps within the room it has.
    if (title.width > room && m_titleLabel->numberOfLines() != 1)
        title = m_titleLabel->sizeThatFits({std::max(1.0, room), 0});
    title.width = std::min(title.width, room);
    double x = r.origin.x, y = r.origin.y, w = image.width, h = image.height;
    switch (contentHorizontalAlignment()) {
    case UIControlContentHorizontalAlignment::Center:
        x = r.origin.x + (r.size.width - image.width - title.width) / 2;
        break;
    case UIControlContentHorizontalAlignment::Left:
        break;
    case UIControlContentHorizontalAlignment::Right:
        // Leaves the title's width free on the right: 100 - 50 - 20 = 30, with the title following
        // at 50.
        x = CGRectGetMaxX(r) - title.width - image.width;
        break;
    case UIControlContentHorizontalAlignment::Fill:
        // The picture stretches across only when there is no title; otherwise the title takes the
        // spare width.
        w = title.width > 0 ? image.width : r.size.width;
        break;
    }
    switch (contentVerticalAlignment()) {
    case UIControlContentVerticalAlignment::Center:
        y = r.origin.y + (r.size.height - image.height) / 2;
        break;
    case UIControlContentVerticalAlignment::Top:
        break;
    case UIControlContentVerticalAlignment::Bottom:
        y = CGRectGetMaxY(r) - image.height;
        break;
    case UIControlContentVerticalAlignment::Fill:
        h = r.size.height;
        break;
    }
    return CGRectMake(x, y, w, h);
}

CGRect UIButton::titleRectForContentRect(CGRect contentRect) const
{
    // Repeats the sums of imageRectForContentRect with the title's own insets. A left inset of 10
    // alone moves the centred title of that example by 5, as 10 + (90 - 20 - 50) / 2 + 20 = 40;
    // adding a right inset of -10 keeps the width at 100 and moves it the full 10, to 45.
    const CGRect r = UIEdgeInsetsInsetRect(contentRect, m_titleEdgeInsets);
    CGSize image = imageSize();
    // Measured without the image insets, so moving the picture by its insets leaves the title in
    // place.
    image.width = std::min(image.width, std::max(0.0, contentRect.size.width));
    CGSize title = titleSize();
    const double room = std::max(0.0, r.size.width - image.width);
    // A title of several lines wraps within the room it has.
    if (title.width > room && m_titleLabel->numberOfLines() != 1)
        title = m_titleLabel->sizeThatFits({std::max(1.0, room), 0});
    title.width = std::min(title.width, room);
    title.height = std::min(title.height, std::max(0.0, r.size.height));
    double x = r.origin.x + image.width, y = r.origin.y, w = title.width, h = title.height;
    switch (contentHorizontalAlignment()) {
    case UIControlContentHorizontalAlignment::Center:
        x = r.origin.x + (r.size.width - image.width - title.width) / 2 + image.width;
        break;
    case UIControlContentHorizontalAlignment::Left:
        break;
    case UIControlContentHorizontalAlignment::Right:
        x = CGRectGetMaxX(r) - title.width;
        break;
    case UIControlContentHorizontalAlignment::Fill:
        w = std::max(0.0, r.size.width - image.width);
        break;
    }
    switch (contentVerticalAlignment()) {
    case UIControlContentVerticalAlignment::Center:
        y = r.origin.y + (r.size.height - title.height) / 2;
        break;
    case UIControlContentVerticalAlignment::Top:
        break;
    case UIControlContentVerticalAlignment::Bottom:
        y = CGRectGetMaxY(r) - title.height;
        break;
    case UIControlContentVerticalAlignment::Fill:
        h = r.size.height;
        break;
    }
    return CGRectMake(x, y, w, h);
}

void UIButton::layoutSubviews()
{
    const CGRect content = contentRectForBounds(bounds());
    if (m_imageView)
        m_imageView->setFrame(imageRectForContentRect(content));
    if (m_titleLabel) {
        m_titleLabel->setFrame(titleRectForContentRect(content));
        // Matters when the frame is wider than the text, as with Fill. It is set on each layout,
        // so another alignment given to the label does not last.
        m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    }
}

CGSize UIButton::sizeThatFits(CGSize size) const
{
    (void)size;
    // The offered size is ignored and the title is measured unwrapped. Title and image insets do
    // not count, as they shift the parts without making the button larger.
    const CGSize image = imageSize();
    const CGSize title = titleSize();
    double w = image.width + title.width + m_contentEdgeInsets.left + m_contentEdgeInsets.right;
    double h = std::max(image.height, title.height) + m_contentEdgeInsets.top + m_contentEdgeInsets.bottom;
    // The background sets a minimum: content of 86 by 20 over a background of 100 by 30 gives 100
    // by 30.
    if (auto background = currentBackgroundImage()) {
        w = std::max(w, background->size().width);
        h = std::max(h, background->size().height);
    }
    if (w == 0 && h == 0)
        return m_type == UIButtonType::Custom ? CGSize{30, 34} : CGSize{30, 30};
    // Rounded up so that a fractional text width is not cut short.
    return {std::ceil(w), std::ceil(h)};
}

bool UIButton::pointInside(CGPoint point, UIEvent* event) const
{
    // Insets other than zero replace the plain bounds test: -10 on each side turns a 40 by 40
    // button into an area of 60 by 60 starting at (-10, -10). A disabled or hidden button leaves
    // the answer to the base class.
    const UIEdgeInsets& in = m_hitTestEdgeInsets;
    if (!isEnabled() || isHidden())
        return UIControl::pointInside(point, event);
    if (in == UIEdgeInsetsZero) {
        if (UIControl::pointInside(point, event))
            return true;
    } else {
        const CGRect b = bounds();
        const CGRect area = CGRectMake(b.origin.x + in.left, b.origin.y + in.top, b.size.width - in.left - in.right,
                                       b.size.height - in.top - in.bottom);
        if (CGRectContainsPoint(area, point))
            return true;
    }
    // What the button draws outside its bounds (an image or title moved by edge insets, a label
    // added beside it) answers too, unless the button clips it away.
    if (clipsToBounds())
        return false;
    // Subview frames and the point share this view's coordinates. Subviews inside the bounds count
    // too, so positive insets do not shut out a touch on the title or picture.
    for (const auto& sub : subviews()) {
        if (!sub->isHidden() && sub->alpha() >= 0.01 && CGRectContainsPoint(sub->frame(), point))
            return true;
    }
    return false;
}

void UIButton::drawRect(CGRect rect)
{
    (void)rect;
    CGContextRef c = UIGraphicsGetCurrentContext();
    auto background = currentBackgroundImage();
    if (!c || !background)
        return;
    const bool dim =
        m_adjustsImageWhenHighlighted && isHighlighted() && !m_backgroundImages.contains(UIControlStateHighlighted);
    // Stretched over the full bounds; the content insets do not apply to the background.
    ImageDrawing::draw(c, *background, bounds(), UIViewContentMode::ScaleToFill, dim ? 0.6 : 1.0);
}

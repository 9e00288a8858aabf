/*
 * Builds a table row from a content view, labels and an image made on first use, an accessory, a
 * separator, a selection background and a delete button. Setters mostly store state and ask for
 * layout, and layoutSubviews then derives the frames from that state, passing the inside of the
 * content view to layoutStandardContent. Selection and highlight meet in
 * updateSelectionBackground, which attaches or removes the background view at once. The table
 * passes in the separator's look and its default insets, and a cell's own inset overrides the
 * latter. The sizing at the end works out a height apart from layout, so spacing changed in one
 * has to be checked against the other.
 */
#include "UITableViewCell.h"

#include "CGContext.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"

#include <algorithm>
#include <cmath>

namespace {

// Serves both as the height of a new cell and as the least height sizeThatFits returns.
constexpr double kMinimumRowHeight = 44;
// Counted above and below the text when measuring only; layout centres the text or gives it the
// full height instead.
constexpr double kStandardVerticalPadding = 11;
constexpr double kAccessoryRightMargin = 15;
constexpr double kAccessoryGap = 10;
constexpr double kValue2TitleWidth = 67;

// The content view's own class, so that code can tell a row's content from other views.
class UITableViewCellContentView : public UIView {
public:
    using UIView::UIView;
};

// The standard accessory glyphs: chevron, check mark and the detail button's circled "i".
class AccessoryGlyphView : public UIView {
public:
    // The type is fixed for the life of the view; setAccessoryType builds a new one on a change.
    // With interaction off, a touch on the glyph goes to the cell behind it.
    explicit AccessoryGlyphView(UITableViewCellAccessoryType type) : m_type(type)
    {
        setBackgroundColor(UIColor::clearColor());
        setUserInteractionEnabled(false);
    }
    // Zero width for None is what tells layoutSubviews to reserve no accessory space. The combined
    // glyph's 45 is the 22 wide circle, a 15 gap and the 8 wide chevron.
    static CGSize glyphSize(UITableViewCellAccessoryType type)
    {
        switch (type) {
        case UITableViewCellAccessoryType::DisclosureIndicator:
            return {8, 13};
        case UITableViewCellAccessoryType::Checkmark:
            return {14, 11};
        case UITableViewCellAccessoryType::DetailButton:
            return {22, 22};
        case UITableViewCellAccessoryType::DetailDisclosureButton:
            return {45, 22};
        case UITableViewCellAccessoryType::None:
            break;
        }
        return {0, 0};
    }
    void drawRect(CGRect rect) override
    {
        (void)rect;
        CGContextRef c = UIGraphicsGetCurrentContext();
        if (!c)
            return;
        const CGSize size = bounds().size;
        // The saved state keeps the line width, caps and colours set below from leaking into later
        // drawing.
        CGContextSaveGState(c);
        CGContextSetLineWidth(c, 2);
        CGContextSetLineCap(c, CGLineCap::Round);
        CGContextSetLineJoin(c, CGLineJoin::Round);
        switch (m_type) {
        case UITableViewCellAccessoryType::DisclosureIndicator:
            drawChevron(c, 0, size);
            break;
        case UITableViewCellAccessoryType::Checkmark:
            CGContextSetStrokeColorWithColor(c, tintColor());
            CGContextBeginPath(c);
            // The outer points stay 1 inside the bounds, half the line width, so the stroke is not
            // cut off. At 14 by 11 the mark runs from (1, 6.05) through (5.32, 10) to (13, 1).
            CGContextMoveToPoint(c, 1, size.height * 0.55);
            CGContextAddLineToPoint(c, size.width * 0.38, size.height - 1);
            CGContextAddLineToPoint(c, size.width - 1, 1);
            CGContextStrokePath(c);
            break;
        case UITableViewCellAccessoryType::DetailButton:
            drawDetailCircle(c, CGRectMake(0, 0, 22, 22));
            break;
        case UITableViewCellAccessoryType::DetailDisclosureButton:
            drawDetailCircle(c, CGRectMake(0, 0, 22, 22));
            // At the standard width of 45 the chevron starts at 37.
            drawChevron(c, size.width - 8, CGSizeMake(8, 13));
            break;
        case UITableViewCellAccessoryType::None:
            break;
        }
        CGContextRestoreGState(c);
    }

private:
    void drawChevron(CGContextRef c, double x, CGSize glyph) const
    {
        // Centres the glyph in the view, which may be taller than it. A 13 high chevron in a 22
        // high view gets a top of 4.5, so its tip lies at 11, the middle.
        const double top = (bounds().size.height - glyph.height) / 2;
        CGContextSetStrokeColorWithColor(c, UIColor::rgb(199, 199, 204));
        CGContextBeginPath(c);
        CGContextMoveToPoint(c, x + 1, top + 1);
        CGContextAddLineToPoint(c, x + glyph.width - 1, top + glyph.height / 2);
        CGContextAddLineToPoint(c, x + 1, top + glyph.height - 1);
        CGContextStrokePath(c);
    }
    void drawDetailCircle(CGContextRef c, CGRect r) const
    {
        CGContextSetStrokeColorWithColor(c, tintColor());
        CGContextSetLineWidth(c, 1);
        CGContextAddEllipseInRect(c, CGRectInset(r, 1, 1));
        CGContextStrokePath(c);
        CGContextSetFillColorWithColor(c, tintColor());
        // Stem and dot of the "i" are placed for a circle 22 across: 10 + 2 + 10 centres them
        // sideways. Another circle size would need other offsets.
        CGContextFillRect(c, CGRectMake(r.origin.x + 10, r.origin.y + 9, 2, 8));
        CGContextFillRect(c, CGRectMake(r.origin.x + 10, r.origin.y + 5, 2, 2));
    }
    UITableViewCellAccessoryType m_type;
};

} // namespace

std::shared_ptr<UITableViewCell> UITableViewCell::create(UITableViewCellStyle style, const std::string& reuseIdentifier)
{
    return std::make_shared<UITableViewCell>(style, reuseIdentifier);
}

UITableViewCell::UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, kMinimumRowHeight)), m_style(style), m_reuseIdentifier(std::move(reuseIdentifier))
{
    setBackgroundColor(UIColor::whiteColor());
    // The content view is clear so that the plain and selected backgrounds behind it show through.
    m_contentView = std::make_shared<UITableViewCellContentView>(bounds());
    m_contentView->setBackgroundColor(UIColor::clearColor());
    addSubview(m_contentView);
    m_separatorView = UIView::create();
    m_separatorView->setBackgroundColor(UIColor::rgb(200, 199, 204));
    m_separatorView->setUserInteractionEnabled(false);
    // Stays hidden until the table calls tableWillShowSeparator, so a cell used outside a table
    // has no line.
    m_separatorView->setHidden(true);
    addSubview(m_separatorView);
}

UITableViewCell::~UITableViewCell() = default;

// Made on the first call, so merely asking for the label adds a subview. Code in this class that
// only wants to know whether there is one tests `m_textLabel` instead.
std::shared_ptr<UILabel> UITableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = UILabel::create();
        m_textLabel->setBackgroundColor(UIColor::clearColor());
        switch (m_style) {
        case UITableViewCellStyle::Value2:
            m_textLabel->setFont(UIFont::boldSystemFontOfSize(12));
            m_textLabel->setTextColor(UIColor::rgb(0, 122, 255));
            m_textLabel->setTextAlignment(NSTextAlignment::Right);
            break;
        default:
            m_textLabel->setFont(UIFont::systemFontOfSize(17));
            break;
        }
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

// Returns null for the Default style, so callers that do not know the style must check.
std::shared_ptr<UILabel> UITableViewCell::detailTextLabel()
{
    if (m_style == UITableViewCellStyle::Default)
        return nullptr;
    if (!m_detailTextLabel) {
        m_detailTextLabel = UILabel::create();
        m_detailTextLabel->setBackgroundColor(UIColor::clearColor());
        switch (m_style) {
        case UITableViewCellStyle::Value1:
            m_detailTextLabel->setFont(UIFont::systemFontOfSize(17));
            m_detailTextLabel->setTextColor(UIColor::rgb(142, 142, 147));
            m_detailTextLabel->setTextAlignment(NSTextAlignment::Right);
            break;
        case UITableViewCellStyle::Value2:
            m_detailTextLabel->setFont(UIFont::boldSystemFontOfSize(15));
            break;
        default:
            m_detailTextLabel->setFont(UIFont::systemFontOfSize(12));
            break;
        }
        m_contentView->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

// Returns null for Value2, which has no place for an image.
std::shared_ptr<UIImageView> UITableViewCell::imageView()
{
    if (m_style == UITableViewCellStyle::Value2)
        return nullptr;
    if (!m_imageView) {
        m_imageView = UIImageView::create();
        // Index 0 puts the image behind the labels, whichever of them was made first.
        m_contentView->insertSubviewAtIndex(m_imageView, 0);
        setNeedsLayout();
    }
    return m_imageView;
}

// The glyph is replaced rather than changed, because its drawing depends on the type given at
// construction.
void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type)
{
    if (type == m_accessoryType)
        return;
    m_accessoryType = type;
    if (m_standardAccessory) {
        m_standardAccessory->removeFromSuperview();
        m_standardAccessory.reset();
    }
    if (type != UITableViewCellAccessoryType::None) {
        m_standardAccessory = std::make_shared<AccessoryGlyphView>(type);
        addSubview(m_standardAccessory);
        // A custom accessory view takes precedence; the glyph is still made, so that it can appear
        // once the custom view is removed.
        if (m_accessoryView)
            m_standardAccessory->setHidden(true);
    }
    setNeedsLayout();
}

void UITableViewCell::setAccessoryView(std::shared_ptr<UIView> view)
{
    if (!replaceSlotView(m_accessoryView, std::move(view), SlotPlacement::Front))
        return;
    // Passing null brings the standard glyph back, if an accessory type is set.
    if (m_standardAccessory)
        m_standardAccessory->setHidden(m_accessoryView != nullptr);
    setNeedsLayout();
}

void UITableViewCell::setSelectionStyle(UITableViewCellSelectionStyle style)
{
    m_selectionStyle = style;
    // Applied at once, so choosing None on a selected cell removes the background without waiting
    // for a change of selection.
    updateSelectionBackground();
}

void UITableViewCell::setBackgroundView(std::shared_ptr<UIView> view)
{
    if (replaceSlotView(m_backgroundView, std::move(view), SlotPlacement::Back))
        setNeedsLayout();
}

// Creates the default grey view if none was set, but does not add it to the cell;
// updateSelectionBackground does that when it has to be seen.
std::shared_ptr<UIView> UITableViewCell::selectedBackgroundView()
{
    if (!m_selectedBackgroundView) {
        m_selectedBackgroundView = UIView::create(bounds());
        m_selectedBackgroundView->setBackgroundColor(UIColor::rgb(217, 217, 217));
    }
    return m_selectedBackgroundView;
}

void UITableViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view)
{
    // The new view starts detached, and the update attaches it only if the cell is selected or
    // highlighted at this moment.
    if (replaceSlotView(m_selectedBackgroundView, std::move(view), SlotPlacement::Detached))
        updateSelectionBackground();
}

void UITableViewCell::setSelected(bool selected, bool animated)
{
    (void)animated;
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateSelectionBackground();
}

void UITableViewCell::setHighlighted(bool highlighted, bool animated)
{
    (void)animated;
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    // Labels follow the highlight alone, not the selection. Either label may still be null, as
    // they are made on demand.
    for (const auto& label : {m_textLabel, m_detailTextLabel}) {
        if (label && m_selectionStyle != UITableViewCellSelectionStyle::None)
            label->setHighlighted(highlighted);
    }
    updateSelectionBackground();
}

// Selected and highlighted share one background, so ending a touch on a selected row leaves it in
// place. It is removed from the cell when not needed, not just hidden.
void UITableViewCell::updateSelectionBackground()
{
    const bool show = (m_selected || m_highlighted) && m_selectionStyle != UITableViewCellSelectionStyle::None;
    if (!show) {
        if (m_selectedBackgroundView && m_selectedBackgroundView->superview() == this)
            m_selectedBackgroundView->removeFromSuperview();
        return;
    }
    auto view = selectedBackgroundView();
    if (view->superview() != this) {
        // Above the plain background, below the content.
        const long index = m_backgroundView && m_backgroundView->superview() == this ? 1 : 0;
        insertSubviewAtIndex(view, index);
    }
    view->setFrame(bounds());
}

UIEdgeInsets UITableViewCell::separatorInset() const
{
    return m_separatorInset.value_or(m_tableSeparatorInset);
}

void UITableViewCell::setSeparatorInset(UIEdgeInsets insets)
{
    // An unset inset equals no value, so the first call is stored even if it matches the table's
    // inset, and from then on the cell stops following the table.
    if (m_separatorInset == insets)
        return;
    m_separatorInset = insets;
    setNeedsLayout();
}

void UITableViewCell::setLayoutMargins(UIEdgeInsets margins)
{
    if (margins == m_layoutMargins)
        return;
    m_layoutMargins = margins;
    setNeedsLayout();
}

std::shared_ptr<UIButton> UITableViewCell::deleteConfirmationButton() const
{
    // The button is kept after hiding for the next swipe, so its mere existence does not mean that
    // it is showing.
    return m_showingDeleteConfirmation ? m_deleteButton : nullptr;
}

// Clears only selection, highlight and the delete button. Texts, images and accessories stay from
// the previous row, so whoever reuses the cell must set or clear them.
void UITableViewCell::prepareForReuse()
{
    setSelected(false, false);
    setHighlighted(false, false);
    hideDeleteConfirmation();
}

void UITableViewCell::tableWillShowSeparator(bool visible, const UIColor& color, UIEdgeInsets tableInsets)
{
    // The table tells its cells at every layout (each scroll frame): a cell as it was is left as it
    // was, so that what it drew still stands.
    if (visible == m_separatorVisible && tableInsets == m_tableSeparatorInset &&
        color == m_separatorView->backgroundColor() && m_separatorView->isHidden() == !visible)
        return;
    m_separatorVisible = visible;
    m_tableSeparatorInset = tableInsets;
    m_separatorView->setBackgroundColor(color);
    m_separatorView->setHidden(!visible);
    setNeedsLayout();
}

void UITableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onDelete)
{
    if (!m_deleteButton) {
        m_deleteButton = UIButton::buttonWithType(UIButtonType::Custom);
        m_deleteButton->setBackgroundColor(UIColor::rgb(255, 59, 48));
        m_deleteButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        m_deleteButton->titleLabel()->setFont(UIFont::systemFontOfSize(17));
    }
    // The button is reused, so earlier handlers are removed first; otherwise one tap would also
    // run the action of an earlier confirmation.
    m_deleteButton->removeTarget(nullptr, UIControlEventAllEvents);
    m_deleteButton->setTitle(title, UIControlStateNormal);
    m_deleteButton->addTarget(
        [onDelete = std::move(onDelete)](UIControl*) {
            if (onDelete)
                onDelete();
        },
        UIControlEventTouchUpInside);
    if (m_deleteButton->superview() != this)
        addSubview(m_deleteButton);
    m_showingDeleteConfirmation = true;
    setNeedsLayout();
    // Laying out now gives the button its frame and shifts the content before the call returns.
    layoutIfNeeded();
}

void UITableViewCell::hideDeleteConfirmation()
{
    // Returning early spares prepareForReuse a forced layout when no confirmation is up.
    if (!m_showingDeleteConfirmation)
        return;
    m_showingDeleteConfirmation = false;
    if (m_deleteButton)
        m_deleteButton->removeFromSuperview();
    setNeedsLayout();
    layoutIfNeeded();
}

CGSize UITableViewCell::accessorySize() const
{
    // A custom view keeps the size it was given, so it needs a frame with a width before layout;
    // with zero width no room is reserved and its frame is not set.
    if (m_accessoryView)
        return m_accessoryView->frame().size;
    return AccessoryGlyphView::glyphSize(m_accessoryType);
}

// The delete button comes first because its width gives `slide`, by which the content and
// accessory then move left. The backgrounds and the separator do not slide.
void UITableViewCell::layoutSubviews()
{
    const CGSize size = bounds().size;
    double slide = 0;
    if (m_showingDeleteConfirmation && m_deleteButton) {
        const double titleWidth = m_deleteButton->titleLabel()->sizeThatFits(CGSizeZero).width;
        // A title 50.2 wide gives 51 + 30 = 81, while one 40 wide would give 70 and is raised to
        // 74.
        const double width = std::max(74.0, std::ceil(titleWidth) + 30);
        slide = width;
        m_deleteButton->setFrame(CGRectMake(size.width - width, 0, width, size.height));
    }
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    if (m_selectedBackgroundView && m_selectedBackgroundView->superview() == this)
        m_selectedBackgroundView->setFrame(bounds());

    const CGSize accessory = accessorySize();
    double contentWidth = size.width;
    if (accessory.width > 0) {
        // For a chevron in a cell 320 wide the content gets 320 - 8 - 15 - 10 = 287 and the glyph
        // starts at 297, which leaves the gap of 10 between them.
        contentWidth = size.width - accessory.width - kAccessoryRightMargin - kAccessoryGap;
        const CGRect frame =
            CGRectMake(size.width - kAccessoryRightMargin - accessory.width - slide,
                       std::floor((size.height - accessory.height) / 2), accessory.width, accessory.height);
        if (m_accessoryView)
            m_accessoryView->setFrame(frame);
        else if (m_standardAccessory)
            m_standardAccessory->setFrame(frame);
    }
    // The content is moved, not narrowed, so its text does not wrap or shorten differently while
    // the button shows. The width is held at zero for cells narrower than their accessory needs.
    m_contentView->setFrame(CGRectMake(-slide, 0, std::max(0.0, contentWidth), size.height));
    layoutStandardContent(m_contentView->bounds());

    const UIEdgeInsets inset = separatorInset();
    const double line = 0.5;
    m_separatorView->setFrame(
        CGRectMake(inset.left, size.height - line, std::max(0.0, size.width - inset.left - inset.right), line));
    m_separatorView->setHidden(!m_separatorVisible);
    // Subviews added since the last layout may lie above the separator, so it is raised again each
    // time. The delete button follows, so that it covers the end of the line.
    bringSubviewToFront(m_separatorView.get());
    if (m_showingDeleteConfirmation && m_deleteButton)
        bringSubviewToFront(m_deleteButton.get());
}

// Works in the content view's own coordinates. `x` is the left edge still free and moves past the
// image, so the text starts further right only when there is an image to show.
void UITableViewCell::layoutStandardContent(CGRect content)
{
    const double height = content.size.height;
    const double right = content.size.width - m_layoutMargins.right;
    double x = m_layoutMargins.left;
    if (m_imageView) {
        const auto& image = m_imageView->image();
        if (image) {
            CGSize s = image->size();
            if (s.height > height && s.height > 0) {
                // Only images taller than the row are scaled, with their proportions kept: 100 by
                // 88 in a row 44 high becomes 50 by 44.
                s = {s.width * height / s.height, height};
            }
            m_imageView->setFrame(CGRectMake(x, std::floor((height - s.height) / 2), s.width, s.height));
            x += s.width + m_layoutMargins.left;
        } else {
            // An image view without an image takes no space and adds no margin.
            m_imageView->setFrame(CGRectZero);
        }
    }
    const bool hasDetail = m_detailTextLabel && !m_detailTextLabel->text().empty();
    switch (m_style) {
    case UITableViewCellStyle::Default:
        if (m_textLabel)
            m_textLabel->setFrame(CGRectMake(x, 0, std::max(0.0, right - x), height));
        break;
    case UITableViewCellStyle::Value1: {
        double detailWidth = 0;
        if (hasDetail) {
            const CGSize d = m_detailTextLabel->sizeThatFits(CGSizeZero);
            // The detail is served first, up to the whole free width, and the title gets what is
            // left. With `x` 15, `right` 272 and a detail of 60.3, the detail takes 61 at 211 and
            // the title 272 - 61 - 8 - 15 = 188.
            detailWidth = std::min(std::ceil(d.width), std::max(0.0, right - x));
            m_detailTextLabel->setFrame(CGRectMake(right - detailWidth, 0, detailWidth, height));
        } else if (m_detailTextLabel) {
            // The empty label shrinks to nothing, so a reused cell does not keep the frame of its
            // last detail.
            m_detailTextLabel->setFrame(CGRectMake(right, 0, 0, height));
        }
        if (m_textLabel) {
            const double gap = detailWidth > 0 ? 8 : 0;
            m_textLabel->setFrame(CGRectMake(x, 0, std::max(0.0, right - detailWidth - gap - x), height));
        }
        break;
    }
    case UITableViewCellStyle::Value2:
        if (m_textLabel)
            m_textLabel->setFrame(CGRectMake(x, 0, kValue2TitleWidth, height));
        if (m_detailTextLabel) {
            // The title column has a fixed width, so with equal margins and no images the details
            // of different rows line up: from `x` 15 they start at 88.
            const double dx = x + kValue2TitleWidth + 6;
            m_detailTextLabel->setFrame(CGRectMake(dx, 0, std::max(0.0, right - dx), height));
        }
        break;
    case UITableViewCellStyle::Subtitle: {
        const double width = std::max(0.0, right - x);
        const double textHeight = m_textLabel ? std::ceil(m_textLabel->sizeThatFits({width, 0}).height) : 0;
        const double detailHeight = hasDetail ? std::ceil(m_detailTextLabel->sizeThatFits({width, 0}).height) : 0;
        const double gap = textHeight > 0 && detailHeight > 0 ? 2 : 0;
        // Title and detail are centred as one block. Heights of 21 and 15 in a row of 44 give a
        // top of 3 and put the detail at 26. Text taller than the row gives a negative `y` and
        // overflows evenly at both ends.
        double y = std::floor((height - textHeight - gap - detailHeight) / 2);
        if (m_textLabel)
            m_textLabel->setFrame(CGRectMake(x, y, width, textHeight));
        y += textHeight + gap;
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame(CGRectMake(x, y, width, detailHeight));
        break;
    }
    }
}

CGSize UITableViewCell::sizeThatFits(CGSize size) const
{
    // A width of zero or less means none was proposed, and the cell's present width is used.
    const double width = size.width > 0 ? size.width : bounds().size.width;
    double height = kMinimumRowHeight;
    const double labelWidth = std::max(0.0, width - m_layoutMargins.left - m_layoutMargins.right);
    auto labelHeight = [&](const std::shared_ptr<UILabel>& label) {
        // A label that exists but is empty adds no height, so having asked for it once does not
        // make the row taller.
        if (!label || (label->text().empty() && !label->hasAttributedText()))
            return 0.0;
        return std::ceil(label->sizeThatFits({labelWidth, 0}).height);
    };
    const double text = labelHeight(m_textLabel), detail = labelHeight(m_detailTextLabel);
    if (m_style == UITableViewCellStyle::Subtitle)
        height = std::max(height, text + detail + 2 + 2 * kStandardVerticalPadding);
    else
        height = std::max(height, std::max(text, detail) + 2 * kStandardVerticalPadding);
    if (m_imageView && m_imageView->image())
        height = std::max(height, m_imageView->image()->size().height);
    // The application's own content: as deep as its lowest subview reaches.
    for (const auto& sub : m_contentView->subviews()) {
        // The standard views are left out because layout stretches some of them to the row's
        // height; counting those frames would keep a cell from ever measuring shorter than its
        // last row.
        if (sub == m_textLabel || sub == m_detailTextLabel || sub == m_imageView || sub->isHidden())
            continue;
        height = std::max(height, std::ceil(CGRectGetMaxY(sub->frame())));
    }
    return {width, height};
}

/*
 * Builds the views for the top navigation item and lays them out around a centred title. Setters
 * that change the look raise m_appearanceVersion and ask for layout. layoutSubviews then compares
 * contentSignature with the one last built from, makes the item views again only if they differ,
 * and updates the background and positions each time. Lookups such as backButton run pending
 * layout first, so they see the current views. A tap on the back button is passed to the bar's
 * back action, which has to do the popping.
 */
#include "UINavigationBar.h"

#include "CairoBridge.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIControl.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationItem.h"
#include "WeakSelf.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr double kSpacing = 8;
constexpr double kBackButtonX = 8;
constexpr double kTranslucentAlpha = 0.85;

double edgeMargin(double width)
{
    // A bar 375 points wide gets 16, one of 414 gets 20.
    return width >= 414 ? 20 : 16;
}

// The back chevron, 13 x 21 points, drawn once as a template so that it takes the tint.
std::shared_ptr<UIImage> backChevron()
{
    // The initializer runs once, on first use, and its result is kept, even a null one.
    static std::shared_ptr<UIImage> chevron = [] {
        const double scale = 2;
        // The bitmap is 26 x 42 pixels; the scale of 2 set below lets the path be given in points.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 13 * 2, 21 * 2);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, scale, scale);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 2.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, 10.5, 2);
        cairo_line_to(cr, 2.5, 10.5);
        cairo_line_to(cr, 10.5, 19);
        cairo_stroke(cr);
        cairo_destroy(cr);
        auto image = UIImageWithSurface(surface, scale);
        cairo_surface_destroy(surface);
        return image ? image->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate) : nullptr;
    }();
    return chevron;
}

uint64_t pointerKey(const void* p)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}

} // namespace

std::shared_ptr<UINavigationBar> UINavigationBar::create(CGRect frame)
{
    return std::make_shared<UINavigationBar>(frame);
}

UINavigationBar::UINavigationBar(CGRect frame) : UIView(frame), m_backdrop(*this)
{
    // The label is made once and kept through rebuilds, which only change its text, look and
    // visibility; the item views are replaced.
    m_titleLabel = UILabel::create();
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    m_titleLabel->setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
    addSubview(m_titleLabel);
}

UINavigationBar::~UINavigationBar() = default;

void UINavigationBar::setItems(Items items, bool animated)
{
    (void)animated;
    // Null entries go first, because the loop below and the layout use the items without checking
    // them.
    std::erase(items, nullptr);
    m_items = std::move(items);
    // Items get a weak reference to the bar, so they don't keep it alive. It is empty if no
    // shared_ptr owns the bar.
    std::weak_ptr<UIView> self = std::static_pointer_cast<UIView>(weak_from_this().lock());
    for (auto& item : m_items)
        item->setHost(self);
    setNeedsLayout();
    // Laid out at once, so the views for the new top item are in place when this returns.
    layoutIfNeeded();
}

std::shared_ptr<UINavigationItem> UINavigationBar::topItem() const
{
    // The stack runs from the bottom item to the top one, so the last is the one shown.
    return m_items.empty() ? nullptr : m_items.back();
}

std::shared_ptr<UINavigationItem> UINavigationBar::backItem() const
{
    // The item just beneath the top, index 1 of 3. A single item has nothing to go back to.
    return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2];
}

void UINavigationBar::setTranslucent(bool translucent)
{
    if (m_translucent == translucent)
        return;
    m_translucent = translucent;
    // The version is part of the signature; without this step the next layout would keep the views
    // built for the old look.
    ++m_appearanceVersion;
    setNeedsLayout();
    // Whether content extends beneath the bar depends on it.
    if (superview())
        superview()->setNeedsLayout();
}

void UINavigationBar::setBarStyle(UIBarStyle style)
{
    if (m_barStyle == style)
        return;
    m_barStyle = style;
    ++m_appearanceVersion;
    setNeedsLayout();
}

void UINavigationBar::setBarTintColor(std::optional<UIColor> color)
{
    if (m_barTintColor == color)
        return;
    m_barTintColor = std::move(color);
    ++m_appearanceVersion;
    setNeedsLayout();
}

void UINavigationBar::setTitleTextAttributes(const NSAttributes& attributes)
{
    if (m_titleTextAttributes == attributes)
        return;
    m_titleTextAttributes = attributes;
    ++m_appearanceVersion;
    setNeedsLayout();
}

void UINavigationBar::setBackgroundImage(std::shared_ptr<UIImage> image, UIBarMetrics metrics)
{
    (metrics == UIBarMetrics::Default ? m_backgroundImage : m_compactBackgroundImage) = std::move(image);
    // There is no equality check here, so setting the same image again also causes a rebuild.
    ++m_appearanceVersion;
    setNeedsLayout();
}

std::shared_ptr<UIImage> UINavigationBar::backgroundImageForBarMetrics(UIBarMetrics metrics) const
{
    return metrics == UIBarMetrics::Default ? m_backgroundImage : m_compactBackgroundImage;
}

void UINavigationBar::setShadowImage(std::shared_ptr<UIImage> image)
{
    if (m_shadowImage == image)
        return;
    m_shadowImage = std::move(image);
    ++m_appearanceVersion;
    setNeedsLayout();
}

void UINavigationBar::setTintColor(const UIColor& color)
{
    UIView::setTintColor(color);
    // Buttons take their colours when they are made: make them again.
    ++m_appearanceVersion;
    setNeedsLayout();
}

UIColor UINavigationBar::effectiveBarColor() const
{
    if (m_barTintColor)
        return *m_barTintColor;
    return m_barStyle == UIBarStyle::Black ? UIColor::rgb(20, 20, 20) : UIColor::rgb(247, 247, 247);
}

CGSize UINavigationBar::sizeThatFits(CGSize size) const
{
    // The height asked for is ignored; a missing width falls back to the current one.
    return {size.width > 0 ? size.width : frame().size.width, kHeight};
}

// Lists what the item views are built from, as numbers that can be compared: the look's version,
// the item count, whether a back action is set, then the identity and version of the top and back
// items and their buttons. A bar at version 3 with one plain item and no action gives 3, 1, 0, the
// item's address and version, and a final 0 for the absent back item. Anything new that
// rebuildItemViews reads must show up here, or a change to it will not be seen.
std::vector<uint64_t> UINavigationBar::contentSignature() const
{
    std::vector<uint64_t> signature{m_appearanceVersion, m_items.size(), m_backAction ? 1u : 0u};
    auto addItem = [&](const std::shared_ptr<UINavigationItem>& item) {
        signature.push_back(pointerKey(item.get()));
        if (!item)
            return;
        signature.push_back(item->version());
        for (const auto* list : {&item->leftBarButtonItems(), &item->rightBarButtonItems()}) {
            for (const auto& button : *list) {
                signature.push_back(pointerKey(button.get()));
                signature.push_back(button->version());
            }
        }
        if (const auto& back = item->backBarButtonItem()) {
            signature.push_back(pointerKey(back.get()));
            signature.push_back(back->version());
        }
    };
    addItem(topItem());
    // The item beneath counts too, since the back button takes its title from it.
    addItem(backItem());
    return signature;
}

std::string UINavigationBar::backButtonTitle() const
{
    auto back = backItem();
    if (!back)
        return {};
    // A back item set on the item beneath wins, even with an empty title, which leaves just the
    // chevron. Otherwise that item's own title is used, or the fixed word if it has none.
    if (const auto& item = back->backBarButtonItem())
        return item->title();
    return back->title().empty() ? "返回" : back->title();
}

// Makes the view for one bar button item: its custom view as it stands, a spacer, or a system
// button. The caller adds it to the bar, and layout places it by the size set here.
std::shared_ptr<UIView> UINavigationBar::makeItemView(const std::shared_ptr<UIBarButtonItem>& item)
{
    std::weak_ptr<UIView> self = std::static_pointer_cast<UIView>(weak_from_this().lock());
    item->setHost(self);
    if (const auto& custom = item->customView())
        return custom;
    if (item->systemItem() == UIBarButtonSystemItem::FlexibleSpace ||
        item->systemItem() == UIBarButtonSystemItem::FixedSpace) {
        // Only the width matters, as the spacer just moves the next item along. It takes no
        // touches.
        auto spacer = UIView::create(CGRectMake(0, 0, item->width(), 1));
        spacer->setUserInteractionEnabled(false);
        return spacer;
    }
    auto button = UIButton::buttonWithType(UIButtonType::System);
    const NSAttributes attributes = item->titleTextAttributesForState(UIControlStateNormal);
    // Buttons take their colours when made, before they are on the bar: give them its tint.
    button->setTintColor(item->tintColor() ? *item->tintColor() : tintColor());
    if (const auto& image = item->image()) {
        // An image with no explicit mode becomes a template and takes the tint; one with a mode
        // set keeps it.
        auto shown = image->renderingMode() == UIImageRenderingMode::Automatic
                         ? image->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate)
                         : image;
        button->setImage(shown, UIControlStateNormal);
    } else {
        button->setTitle(item->displayTitle(), UIControlStateNormal);
        const bool bold = item->style() == UIBarButtonItemStyle::Done;
        const double size = item->systemItem() == UIBarButtonSystemItem::Add ? 28 : 17;
        // A font in the item's title attributes wins over the style, so a Done item with its own
        // font isn't made bold.
        button->titleLabel()->setFont(
            attributes.font ? *attributes.font
                            : (bold ? UIFont::boldSystemFontOfSize(size) : UIFont::systemFontOfSize(size)));
        if (attributes.foregroundColor)
            button->setTitleColor(*attributes.foregroundColor, UIControlStateNormal);
    }
    button->setEnabled(item->isEnabled());
    // Held weakly, so the button doesn't keep the item alive and a tap after the item has gone
    // does nothing.
    std::weak_ptr<UIBarButtonItem> weakItem = item;
    button->addTarget(
        [weakItem](UIControl*) {
            if (auto target = weakItem.lock())
                target->performAction();
        },
        UIControlEventTouchUpInside);
    CGSize fit = button->sizeThatFits(CGSizeMake(200, kHeight));
    // Narrow content is widened to 22 points, so a 15-point glyph still has some width to tap; the
    // height is that of the full bar.
    fit.width = std::max(fit.width, 22.0);
    button->setFrame(CGRectMake(0, 0, fit.width, kHeight));
    return button;
}

// Takes down the views of the previous build and makes those of the top item. The old ones must go
// first, or they would stay on the bar beside the new ones with nothing left pointing to them.
void UINavigationBar::rebuildItemViews()
{
    for (auto& [item, view] : m_leftViews)
        if (view->superview() == this)
            view->removeFromSuperview();
    for (auto& [item, view] : m_rightViews)
        if (view->superview() == this)
            view->removeFromSuperview();
    m_leftViews.clear();
    m_rightViews.clear();
    if (m_titleView && m_titleView->superview() == this)
        m_titleView->removeFromSuperview();
    m_titleView = nullptr;
    if (m_backButton)
        m_backButton->removeFromSuperview();
    m_backButton = nullptr;

    auto top = topItem();
    const bool dark = m_barStyle == UIBarStyle::Black;
    m_titleLabel->setFont(m_titleTextAttributes.font ? *m_titleTextAttributes.font : UIFont::boldSystemFontOfSize(17));
    m_titleLabel->setTextColor(m_titleTextAttributes.foregroundColor
                                   ? *m_titleTextAttributes.foregroundColor
                                   : (dark ? UIColor::whiteColor() : UIColor::blackColor()));
    m_titleLabel->setText(top && !top->titleView() ? top->title() : "");
    m_titleLabel->setHidden(!top || top->titleView() != nullptr);
    // With no items the bar keeps its background and a hidden title; the lists and the back button
    // are already cleared.
    if (!top)
        return;
    if (top->titleView()) {
        m_titleView = top->titleView();
        addSubview(m_titleView);
    }
    // Left items take the place of the back button unless the top item says they go beside it.
    const bool showsBack = backItem() && !top->hidesBackButton() &&
                           (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton());
    if (showsBack) {
        m_backButton = UIButton::buttonWithType(UIButtonType::System);
        m_backButton->setTintColor(tintColor());
        m_backButton->setImage(backChevron(), UIControlStateNormal);
        m_backButton->setTitle(backButtonTitle(), UIControlStateNormal);
        m_backButton->titleLabel()->setFont(UIFont::systemFontOfSize(17));
        // Moves the title 6 points away from the chevron. The insets cancel out in width, so the
        // frame below is made 6 wider to hold the shifted title: a fit of 70 becomes 76.
        m_backButton->setTitleEdgeInsets(UIEdgeInsetsMake(0, 6, 0, -6));
        m_backButton->addTarget(weakAction(this, &UINavigationBar::backButtonTapped), UIControlEventTouchUpInside);
        CGSize fit = m_backButton->sizeThatFits(CGSizeMake(300, kHeight));
        m_backButton->setFrame(CGRectMake(0, 0, fit.width + 6, kHeight));
        addSubview(m_backButton);
    }
    for (const auto& item : top->leftBarButtonItems()) {
        auto view = makeItemView(item);
        addSubview(view);
        m_leftViews.emplace_back(item, view);
    }
    for (const auto& item : top->rightBarButtonItems()) {
        auto view = makeItemView(item);
        addSubview(view);
        m_rightViews.emplace_back(item, view);
    }
}

void UINavigationBar::updateBackground()
{
    // The background reaches up under the status bar above the bar.
    const double above = std::max(0.0, frame().origin.y);
    const CGSize size = bounds().size;
    m_backdrop.updateBackground(CGRectMake(0, -above, size.width, size.height + above), m_backgroundImage,
                                effectiveBarColor(), m_translucent, kTranslucentAlpha);
    m_backdrop.updateShadow(size.width, size.height, BarBackdrop::ShadowSide::Below, m_shadowImage);
}

// Rebuilds the views if their content changed, then places the left items, the right items and
// last the title, which needs the edges the other two leave.
void UINavigationBar::layoutSubviews()
{
    auto signature = contentSignature();
    if (signature != m_builtSignature) {
        rebuildItemViews();
        m_builtSignature = std::move(signature);
    }
    // Done on each pass, not just after a rebuild, because it depends on the frame, which the
    // signature leaves out.
    updateBackground();

    const double width = bounds().size.width;
    const double height = bounds().size.height;
    const double margin = edgeMargin(width);
    // Sets the view at x, centred vertically at its own size, and returns its right edge. Rounding
    // down keeps y whole: 31 points in 44 gives 6, not 6.5.
    auto centred = [&](const std::shared_ptr<UIView>& view, double x) {
        const CGSize s = view->frame().size;
        view->setFrame(CGRectMake(x, std::floor((height - s.height) / 2), s.width, s.height));
        return x + s.width;
    };

    double leftEdge = 0;
    double cursor = margin;
    if (m_backButton) {
        // The back button sits at its own inset instead of the margin. If it is 60 wide it ends at
        // 68, and the first left item starts at 76.
        leftEdge = centred(m_backButton, kBackButtonX);
        cursor = leftEdge + kSpacing;
    }
    for (auto& [item, view] : m_leftViews) {
        leftEdge = centred(view, cursor);
        cursor = leftEdge + kSpacing;
    }
    double rightEdge = width;
    cursor = width - margin;
    // Right items run inwards from the margin, so the first in the list is the outermost. On a
    // 375-point bar a first item 40 wide starts at 319 and the next ends at 311.
    for (auto& [item, view] : m_rightViews) {
        const double w = view->frame().size.width;
        centred(view, cursor - w);
        rightEdge = cursor - w;
        cursor = rightEdge - kSpacing;
    }

    // The title is centred on the bar, moved aside (and shortened) to keep clear of the items.
    const double lo = leftEdge > 0 ? leftEdge + kSpacing : 0;
    const double hi = rightEdge < width ? rightEdge - kSpacing : width;
    const double room = std::max(0.0, hi - lo);
    auto placeTitle = [&](const std::shared_ptr<UIView>& view, CGSize wanted) {
        const double w = std::min(wanted.width, room);
        // With a width of 375, lo 100 and hi 300, a 190-point title would be centred at 92 and is
        // moved to 100. The inner max keeps the upper bound from falling below lo when there is no
        // room, which std::clamp requires.
        double x = std::clamp(std::floor((width - w) / 2), lo, std::max(lo, hi - w));
        view->setFrame(CGRectMake(x, std::floor((height - wanted.height) / 2), w, wanted.height));
    };
    if (m_titleView) {
        placeTitle(m_titleView, m_titleView->frame().size);
    } else {
        const CGSize fit = m_titleLabel->sizeThatFits(CGSizeMake(width, height));
        // Measured at its natural width; placeTitle cuts that down to the room left, and the label
        // then ends in an ellipsis.
        placeTitle(m_titleLabel, CGSizeMake(std::ceil(fit.width), std::min(height, std::ceil(fit.height))));
    }
}

std::shared_ptr<UIButton> UINavigationBar::backButton()
{
    // Pending changes are built first. The button is replaced at each rebuild, so a pointer kept
    // from an earlier call may no longer be on the bar.
    layoutIfNeeded();
    return m_backButton;
}

// Finds the view made for a button item of the top navigation item, compared by address. Others
// give null, among them the item that names the back button.
std::shared_ptr<UIView> UINavigationBar::viewForItem(const UIBarButtonItem* item)
{
    layoutIfNeeded();
    for (const auto* list : {&m_leftViews, &m_rightViews}) {
        for (const auto& [candidate, view] : *list) {
            if (candidate.get() == item)
                return view;
        }
    }
    return nullptr;
}

void UINavigationBar::backButtonTapped()
{
    // With no action set a tap does nothing; the bar doesn't change its own items.
    if (m_backAction) {
        auto action = m_backAction; // the action may replace the bar's action as it pops
        action();
    }
}

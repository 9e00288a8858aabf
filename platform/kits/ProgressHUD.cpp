/*
 * Shows a centred rounded box with an activity indicator, a title and a detail text over a view,
 * and fades it in and out. Setters store a value and mark the layout or drawing as stale;
 * layoutSubviews() then measures the parts and records the box, which drawRect() paints. show()
 * and hide() drive visibility, with m_showing and m_hideGeneration telling a finished fade whether
 * it still counts, and done() ends a hide by removing the view if asked and running the
 * completion.
 */
#include "ProgressHUD.h"

#include "CGContext.h"
#include "NSTimer.h"
#include "UIActivityIndicatorView.h"
#include "UIBezierPath.h"
#include "UILabel.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPadding = 4; // between the indicator, the title and the detail text
}

// With no view the HUD gets an empty frame and no superview, but is still returned. It is set to
// leave its superview once hidden, so the caller need not keep it.
std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<UIView>& view, bool animated)
{
    auto hud = create(view);
    hud->setRemoveFromSuperViewOnHide(true);
    if (view)
        view->addSubview(hud);
    hud->show(animated);
    return hud;
}

// Returns false when the view has no HUD. Removal is switched on here even for a HUD that was
// created without it.
bool ProgressHUD::hideHUDForView(const std::shared_ptr<UIView>& view, bool animated)
{
    auto hud = HUDForView(view);
    if (!hud)
        return false;
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<UIView>& view)
{
    if (!view)
        return nullptr;
    const auto& subviews = view->subviews();
    // Searched from the end because later subviews lie in front, so the topmost HUD is found
    // first.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it))
            return hud;
    }
    return nullptr;
}

// Only sizes the HUD to the view; adding it as a subview is left to the caller.
std::shared_ptr<ProgressHUD> ProgressHUD::create(const std::shared_ptr<UIView>& view)
{
    return std::make_shared<ProgressHUD>(view ? view->bounds() : CGRectZero);
}

ProgressHUD::ProgressHUD(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Invisible until show() raises the alpha, so adding it to a view shows nothing yet.
    setAlpha(0);
    m_indicator = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::WhiteLarge);
    addSubview(m_indicator);
    m_label = UILabel::create();
    m_label->setTextAlignment(NSTextAlignment::Center);
    m_label->setFont(m_labelFont);
    m_label->setTextColor(m_labelColor);
    addSubview(m_label);
    m_detailsLabel = UILabel::create();
    m_detailsLabel->setTextAlignment(NSTextAlignment::Center);
    // Zero means as many lines as the text needs.
    m_detailsLabel->setNumberOfLines(0);
    m_detailsLabel->setFont(m_detailsFont);
    m_detailsLabel->setTextColor(m_detailsColor);
    addSubview(m_detailsLabel);
}

ProgressHUD::~ProgressHUD()
{
    if (m_hideTimer)
        m_hideTimer->invalidate();
}

void ProgressHUD::setMode(ProgressHUDMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    // The indicator takes part in the box size, so the parts must be placed again and the box
    // repainted.
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressHUD::setLabelText(const std::string& text)
{
    m_labelText = text;
    m_label->setText(text);
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressHUD::setDetailsLabelText(const std::string& text)
{
    m_detailsText = text;
    m_detailsLabel->setText(text);
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressHUD::setLabelFont(const UIFont& font)
{
    m_labelFont = font;
    m_label->setFont(font);
    setNeedsLayout();
}

void ProgressHUD::setLabelColor(const UIColor& color)
{
    m_labelColor = color;
    m_label->setTextColor(color);
}

void ProgressHUD::setDetailsLabelFont(const UIFont& font)
{
    m_detailsFont = font;
    m_detailsLabel->setFont(font);
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelColor(const UIColor& color)
{
    m_detailsColor = color;
    m_detailsLabel->setTextColor(color);
}

void ProgressHUD::setMargin(double margin)
{
    if (m_margin == margin)
        return;
    m_margin = margin;
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressHUD::setOpacity(double opacity)
{
    if (m_opacity == opacity)
        return;
    m_opacity = opacity;
    // Opacity affects just the box's fill, not its size, so a redraw is enough.
    setNeedsDisplay();
}

void ProgressHUD::setColor(const UIColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    setNeedsDisplay();
}

void ProgressHUD::setCornerRadius(double radius)
{
    if (m_cornerRadius == radius)
        return;
    m_cornerRadius = radius;
    setNeedsDisplay();
}

// Drops a waiting timer and raises the generation, which makes the end of a fade already under way
// ignore itself.
void ProgressHUD::cancelDelayedHide()
{
    ++m_hideGeneration;
    if (m_hideTimer) {
        m_hideTimer->invalidate();
        m_hideTimer.reset();
    }
}

// A pending delayed hide is cancelled first, or it would take away the HUD that was just asked
// for.
void ProgressHUD::show(bool animated)
{
    cancelDelayedHide();
    m_showing = true;
    if (superview())
        superview()->bringSubviewToFront(this);
    if (m_mode == ProgressHUDMode::Indeterminate)
        m_indicator->startAnimating();
    setNeedsLayout();
    if (animated)
        UIView::animateWithDuration(kAnimationDuration, [this] { setAlpha(1); });
    else
        setAlpha(1);
}

void ProgressHUD::hide(bool animated)
{
    cancelDelayedHide();
    if (!m_showing)
        return;
    m_showing = false;
    if (!animated) {
        setAlpha(0);
        done();
        return;
    }
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // If the HUD is shown and hidden again during a fade, the first fade's end finds it hidden but
    // holds an older number. Only the latest fade then calls done(), so the completion does not
    // run early.
    const uint64_t generation = m_hideGeneration;
    UIView::animateWithDuration(
        kAnimationDuration, [this] { setAlpha(0); },
        [weakSelf, generation](bool) {
            auto self = std::static_pointer_cast<ProgressHUD>(weakSelf.lock());
            // Shown again while fading out: it stays.
            if (self && !self->m_showing && self->m_hideGeneration == generation)
                self->done();
        });
}

// Each call replaces the earlier timer, and a show() before it fires cancels it. The timer holds a
// weak reference, so waiting does not keep the HUD alive.
void ProgressHUD::hide(bool animated, double delay)
{
    cancelDelayedHide();
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    m_hideTimer = NSTimer::scheduledTimerWithTimeInterval(delay, false, [weakSelf, animated](NSTimer&) {
        if (auto self = std::static_pointer_cast<ProgressHUD>(weakSelf.lock())) {
            self->m_hideTimer.reset();
            self->hide(animated);
        }
    });
}

// Runs the task on the given queue, or on the global one when the queue is null, and returns at
// once. The HUD is not kept alive by the task.
void ProgressHUD::showWhileExecuting(std::function<void()> task, bool animated, dispatch_queue_t queue,
                                     CompletionBlock completion)
{
    show(animated);
    if (!queue)
        queue = dispatch_get_global_queue();
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    dispatch_async(queue, [weakSelf, task = std::move(task), animated, completion = std::move(completion)] {
        if (task)
            task();
        // Views belong to the main thread, so the hide goes back there. The completion follows
        // even if the HUD is gone, and with animation it runs as the fade starts, unlike
        // m_completion, which waits for done().
        dispatch_async(dispatch_get_main_queue(), [weakSelf, animated, completion] {
            if (auto self = std::static_pointer_cast<ProgressHUD>(weakSelf.lock()))
                self->hide(animated);
            if (completion)
                completion();
        });
    });
}

void ProgressHUD::done()
{
    // Removal from the superview may release the last reference, and the members below are still
    // needed.
    auto keepAlive = weak_from_this().lock();
    m_indicator->stopAnimating();
    if (m_removeOnHide)
        removeFromSuperview();
    // Called through a copy, so the callback may replace m_completion while it runs.
    if (auto completion = m_completion)
        completion();
}

// The box is computed during layout, so a pending layout is carried out before it is read.
CGRect ProgressHUD::boxFrame()
{
    layoutIfNeeded();
    return m_box;
}

void ProgressHUD::layoutSubviews()
{
    const CGSize size = bounds().size;
    // Two margins go inside the box and two outside. With a width of 320 and a margin of 20, text
    // gets at most 240 and the box 280, leaving 20 on each side.
    const double maxWidth = std::max(0.0, size.width - 4 * m_margin);
    const bool activity = m_mode == ProgressHUDMode::Indeterminate;
    m_indicator->setHidden(!activity);
    CGSize indicator = activity ? m_indicator->sizeThatFits(CGSizeZero) : CGSizeZero;
    // An empty text is not measured, so it takes neither a line's height nor padding.
    CGSize title = m_labelText.empty() ? CGSizeZero : m_label->sizeThatFits({maxWidth, 0});
    // Rounded up, since a frame a fraction too narrow could cut off or wrap the text.
    title.width = std::min(std::ceil(title.width), maxWidth);
    title.height = std::ceil(title.height);
    CGSize details = m_detailsText.empty() ? CGSizeZero : m_detailsLabel->sizeThatFits({maxWidth, 0});
    details.width = std::min(std::ceil(details.width), maxWidth);
    details.height = std::ceil(details.height);

    double contentWidth = std::max({indicator.width, title.width, details.width});
    double contentHeight = indicator.height + title.height + details.height;
    // Padding goes between visible parts only: three parts get two gaps, 8 in all.
    const int parts = (indicator.height > 0) + (title.height > 0) + (details.height > 0);
    if (parts > 1)
        contentHeight += kPadding * (parts - 1);
    const double boxWidth = contentWidth + 2 * m_margin;
    const double boxHeight = contentHeight + 2 * m_margin;
    // In a 320 x 480 view with a margin of 20, a 37 x 37 indicator and an 80 x 20 title give
    // content of 80 x 61 and a box of 120 x 101 at (100, 190).
    m_box = CGRectMake(std::round((size.width - boxWidth) / 2), std::round((size.height - boxHeight) / 2), boxWidth,
                       boxHeight);

    double y = m_box.origin.y + m_margin;
    // Stacks the parts downwards. In the example above the indicator starts at 210 and the title
    // at 210 + 37 + 4 = 251. A part without height leaves y alone, so the next one takes its
    // place.
    auto place = [&](UIView& view, CGSize s) {
        view.setFrame(CGRectMake(std::round((size.width - s.width) / 2), y, s.width, s.height));
        if (s.height > 0)
            y += s.height + kPadding;
    };
    place(*m_indicator, indicator);
    place(*m_label, title);
    place(*m_detailsLabel, details);
}

void ProgressHUD::drawRect(CGRect rect)
{
    (void)rect;
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    // m_box may be stale if drawing comes before a pending layout.
    layoutIfNeeded();
    CGContextSaveGState(c);
    // The opacity replaces the colour's own alpha and applies to the box alone, so the texts stay
    // fully opaque over it.
    CGContextSetFillColorWithColor(c, m_color.colorWithAlphaComponent(m_opacity));
    CGContextAddPath(c, UIBezierPath::bezierPathWithRoundedRect(m_box, m_cornerRadius));
    CGContextFillPath(c);
    CGContextRestoreGState(c);
}

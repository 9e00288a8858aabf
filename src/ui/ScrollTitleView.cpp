/*
 * Lays out one button per title in equal slots and slides an underline below the selected one.
 * create() builds the strip in two steps, and the first title is selected before the caller gets
 * it. A tap runs through btnClicked, which selects the button, moves the underline and then tells
 * the delegate; setIndex takes the same path but stays silent. Tags are the index plus 1, and the
 * code that reads them back relies on that.
 */
#include "ui/ScrollTitleView.h"

#include "NSAttributedString.h"
#include "TextUtils.h"
#include "UIButton.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <cmath>

std::shared_ptr<ScrollTitleView> ScrollTitleView::create(CGRect frame, std::vector<std::string> titles)
{
    // configWithTitles hands `this` to weakAction, so it runs once a shared_ptr owns the strip and
    // not from the constructor.
    auto strip = std::make_shared<ScrollTitleView>(frame, std::move(titles));
    strip->configWithTitles();
    return strip;
}

ScrollTitleView::ScrollTitleView(CGRect frame, std::vector<std::string> titles)
    : UIView(frame), m_titles(std::move(titles))
{
}

double ScrollTitleView::slotWidth() const
{
    // Slots come from the screen width, not from the frame; the empty test avoids a division by
    // zero. Three titles on a 375-point screen give 125 each.
    return m_titles.empty() ? 0 : DesignSpace::screenWidth() / static_cast<double>(m_titles.size());
}

void ScrollTitleView::configWithTitles()
{
    // Rounded down to whole points: four titles on 375 points give 93.75, so the buttons are 93
    // wide and start at 0, 93, 186 and 279.
    const double slot = std::floor(slotWidth());
    const double height = std::floor(bounds().size.height);
    for (size_t i = 0; i < m_titles.size(); ++i) {
        auto button = UIButton::create(CGRectMake(slot * static_cast<double>(i), 0, slot, height));
        button->setTag(static_cast<long>(i) + 1);
        button->setTitle(m_titles[i], UIControlStateNormal);
        button->setTitleColor(UIColor::lightGrayColor(), UIControlStateNormal);
        button->setTitleColor(UIColor::darkGrayColor(), UIControlStateSelected);
        button->setBackgroundColor(UIColor::whiteColor());
        button->addTarget(weakAction(this, &ScrollTitleView::btnClicked), UIControlEventTouchUpInside);
        addSubview(button);
        m_buttons.push_back(button);
    }
    // Without titles there is no button 0, so this does nothing and no indicator is created.
    setIndex(0);
}

std::shared_ptr<UIButton> ScrollTitleView::buttonAtIndex(long index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_buttons.size())
        return nullptr;
    return m_buttons[static_cast<size_t>(index)];
}

long ScrollTitleView::selectedIndex() const
{
    // The reference is weak, so a button that is gone reads as no selection, -1.
    auto selected = m_selectedButton.lock();
    return selected ? selected->tag() - 1 : -1;
}

void ScrollTitleView::select(UIButton* button)
{
    // Deselecting comes first, so a second tap on the selected title still leaves it selected.
    if (auto previous = m_selectedButton.lock())
        previous->setSelected(false);
    if (!button)
        return;
    button->setSelected(true);
    m_selectedButton = std::static_pointer_cast<UIButton>(button->sharedView());
}

void ScrollTitleView::setIndex(long index)
{
    auto button = buttonAtIndex(index);
    if (!button)
        return;
    select(button.get());
    updateIndicatorViewPosition(index);
}

void ScrollTitleView::btnClicked(UIButton* sender)
{
    if (!sender)
        return;
    // The delegate may replace this strip during the call, as ScrollViewWithTitle::setTitles does;
    // this reference keeps it alive until the method returns.
    auto keepAlive = sharedView();
    select(sender);
    updateIndicatorViewPosition(sender->tag() - 1);
    if (auto delegate = m_delegate.lock())
        delegate->orderTypeView(this, sender->tag());
}

void ScrollTitleView::setTitleFont(const UIFont& font)
{
    for (const auto& button : m_buttons)
        button->titleLabel()->setFont(font);
}

void ScrollTitleView::setNormalTitleColor(const UIColor& normal, const UIColor& selected)
{
    for (const auto& button : m_buttons) {
        button->setTitleColor(normal, UIControlStateNormal);
        button->setTitleColor(selected, UIControlStateSelected);
    }
}

void ScrollTitleView::setBackgroundColor(const UIColor& color)
{
    UIView::setBackgroundColor(color);
    for (const auto& button : m_buttons)
        button->setBackgroundColor(color);
}

double ScrollTitleView::fittedIndicatorWidth() const
{
    // The title with the most characters (the first of equally long ones).
    const std::string* longest = nullptr;
    size_t most = 0;
    for (const auto& title : m_titles) {
        const size_t length = TextUtils::utf16Length(title);
        // Length counts UTF-16 units, not drawn width. The null test lets the first title in even
        // when it is empty.
        if (!longest || length > most) {
            longest = &title;
            most = length;
        }
    }
    if (!longest)
        return 0;
    NSAttributes attributes;
    attributes.font = UIFont::systemFontOfSize(kIndicatorFontSize);
    return NSStringDrawing::sizeWithAttributes(*longest, attributes).width;
}

CGRect ScrollTitleView::indicatorViewFrame(long index) const
{
    const double slot = slotWidth();
    const double y = bounds().size.height - kIndicatorHeight;
    const double n = static_cast<double>(index);
    if (!m_indicatorFitToTitleSize)
        return CGRectMake(n * slot, y, slot, kIndicatorHeight);
    const double width = fittedIndicatorWidth();
    // Centres the narrower indicator in its slot: with slots of 125 and a width of 45, index 1
    // gives x = 125 + 40 = 165.
    return CGRectMake(n * slot + (slot - width) / 2, y, width, kIndicatorHeight);
}

void ScrollTitleView::setIndicatorFitToTitleSize(bool fit)
{
    if (m_indicatorFitToTitleSize == fit)
        return;
    // Stored even when there is no indicator yet, because indicatorViewFrame reads it when one is
    // created.
    m_indicatorFitToTitleSize = fit;
    if (!m_indicatorView)
        return;
    // Resizes around the old centre, so no index is needed: centre 187.5 with a new width of 45
    // gives x = 165, as indicatorViewFrame(1) would.
    const CGPoint centre = m_indicatorView->center();
    const double width = fit ? fittedIndicatorWidth() : slotWidth();
    CGRect frame = m_indicatorView->frame();
    frame.size.width = width;
    frame.origin.x = centre.x - width / 2;
    m_indicatorView->setFrame(frame);
}

void ScrollTitleView::updateIndicatorViewPosition(long index)
{
    if (!m_indicatorView) {
        // Created at its target, so the first animation has no distance to cover.
        m_indicatorView = UIView::create(indicatorViewFrame(index));
        m_indicatorView->setBackgroundColor(Palette::themeBlue());
        addSubview(m_indicatorView);
    }
    const CGRect target = indicatorViewFrame(index);
    // The block holds the indicator and a copy of the frame instead of `this`, so it does not
    // depend on the strip's lifetime.
    auto indicator = m_indicatorView;
    UIView::animateWithDuration(0.3, [indicator, target] { indicator->setFrame(target); });
}

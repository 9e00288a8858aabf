/*
 * Shows a row of tabs in two stages. Setters for content and look store their value and request a
 * layout. layoutSubviews then compares a signature of the item pointers and the appearance version
 * with the one last built, recreates the slots if they differ, and refreshes each slot from its
 * item in either case. Selection is an index into m_items, with -1 for none. A tap goes from a
 * slot's control to the tap handler if one is set, which then has to make the selection itself;
 * otherwise the bar selects the item.
 */
#include "UITabBar.h"

#include "UIControl.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITabBarItem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kImageBottom = 30;
constexpr double kMaxImageSide = 30;
constexpr double kTitleTop = 33;
constexpr double kTitleHeight = 13;
constexpr double kBadgeHeight = 18;
constexpr double kTabBarTranslucentAlpha = 0.92;

// Turns an address into a number for comparison only; it is never turned back into a pointer.
uint64_t itemKey(const void* p)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}

} // namespace

// The views of one tab. The control is the root that sits in the bar; the picture, title and badge
// are inside it, so removing the control takes them all away.
struct UITabBar::Slot {
    std::shared_ptr<UIControl> control;
    std::shared_ptr<UIImageView> imageView;
    std::shared_ptr<UILabel> titleLabel;
    std::shared_ptr<UIView> badgeView;
    std::shared_ptr<UILabel> badgeLabel;
};

std::shared_ptr<UITabBar> UITabBar::create(CGRect frame)
{
    return std::make_shared<UITabBar>(frame);
}

UITabBar::UITabBar(CGRect frame) : UIView(frame), m_backdrop(*this) {}

// Defined here, where Slot is complete, because destroying the vector of unique_ptr<Slot> needs
// the full type.
UITabBar::~UITabBar() = default;

void UITabBar::setItems(Items items, bool animated)
{
    (void)animated;
    // Nulls go first: with no selection the search below looks for a null pointer, and a null
    // entry would then count as selected.
    std::erase(items, nullptr);
    // Read before the list is replaced, because the index only has meaning in the old list. The
    // selection follows the item: if the second of three items becomes the first, the index goes
    // from 1 to 0, and if it is gone the index becomes -1.
    auto selected = selectedItem();
    m_items = std::move(items);
    auto it = std::find(m_items.begin(), m_items.end(), selected);
    m_selectedIndex = it == m_items.end() ? -1 : static_cast<long>(it - m_items.begin());
    std::weak_ptr<UIView> self = std::static_pointer_cast<UIView>(weak_from_this().lock());
    for (auto& item : m_items)
        item->setHost(self);
    setNeedsLayout();
}

std::shared_ptr<UITabBarItem> UITabBar::selectedItem() const
{
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<long>(m_items.size()))
        return nullptr;
    return m_items[static_cast<size_t>(m_selectedIndex)];
}

// A null item, or one that is not in the bar, clears the selection. Selection is not part of the
// signature, so a change here refreshes the slots without recreating them.
void UITabBar::setSelectedItem(const std::shared_ptr<UITabBarItem>& item)
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    const long index = it == m_items.end() ? -1 : static_cast<long>(it - m_items.begin());
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    setNeedsLayout();
}

void UITabBar::setTranslucent(bool translucent)
{
    if (m_translucent == translucent)
        return;
    m_translucent = translucent;
    // Part of the signature, so the next layout recreates the slots.
    ++m_appearanceVersion;
    setNeedsLayout();
    // Whether the tabs' content reaches beneath the bar depends on it.
    if (superview())
        superview()->setNeedsLayout();
}

void UITabBar::setHidden(bool hidden)
{
    // Compared before the base call, which changes what isHidden returns.
    const bool changed = hidden != isHidden();
    UIView::setHidden(hidden);
    if (changed && superview())
        superview()->setNeedsLayout();
}

void UITabBar::setBarTintColor(std::optional<UIColor> color)
{
    if (m_barTintColor == color)
        return;
    m_barTintColor = std::move(color);
    ++m_appearanceVersion;
    setNeedsLayout();
}

void UITabBar::setUnselectedItemTintColor(std::optional<UIColor> color)
{
    if (m_unselectedTint == color)
        return;
    m_unselectedTint = std::move(color);
    ++m_appearanceVersion;
    setNeedsLayout();
}

void UITabBar::setBackgroundImage(std::shared_ptr<UIImage> image)
{
    if (m_backgroundImage == image)
        return;
    m_backgroundImage = std::move(image);
    ++m_appearanceVersion;
    setNeedsLayout();
}

void UITabBar::setShadowImage(std::shared_ptr<UIImage> image)
{
    if (m_shadowImage == image)
        return;
    m_shadowImage = std::move(image);
    ++m_appearanceVersion;
    setNeedsLayout();
}

// Unlike the other colour setters this has no check for an equal value, so each call leads to a
// rebuild.
void UITabBar::setTintColor(const UIColor& color)
{
    UIView::setTintColor(color);
    ++m_appearanceVersion;
    setNeedsLayout();
}

// Keeps the offered width, or the current one if none is offered; the offered height is ignored.
CGSize UITabBar::sizeThatFits(CGSize size) const
{
    return {size.width > 0 ? size.width : frame().size.width, kHeight};
}

// Holds the version, the item count and then the item addresses in order, so swapping two items
// counts as a change. A new title or badge on the same item does not, and needs no rebuild because
// updateSlot reads it at each layout.
std::vector<uint64_t> UITabBar::contentSignature() const
{
    std::vector<uint64_t> signature{m_appearanceVersion, m_items.size()};
    for (const auto& item : m_items)
        signature.push_back(itemKey(item.get()));
    return signature;
}

void UITabBar::rebuildSlots()
{
    for (auto& slot : m_slots)
        slot->control->removeFromSuperview();
    m_slots.clear();
    // The tap closures are stored in controls that the bar owns, so a strong pointer in them would
    // keep the bar alive for good.
    std::weak_ptr<UIView> weakSelf = std::static_pointer_cast<UIView>(weak_from_this().lock());
    for (size_t i = 0; i < m_items.size(); ++i) {
        auto slot = std::make_unique<Slot>();
        slot->control = UIControl::create();
        slot->imageView = UIImageView::create();
        // The picture takes no touches, so that they reach the control beneath it; the same goes
        // for the badge.
        slot->imageView->setUserInteractionEnabled(false);
        slot->control->addSubview(slot->imageView);
        slot->titleLabel = UILabel::create();
        slot->titleLabel->setTextAlignment(NSTextAlignment::Center);
        slot->control->addSubview(slot->titleLabel);
        slot->badgeView = UIView::create();
        slot->badgeView->setUserInteractionEnabled(false);
        slot->badgeView->setBackgroundColor(UIColor::rgb(255, 59, 48));
        slot->badgeView->layer()->setCornerRadius(kBadgeHeight / 2);
        slot->badgeView->setClipsToBounds(true);
        slot->badgeLabel = UILabel::create();
        slot->badgeLabel->setFont(UIFont::systemFontOfSize(13));
        slot->badgeLabel->setTextColor(UIColor::whiteColor());
        slot->badgeLabel->setTextAlignment(NSTextAlignment::Center);
        slot->badgeView->addSubview(slot->badgeLabel);
        // Added last so that the badge lies over the picture and the title.
        slot->control->addSubview(slot->badgeView);
        const long index = static_cast<long>(i);
        slot->control->addTarget(
            [weakSelf, index](UIControl*) {
                auto self = std::static_pointer_cast<UITabBar>(weakSelf.lock());
                // The items may have been replaced by a shorter list since this slot was built,
                // with the layout still pending.
                if (!self || index >= static_cast<long>(self->m_items.size()))
                    return;
                if (!self->m_items[static_cast<size_t>(index)]->isEnabled())
                    return;
                if (self->m_tapHandler) {
                    // The handler runs from a copy because it may set another handler on the bar
                    // while it is running, which would destroy the one being called.
                    auto handler = self->m_tapHandler;
                    handler(index);
                } else {
                    self->setSelectedItem(self->m_items[static_cast<size_t>(index)]);
                }
            },
            UIControlEventTouchUpInside);
        addSubview(slot->control);
        m_slots.push_back(std::move(slot));
    }
}

// Fills one slot from its item. The slot's control must already have its frame, since the parts
// are placed by its size.
void UITabBar::updateSlot(Slot& slot, size_t index)
{
    const auto& item = m_items[index];
    const bool selected = static_cast<long>(index) == m_selectedIndex;
    const UIColor selectedColor = tintColor();
    const UIColor normalColor = m_unselectedTint ? *m_unselectedTint : UIColor::rgb(146, 146, 146);
    const UIColor color = selected ? selectedColor : normalColor;
    const CGSize size = slot.control->bounds().size;

    // An item without a selected picture shows its ordinary one while selected, told apart by the
    // tint alone.
    std::shared_ptr<UIImage> image = selected && item->selectedImage() ? item->selectedImage() : item->image();
    if (image && image->renderingMode() != UIImageRenderingMode::AlwaysOriginal)
        image = image->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate);
    slot.imageView->setImage(image);
    slot.imageView->setTintColor(color);
    CGSize imageSize = image ? image->size() : CGSizeZero;
    // Scales down to fit 30 x 30 and never up, keeping the proportions; the tests for zero avoid a
    // division by it. A 60 x 40 picture gives min(1, 0.5, 0.75) = 0.5 and becomes 30 x 20.
    const double shrink = std::min({1.0, imageSize.width > 0 ? kMaxImageSide / imageSize.width : 1.0,
                                    imageSize.height > 0 ? kMaxImageSide / imageSize.height : 1.0});
    imageSize = {imageSize.width * shrink, imageSize.height * shrink};
    // Pictures stand on a common bottom line at 30, so one 20 high starts at 10. One 30 high would
    // start at 0 and is held at 2, ending at 32, still above the title at 33.
    const CGRect imageFrame =
        CGRectMake(std::floor((size.width - imageSize.width) / 2), std::max(2.0, kImageBottom - imageSize.height),
                   imageSize.width, imageSize.height);
    slot.imageView->setFrame(imageFrame);

    const NSAttributes attributes =
        item->titleTextAttributesForState(selected ? UIControlStateSelected : UIControlStateNormal);
    slot.titleLabel->setText(item->title());
    slot.titleLabel->setFont(attributes.font ? *attributes.font : UIFont::systemFontOfSize(10));
    // A colour set in the item's own title attributes wins over the bar's tint.
    slot.titleLabel->setTextColor(attributes.foregroundColor ? *attributes.foregroundColor : color);
    // Without a picture the title is centred in the bar: floor((49 - 13) / 2) = 18.
    const double titleTop = image ? kTitleTop : std::floor((kHeight - kTitleHeight) / 2);
    slot.titleLabel->setFrame(CGRectMake(0, titleTop, size.width, kTitleHeight));
    slot.titleLabel->setEnabled(item->isEnabled());

    const auto& badge = item->badgeValue();
    // No value hides the badge, while an empty string still shows it, as a plain circle 18 points
    // wide.
    slot.badgeView->setHidden(!badge.has_value());
    if (badge) {
        slot.badgeLabel->setText(*badge);
        const double textWidth =
            badge->empty() ? 0 : std::ceil(slot.badgeLabel->sizeThatFits(CGSizeMake(200, 20)).width);
        // Never narrower than high, so short text gets a circle: text 6 wide gives 18, text 20
        // wide gives 30.
        const double width = std::max(kBadgeHeight, textWidth + 10);
        // Overlaps the picture's right edge by 7 points; without a picture the badge starts 8
        // points right of the middle.
        const double left = image ? CGRectGetMaxX(imageFrame) - 7 : size.width / 2 + 8;
        const double top = image ? std::max(1.0, imageFrame.origin.y - 3) : 2.0;
        slot.badgeView->setFrame(CGRectMake(std::floor(left), std::floor(top), width, kBadgeHeight));
        slot.badgeLabel->setFrame(CGRectMake(0, 0, width, kBadgeHeight));
    }
}

void UITabBar::updateBackground()
{
    const CGSize size = bounds().size;
    m_backdrop.updateBackground(CGRectMake(0, 0, size.width, size.height), m_backgroundImage,
                                m_barTintColor ? *m_barTintColor : UIColor::rgb(247, 247, 247), m_translucent,
                                kTabBarTranslucentAlpha);
    m_backdrop.updateShadow(size.width, 0, BarBackdrop::ShadowSide::Above, m_shadowImage);
}

void UITabBar::layoutSubviews()
{
    auto signature = contentSignature();
    // The built signature starts empty and a fresh one has at least two entries, so the first
    // layout builds the slots. The rebuild must come before the loop below, which pairs slots and
    // items by index.
    if (signature != m_builtSignature || m_slots.size() != m_items.size()) {
        rebuildSlots();
        m_builtSignature = std::move(signature);
    }
    updateBackground();
    const CGSize size = bounds().size;
    const double slotWidth = m_items.empty() ? 0 : size.width / static_cast<double>(m_items.size());
    for (size_t i = 0; i < m_slots.size(); ++i) {
        auto& slot = *m_slots[i];
        // Both edges are rounded down from the exact position, so neighbours meet without gaps.
        // Three slots in 320 points start at 0, 106 and 213 and are 106, 107 and 107 wide.
        slot.control->setFrame(CGRectMake(std::floor(slotWidth * static_cast<double>(i)), 0,
                                          std::floor(slotWidth * static_cast<double>(i + 1)) -
                                              std::floor(slotWidth * static_cast<double>(i)),
                                          size.height));
        updateSlot(slot, i);
    }
}

// Laying out first builds the slots for items just set. The control belongs to the current slots,
// so a later rebuild leaves a kept pointer outside the bar. An index out of range gives null.
std::shared_ptr<UIControl> UITabBar::buttonAtIndex(long index)
{
    layoutIfNeeded();
    if (index < 0 || index >= static_cast<long>(m_slots.size()))
        return nullptr;
    return m_slots[static_cast<size_t>(index)]->control;
}

std::shared_ptr<UIImageView> UITabBar::imageViewAtIndex(long index)
{
    layoutIfNeeded();
    if (index < 0 || index >= static_cast<long>(m_slots.size()))
        return nullptr;
    return m_slots[static_cast<size_t>(index)]->imageView;
}

std::shared_ptr<UILabel> UITabBar::titleLabelAtIndex(long index)
{
    layoutIfNeeded();
    if (index < 0 || index >= static_cast<long>(m_slots.size()))
        return nullptr;
    return m_slots[static_cast<size_t>(index)]->titleLabel;
}

std::shared_ptr<UILabel> UITabBar::badgeLabelAtIndex(long index)
{
    layoutIfNeeded();
    if (index < 0 || index >= static_cast<long>(m_slots.size()))
        return nullptr;
    auto& slot = *m_slots[static_cast<size_t>(index)];
    // Null also stands for a tab that shows no badge, because the label itself exists in each
    // slot.
    return slot.badgeView->isHidden() ? nullptr : slot.badgeLabel;
}

#pragma once

#include "UIColor.h"
#include "UIView.h"
#include "internal/BarBackdrop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UIControl;
class UIImage;
class UIImageView;
class UILabel;
class UITabBarItem;

// The bar of tabs at the bottom of the screen, 49 points high, made of standard views: one
// equal slot per item with its picture (the selected picture while selected; pictures made with
// the original rendering mode keep their colours, others are tinted), its title (the tint
// colour while selected, grey otherwise) and a red badge with the badge text. Views added to
// the bar stay there; the slots are laid over them.
class UITabBar : public UIView {
public:
    using Items = std::vector<std::shared_ptr<UITabBarItem>>;

    static std::shared_ptr<UITabBar> create(CGRect frame = CGRectZero);
    explicit UITabBar(CGRect frame = CGRectZero);
    ~UITabBar() override;

    const Items& items() const { return m_items; }
    void setItems(Items items, bool animated = false);
    std::shared_ptr<UITabBarItem> selectedItem() const;
    void setSelectedItem(const std::shared_ptr<UITabBarItem>& item);
    long selectedIndex() const { return m_selectedIndex; }

    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    const std::optional<UIColor>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<UIColor> color);
    // The colour of unselected titles and tinted pictures (grey by default).
    const std::optional<UIColor>& unselectedItemTintColor() const { return m_unselectedTint; }
    void setUnselectedItemTintColor(std::optional<UIColor> color);
    const std::shared_ptr<UIImage>& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(std::shared_ptr<UIImage> image);
    const std::shared_ptr<UIImage>& shadowImage() const { return m_shadowImage; }
    void setShadowImage(std::shared_ptr<UIImage> image);
    void setTintColor(const UIColor& color) override;
    // The tabs' content takes the room of a hidden or opaque bar: showing or hiding relays it.
    void setHidden(bool hidden) override;

    // Run with the index of a tapped (enabled) item; the tab bar controller selects its tab.
    void setItemTapHandler(std::function<void(long index)> handler) { m_tapHandler = std::move(handler); }

    // The slot that shows item `index` (tests tap it); lays the bar out first.
    std::shared_ptr<UIControl> buttonAtIndex(long index);
    // The parts of a slot, for tests that look at what is shown.
    std::shared_ptr<UIImageView> imageViewAtIndex(long index);
    std::shared_ptr<UILabel> titleLabelAtIndex(long index);
    std::shared_ptr<UILabel> badgeLabelAtIndex(long index);

    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;

    static constexpr double kHeight = 49;

private:
    struct Slot;
    std::vector<uint64_t> contentSignature() const;
    void rebuildSlots();
    void updateSlot(Slot& slot, size_t index);
    void updateBackground();

    Items m_items;
    long m_selectedIndex = -1;
    bool m_translucent = true;
    std::optional<UIColor> m_barTintColor;
    std::optional<UIColor> m_unselectedTint;
    std::shared_ptr<UIImage> m_backgroundImage;
    std::shared_ptr<UIImage> m_shadowImage;
    std::function<void(long)> m_tapHandler;
    uint64_t m_appearanceVersion = 1;

    BarBackdrop m_backdrop;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::vector<uint64_t> m_builtSignature;
};

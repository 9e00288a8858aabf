#pragma once

#include "NSAttributedString.h"
#include "UIColor.h"
#include "UIView.h"
#include "internal/BarBackdrop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UIBarButtonItem;
class UIButton;
class UIImage;
class UIImageView;
class UILabel;
class UINavigationItem;

enum class UIBarStyle { Default, Black };
enum class UIBarMetrics { Default, Compact };

// The bar at the top of a navigation stack, 44 points high, its background reaching up under
// the status bar. It shows its top item with standard views: the title centred (or the item's
// title view), the left and right items as buttons in the tint colour or as their custom views,
// and a back button (chevron and the previous screen's title) when there is an item below the
// top one and the top item has no left items. Translucent bars let the content show through.
class UINavigationBar : public UIView {
public:
    using Items = std::vector<std::shared_ptr<UINavigationItem>>;

    static std::shared_ptr<UINavigationBar> create(CGRect frame = CGRectZero);
    explicit UINavigationBar(CGRect frame = CGRectZero);
    ~UINavigationBar() override;

    const Items& items() const { return m_items; }
    void setItems(Items items, bool animated = false);
    std::shared_ptr<UINavigationItem> topItem() const;
    std::shared_ptr<UINavigationItem> backItem() const;

    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    UIBarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(UIBarStyle style);
    const std::optional<UIColor>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<UIColor> color);
    const NSAttributes& titleTextAttributes() const { return m_titleTextAttributes; }
    void setTitleTextAttributes(const NSAttributes& attributes);
    void setBackgroundImage(std::shared_ptr<UIImage> image, UIBarMetrics metrics = UIBarMetrics::Default);
    std::shared_ptr<UIImage> backgroundImageForBarMetrics(UIBarMetrics metrics = UIBarMetrics::Default) const;
    const std::shared_ptr<UIImage>& shadowImage() const { return m_shadowImage; }
    void setShadowImage(std::shared_ptr<UIImage> image);
    void setTintColor(const UIColor& color) override;

    // Run when the back button is tapped (the navigation controller pops).
    void setBackButtonAction(std::function<void()> action) { m_backAction = std::move(action); }

    // The views showing the top item (tests look at them and tap them).
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    // Both lay the bar out first.
    std::shared_ptr<UIButton> backButton();
    // The view that shows `item` (its custom view or the button made for it); nullptr when the
    // item is not on the bar.
    std::shared_ptr<UIView> viewForItem(const UIBarButtonItem* item);
    // The colour the bar's background shows (bar tint, or the default for the style).
    UIColor effectiveBarColor() const;

    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;

    static constexpr double kHeight = 44;

private:
    void backButtonTapped();
    std::vector<uint64_t> contentSignature() const;
    void rebuildItemViews();
    void updateBackground();
    std::shared_ptr<UIView> makeItemView(const std::shared_ptr<UIBarButtonItem>& item);
    std::string backButtonTitle() const;

    Items m_items;
    bool m_translucent = true;
    UIBarStyle m_barStyle = UIBarStyle::Default;
    std::optional<UIColor> m_barTintColor;
    NSAttributes m_titleTextAttributes;
    std::shared_ptr<UIImage> m_backgroundImage;
    std::shared_ptr<UIImage> m_compactBackgroundImage;
    std::shared_ptr<UIImage> m_shadowImage;
    std::function<void()> m_backAction;
    uint64_t m_appearanceVersion = 1;

    BarBackdrop m_backdrop;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIView> m_titleView;
    std::shared_ptr<UIButton> m_backButton;
    std::vector<std::pair<std::shared_ptr<UIBarButtonItem>, std::shared_ptr<UIView>>> m_leftViews;
    std::vector<std::pair<std::shared_ptr<UIBarButtonItem>, std::shared_ptr<UIView>>> m_rightViews;
    std::vector<uint64_t> m_builtSignature;
};

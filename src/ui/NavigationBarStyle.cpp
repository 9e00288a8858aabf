/*
 * Builds bar styles as plain values and writes them to a navigation controller's bar. The
 * factories only fill in fields; nothing on screen changes until apply runs. Because screens of
 * one controller share the bar, apply sets the background, shadow, translucency and bar tint in
 * both visible looks, so neither inherits them from the other.
 */
#include "ui/NavigationBarStyle.h"

#include "NSAttributedString.h"
#include "UIImage.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "ui/Palette.h"

NavigationBarStyle NavigationBarStyle::unchanged()
{
    return {};
}

NavigationBarStyle NavigationBarStyle::hidden()
{
    NavigationBarStyle style;
    style.look = Look::Hidden;
    return style;
}

NavigationBarStyle NavigationBarStyle::theme(std::optional<UIFont> titleFont)
{
    return opaque(Palette::themeBlue(), std::move(titleFont));
}

NavigationBarStyle NavigationBarStyle::opaque(const UIColor& barTint, std::optional<UIFont> titleFont)
{
    NavigationBarStyle style;
    style.look = Look::Opaque;
    style.barTint = barTint;
    style.tint = UIColor::whiteColor();
    style.titleColor = UIColor::whiteColor();
    style.titleFont = std::move(titleFont);
    return style;
}

NavigationBarStyle NavigationBarStyle::transparent(std::optional<UIFont> titleFont)
{
    NavigationBarStyle style;
    style.look = Look::Transparent;
    style.tint = UIColor::whiteColor();
    style.titleColor = UIColor::whiteColor();
    style.titleFont = std::move(titleFont);
    return style;
}

void NavigationBarStyle::apply(UIViewController& screen) const
{
    auto navigation = screen.navigationController();
    if (look == Look::Unchanged || !navigation)
        return;
    // Any look other than Hidden also brings back a bar that an earlier screen hid; the change is
    // not animated.
    navigation->setNavigationBarHidden(look == Look::Hidden, false);
    if (look == Look::Hidden)
        return;
    auto bar = navigation->navigationBar();
    bar->setTintColor(tint);
    NSAttributes title;
    title.foregroundColor = titleColor;
    title.font = titleFont;
    bar->setTitleTextAttributes(title);
    if (look == Look::Opaque) {
        // Null images restore the standard background and shadow, removing the clear ones a
        // Transparent screen may have set, which would otherwise stay in place of the bar tint.
        bar->setBackgroundImage(nullptr);
        bar->setShadowImage(nullptr);
        bar->setBackgroundColor(UIColor::clearColor());
        bar->setTranslucent(false);
        bar->setBarTintColor(barTint);
        return;
    }
    // An actual clear image is needed here, since null would bring back the standard background
    // and shadow line.
    bar->setBackgroundImage(UIImage::imageWithColor(UIColor::clearColor()));
    bar->setShadowImage(UIImage::imageWithColor(UIColor::clearColor()));
    bar->setTranslucent(true);
    bar->setBarTintColor(std::nullopt);
    bar->setBackgroundColor(UIColor::clearColor());
}

/*
 * Restyles the bar of the navigation controller around a screen; that bar is shared by the
 * controller's whole stack, so the look is not confined to this screen.
 */
#include "ui/ThemeNavigationBar.h"

#include "NSAttributedString.h"
#include "UIFont.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "ui/DesignSpace.h"

void ThemeNavigationBar::apply(UIViewController& screen, const std::optional<UIFont>& titleFont)
{
    auto navigation = screen.navigationController();
    if (!navigation)
        return;
    navigation->setNavigationBarHidden(false, false);
    auto bar = navigation->navigationBar();
    bar->setTranslucent(false);
    bar->setBarTintColor(DesignSpace::themeBlue());
    bar->setTintColor(UIColor::whiteColor());
    NSAttributes title;
    title.foregroundColor = UIColor::whiteColor();
    // Without a font the attribute stays unset and just the title colour is given.
    title.font = titleFont;
    bar->setTitleTextAttributes(title);
}

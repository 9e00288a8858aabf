/*
 * Each bar is set only when the screen has the controller that owns it; `animated` affects the
 * navigation bar alone.
 */
#include "catalogue/TabRootBars.h"

#include "UINavigationController.h"
#include "UITabBar.h"
#include "UITabBarController.h"

void TabRootBars::show(UIViewController& screen, bool animated)
{
    if (auto tabs = screen.tabBarController())
        tabs->tabBar()->setHidden(false);
    if (auto navigation = screen.navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

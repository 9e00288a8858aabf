/*
 * Builds a demonstration interface in code when launch finishes: a window, a tab bar controller
 * and five navigation stacks, each starting at a DemoViewController of depth 0. makeStack styles
 * one stack and asks tabIcon for its picture twice, in the idle and in the theme colour. The
 * launch method fills the tab controller before making it the window's root, and the delegate
 * keeps both in its members.
 */
#include "app/DemoAppDelegate.h"

#include "UIApplication.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UITabBar.h"
#include "UITabBarController.h"
#include "UITabBarItem.h"
#include "UIWindow.h"
#include "app/DemoViewController.h"

#include "CairoBridge.h"

#include <cairo.h>

#include <numbers>

namespace {

const UIColor kTheme = UIColor::rgb(50, 169, 225);
const UIColor kIdle = UIColor::rgb(140, 140, 140);

// Picks the drawing in tabIcon, whose switch has a case for each value and no default: a new value
// would give a blank picture until a case is added.
enum class Icon { Home, Shield, Bag, Bubble, Person };

// The tab icons, 25 x 25 points, drawn in one colour and kept in it (original rendering).
std::shared_ptr<UIImage> tabIcon(Icon icon, const UIColor& colour)
{
    const double scale = 2;
    const double s = 25;
    // Two pixels per point make a 50 x 50 pixel surface. cairo_scale then lets the cases below
    // draw in points, and the same scale goes to UIImageWithSurface with the finished surface.
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(s * scale), static_cast<int>(s * scale));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgba(cr, colour.red(), colour.green(), colour.blue(), colour.alpha());
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double pi = std::numbers::pi;
    switch (icon) {
    case Icon::Home:
        cairo_move_to(cr, 3, 12);
        cairo_line_to(cr, 12.5, 3.5);
        cairo_line_to(cr, 22, 12);
        cairo_stroke(cr);
        cairo_rectangle(cr, 6, 11, 13, 11);
        cairo_stroke(cr);
        cairo_rectangle(cr, 10.5, 15, 4, 7);
        cairo_fill(cr);
        break;
    case Icon::Shield:
        cairo_move_to(cr, 12.5, 2.5);
        cairo_line_to(cr, 21, 6);
        cairo_curve_to(cr, 21, 15, 17, 20, 12.5, 22.5);
        cairo_curve_to(cr, 8, 20, 4, 15, 4, 6);
        cairo_close_path(cr);
        cairo_stroke(cr);
        // Stroking the outline emptied the path, so the tick starts as a separate open line and
        // isn't joined to the shield.
        cairo_move_to(cr, 8.5, 12.5);
        cairo_line_to(cr, 11.5, 15.5);
        cairo_line_to(cr, 16.5, 9.5);
        cairo_stroke(cr);
        break;
    case Icon::Bag:
        cairo_rectangle(cr, 4, 8, 17, 14);
        cairo_stroke(cr);
        // Cairo angles grow clockwise where y runs down, so pi to 2 pi is the upper half circle:
        // the handle from (8, 8) over (12.5, 3.5) to (17, 8).
        cairo_arc(cr, 12.5, 8, 4.5, pi, 2 * pi);
        cairo_stroke(cr);
        break;
    case Icon::Bubble:
        cairo_move_to(cr, 5, 4);
        cairo_line_to(cr, 20, 4);
        cairo_curve_to(cr, 21.5, 4, 22.5, 5, 22.5, 6.5);
        cairo_line_to(cr, 22.5, 15);
        cairo_curve_to(cr, 22.5, 16.5, 21.5, 17.5, 20, 17.5);
        cairo_line_to(cr, 11, 17.5);
        cairo_line_to(cr, 6, 22);
        cairo_line_to(cr, 6.5, 17.5);
        cairo_line_to(cr, 5, 17.5);
        cairo_curve_to(cr, 3.5, 17.5, 2.5, 16.5, 2.5, 15);
        cairo_line_to(cr, 2.5, 6.5);
        cairo_curve_to(cr, 2.5, 5, 3.5, 4, 5, 4);
        cairo_close_path(cr);
        cairo_stroke(cr);
        break;
    case Icon::Person:
        cairo_arc(cr, 12.5, 8, 4.5, 0, 2 * pi);
        cairo_stroke(cr);
        cairo_move_to(cr, 3.5, 22.5);
        cairo_curve_to(cr, 4, 16, 8, 14, 12.5, 14);
        cairo_curve_to(cr, 17, 14, 21, 16, 21.5, 22.5);
        cairo_stroke(cr);
        break;
    }
    cairo_destroy(cr);
    auto image = UIImageWithSurface(surface, scale);
    cairo_surface_destroy(surface);
    return image ? image->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal) : nullptr;
}

std::shared_ptr<UINavigationController> makeStack(const std::string& title, Icon icon)
{
    auto stack = UINavigationController::initWithRootViewController(std::make_shared<DemoViewController>(title, 0));
    stack->setTitle(title);
    // Because the pictures ignore the bar's tint, the selected state needs its own picture in the
    // theme colour.
    stack->tabBarItem()->setImage(tabIcon(icon, kIdle));
    stack->tabBarItem()->setSelectedImage(tabIcon(icon, kTheme));
    const auto& bar = stack->navigationBar();
    bar->setTranslucent(false);
    bar->setBarTintColor(kTheme);
    bar->setTintColor(UIColor::whiteColor());
    NSAttributes title_;
    title_.foregroundColor = UIColor::whiteColor();
    title_.font = UIFont::boldSystemFontOfSize(18);
    bar->setTitleTextAttributes(title_);
    return stack;
}

} // namespace

bool DemoAppDelegate::didFinishLaunchingWithOptions(UIApplication& application, const nlohmann::json& launchOptions)
{
    (void)launchOptions;
    m_window = UIWindow::create();
    m_window->setBackgroundColor(UIColor::whiteColor());

    m_tabs = UITabBarController::create();
    const auto& tabBar = m_tabs->tabBar();
    tabBar->setTintColor(kTheme);
    tabBar->setTranslucent(false);
    // Goes in at index 0, behind the bar's other subviews; the flexible width lets it follow the
    // bar when that is resized.
    auto white = UIView::create(CGRectMake(0, 0, m_window->bounds().size.width, UITabBar::kHeight));
    white->setBackgroundColor(UIColor::whiteColor());
    white->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    tabBar->insertSubviewAtIndex(white, 0);
    m_tabs->setViewControllers({makeStack("首页", Icon::Home), makeStack("保障", Icon::Shield),
                                makeStack("商城", Icon::Bag), makeStack("消息", Icon::Bubble),
                                makeStack("个人中心", Icon::Person)});
    // Index 3 is the 消息 stack in the list just set, so the stacks have to be in place first, and a
    // new order would move the badge to another tab.
    m_tabs->viewControllers()[3]->tabBarItem()->setBadgeValue("3");

    m_window->setRootViewController(m_tabs);
    m_window->makeKeyAndVisible();
    application.setStatusBarStyle(UIStatusBarStyle::LightContent);
    return true;
}

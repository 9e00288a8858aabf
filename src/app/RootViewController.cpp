/*
 * Builds the tab frame from a table with one row per tab. viewDidLoad styles the bar and then has
 * layoutAllSubViewController walk the rows, wrapping each root screen in its own navigation stack
 * and handing all stacks over in one call. Every tab's root is created at that point, not on the
 * first visit.
 */
#include "app/RootViewController.h"

#include "UIColor.h"
#include "UIImage.h"
#include "UINavigationController.h"
#include "UITabBar.h"
#include "UITabBarItem.h"
#include "catalogue/GuaranteeTableViewController.h"
#include "home/HomeViewController.h"
#include "home/MessageViewController.h"
#include "home/NewShopViewController.h"
#include "ui/Palette.h"
#include "usercenter/UserCenterViewController.h"

namespace {

struct TabRow {
    // A plain function pointer, which the table's lambdas convert to because they capture nothing;
    // their stated return type turns each screen's pointer into the common base.
    std::shared_ptr<UIViewController> (*makeRoot)();
    const char* title;
    const char* image;
    const char* selectedImage;
};

// Row order is tab order and has to match TabIndex: moving a row would send code that selects by
// index to the wrong tab.
const TabRow kTabs[] = {
    {[]() -> std::shared_ptr<UIViewController> { return HomeViewController::create(); }, "首页", "tabbarHomeN",
     "tabbarHome"},
    {[]() -> std::shared_ptr<UIViewController> { return GuaranteeTableViewController::create(); }, "保障",
     "tabbarGuaranteeN", "tabbarGuarantee"},
    {[]() -> std::shared_ptr<UIViewController> { return NewShopViewController::create(); }, "商城", "tabbarShopN",
     "tabbarShop"},
    {[]() -> std::shared_ptr<UIViewController> { return MessageViewController::create(); }, "消息", "tabbarmessageN",
     "tabbarmessage"},
    {[]() -> std::shared_ptr<UIViewController> { return UserCenterViewController::create(); }, "个人中心",
     "tabbaruserN", "tabbaruser"},
};

// Tab pictures keep their own colours instead of taking the bar's tint.
std::shared_ptr<UIImage> originalImage(const char* name)
{
    auto image = UIImage::imageNamed(name);
    return image ? image->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal) : nullptr;
}

} // namespace

void RootViewController::viewDidLoad()
{
    UITabBarController::viewDidLoad();
    const auto& bar = tabBar();
    bar->setTintColor(Palette::themeBlue());
    // Goes in at index 0, behind the bar's other subviews; the flexible sizes let it follow the
    // bar.
    auto white = UIView::create(CGRectMake(0, 0, bar->bounds().size.width, UITabBar::kHeight));
    white->setBackgroundColor(UIColor::whiteColor());
    white->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    bar->insertSubviewAtIndex(white, 0);
    bar->setTranslucent(false);
    layoutAllSubViewController();
}

void RootViewController::layoutAllSubViewController()
{
    std::vector<std::shared_ptr<UIViewController>> stacks;
    for (const TabRow& row : kTabs) {
        auto stack = UINavigationController::initWithRootViewController(row.makeRoot());
        stack->tabBarItem()->setImage(originalImage(row.image));
        stack->tabBarItem()->setSelectedImage(originalImage(row.selectedImage));
        stack->setTitle(row.title);
        stacks.push_back(stack);
    }
    setViewControllers(std::move(stacks));
}

/*
 * Fills the screen with a GuidePageScrollView and waits for its enter button: setupUI installs
 * this controller as the view's weak delegate, and the tap comes back through enterbuttonDidClick,
 * which replaces the window's root with a new RootViewController.
 */
#include "app/GuidePageController.h"

#include "UIApplication.h"
#include "UIColor.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "app/GuidePageScrollView.h"
#include "app/RootViewController.h"

void GuidePageController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setupUI();
}

void GuidePageController::setupUI()
{
    m_scrollView =
        GuidePageScrollView::initWithFrame(view()->bounds(), {"travonix_guide1", "travonix_guide2", "travonix_guide3"});
    m_scrollView->setBackgroundColor(UIColor::grayColor());
    m_scrollView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_scrollView->btnDelegate = weakSelf(this);
    view()->addSubview(m_scrollView);
}

void GuidePageController::enterbuttonDidClick()
{
    // With no key window the tap is ignored and the guide pages stay up.
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window)
        return;
    // Keeps this controller alive while the window drops it as its root.
    auto self = weakSelf(this).lock();
    window->setRootViewController(RootViewController::create());
}

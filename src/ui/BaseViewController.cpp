/*
 * Gives screens their common look, loaders, toasts, failure handling and swipes between tabs. The
 * animated loader is driven by a repeating timer that steps through shared picture frames, and it
 * starts and stops at once. The text loader and the toasts go through the main queue instead, in
 * the order they were asked for. Failed requests end in promptFailure, which shows the error's
 * text as a toast. Queued work holds the screen weakly, so closing the screen drops what is still
 * pending.
 */
#include "ui/BaseViewController.h"

#include "CALayer.h"
#include "CGImageSource.h"
#include "Dispatch.h"
#include "NSBundle.h"
#include "NSTimer.h"
#include "ProgressHUD.h"
#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScreenEdgePanGestureRecognizer.h"
#include "UISwipeGestureRecognizer.h"
#include "UITabBarController.h"
#include "UIView.h"
#include "WeakSelf.h"
#include "ui/ChangeBackSignView.h"
#include "ui/DesignSpace.h"
#include "ui/UIViewControllerLoadingPrompt.h"
#include "ui/ViewFactory.h"

std::shared_ptr<BaseViewController> BaseViewController::create()
{
    return std::make_shared<BaseViewController>();
}

BaseViewController::BaseViewController() = default;

BaseViewController::~BaseViewController()
{
    // The run loop keeps a scheduled repeating timer alive, so releasing the pointer would not
    // stop it; it has to be invalidated.
    if (m_frameTimer)
        m_frameTimer->invalidate();
}

namespace {

// The loader's animation: the same file for every screen, decoded once for the process rather than
// by each screen as it opens.
std::shared_ptr<CGImageSource> loadingPicture()
{
    // The language makes this initialisation run once even with several threads. A missing file is
    // remembered too: the result stays null for the life of the process.
    static const std::shared_ptr<CGImageSource> picture = []() -> std::shared_ptr<CGImageSource> {
        if (auto path = NSBundle::mainBundle().pathForResource("feiji", "gif"))
            return CGImageSource::createWithFile(*path);
        return nullptr;
    }();
    return picture;
}

} // namespace

void BaseViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    if (auto navigation = navigationController()) {
        navigation->navigationBar()->setTranslucent(false);
        // UIKit's own delegate refuses the edge swipe when a screen replaces the back button with
        // its own left item. Without a delegate the gesture keeps working.
        if (auto pop = navigation->interactivePopGestureRecognizer())
            pop->setDelegate({});
    }
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::LightContent);
    setNeedsStatusBarAppearanceUpdate();

    const double side = DesignSpace::x(105);
    m_gifPlayView = UIView::create(CGRectMake(DesignSpace::x(135), DesignSpace::y(125), side, side));
    m_gifPlayView->setBackgroundColor(UIColor::clearColor());
    m_gifPlayView->setHidden(true);
    view()->addSubview(m_gifPlayView);

    m_loadingPicture = loadingPicture();
    // Without a picture the count is 0, which loadingTick relies on to leave the null picture
    // alone.
    m_frameCount = m_loadingPicture ? m_loadingPicture->count() : 0;

    // The handlers are named after the tab they move to, not the finger's direction: a left swipe
    // calls tappedRightButton and goes one tab up. The weak action avoids a cycle, since the
    // screen owns the view that owns the recognizer.
    auto left = UISwipeGestureRecognizer::create(weakAction(this, &BaseViewController::tappedRightButton));
    left->setDirection(UISwipeGestureRecognizerDirectionLeft);
    view()->addGestureRecognizer(left);
    auto right = UISwipeGestureRecognizer::create(weakAction(this, &BaseViewController::tappedLeftButton));
    right->setDirection(UISwipeGestureRecognizerDirectionRight);
    view()->addGestureRecognizer(right);
}

void BaseViewController::viewWillAppear(bool animated)
{
    // Derived screens add their views after the base viewDidLoad, which would leave them covering
    // the loader, so it is raised again at each appearance.
    UIViewController::viewWillAppear(animated);
    if (m_gifPlayView)
        view()->bringSubviewToFront(m_gifPlayView.get());
    applyNavigationBarStyle();
}

// --- Navigation bar

void BaseViewController::applyNavigationBarStyle()
{
    navigationBarStyle().apply(*this);
}

void BaseViewController::addBackButton()
{
    if (auto item = backButtonItem())
        navigationItem()->setLeftBarButtonItem(std::move(item));
}

std::shared_ptr<UIBarButtonItem> BaseViewController::backButtonItem()
{
    return ViewFactory::backButtonItem(DesignSpace::x(47), weakAction(this, &BaseViewController::backButtonClicked));
}

void BaseViewController::backButtonClicked(UIButton*)
{
    popThisScreen();
}

void BaseViewController::popThisScreen()
{
    // The pop removes the top of the stack, so this screen should be the one on top when it is
    // called.
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

std::shared_ptr<UIBarButtonItem> BaseViewController::barButtonItemWithImageName(const std::string& imageName,
                                                                                UIControl::Action action)
{
    auto button = UIButton::create(CGRectMake(0, 0, 24, 40));
    button->setImage(UIImage::imageNamed(imageName), UIControlStateNormal);
    // The opposite left and right insets move the picture 12 points to the left without changing
    // its size.
    button->setImageEdgeInsets({0, -12, 0, 12});
    if (action)
        button->addTarget(std::move(action), UIControlEventTouchUpInside);
    return UIBarButtonItem::initWithCustomView(button);
}

void BaseViewController::setBackBarButtonWithTitle(const std::string& title)
{
    navigationItem()->setBackBarButtonItem(UIBarButtonItem::initWithTitle(title, UIBarButtonItemStyle::Plain, nullptr));
}

// --- Animated loader

void BaseViewController::showLoading()
{
    if (loaderKind() == LoaderKind::Text) {
        showLoading("", view());
        return;
    }
    // Loading the view runs viewDidLoad, which creates m_gifPlayView. This lets a caller show the
    // loader before the screen is displayed, provided the derived viewDidLoad calls the base one.
    loadViewIfNeeded();
    m_gifPlayView->setHidden(false);
    // A second call replaces the running timer. Otherwise the old one would keep ticking beside
    // the new one, and hideLoading could no longer reach it.
    if (m_frameTimer)
        m_frameTimer->invalidate();
    m_frameTimer = NSTimer::scheduledTimerWithTimeInterval(kLoadingFrameInterval, true,
                                                           weakAction(this, &BaseViewController::loadingTick));
}

void BaseViewController::loadingTick()
{
    if (m_frameCount == 0)
        return;
    // The index moves before the frame is shown, so with 3 frames a fresh start shows 1, 2, 0, 1
    // and so on, one each 0.1 seconds.
    m_frameIndex = (m_frameIndex + 1) % m_frameCount;
    if (auto frame = m_loadingPicture->imageAtIndex(m_frameIndex))
        m_gifPlayView->layer()->setContents(frame);
}

void BaseViewController::hideLoading()
{
    // Both loaders are stopped whatever loaderKind() says, and calling this with none showing is
    // harmless. The timer and view are touched directly, so call it on the main thread.
    m_frameIndex = 0;
    if (m_frameTimer) {
        m_frameTimer->invalidate();
        m_frameTimer.reset();
    }
    if (m_gifPlayView)
        m_gifPlayView->setHidden(true);
    // Queued like the text loader itself: a hide that ran at once would come before a show still
    // waiting in the queue, and that loader would then stay up.
    dispatch_async(dispatch_get_main_queue(), [weak = weakSelf(this)] {
        if (auto self = weak.lock())
            UIViewControllerLoadingPrompt::hideLoadingView(*self);
    });
}

// --- Text loader and toast (queued, so any queue may call them)

void BaseViewController::showLoading(const std::string& text)
{
    // view() is read inside the block, so the caller's queue never touches the view.
    auto weak = weakSelf(this);
    dispatch_async(dispatch_get_main_queue(), [weak, text] {
        if (auto self = weak.lock())
            UIViewControllerLoadingPrompt::showLoadingWithText(*self, text, self->view());
    });
}

void BaseViewController::showLoadingInView(const std::shared_ptr<UIView>& view)
{
    showLoading("", view);
}

void BaseViewController::showLoading(const std::string& text, const std::shared_ptr<UIView>& view)
{
    // The host view is held weakly as well, so a waiting block does not keep it alive, and nothing
    // is shown once either the host or the screen is gone.
    std::weak_ptr<UIView> weakView = view;
    dispatch_async(dispatch_get_main_queue(), [weak = weakSelf(this), weakView, text] {
        auto self = weak.lock();
        auto host = weakView.lock();
        if (self && host)
            UIViewControllerLoadingPrompt::showLoadingWithText(*self, text, host);
    });
}

void BaseViewController::promptMessage(const std::string& text)
{
    dispatch_async(dispatch_get_main_queue(), [weak = weakSelf(this), text] {
        if (auto self = weak.lock())
            UIViewControllerLoadingPrompt::showPromptView(*self, text, self->view());
    });
}

void BaseViewController::promptMessage(const std::string& text, const std::shared_ptr<UIView>& view)
{
    std::weak_ptr<UIView> weakView = view;
    dispatch_async(dispatch_get_main_queue(), [weak = weakSelf(this), weakView, text] {
        auto self = weak.lock();
        auto host = weakView.lock();
        if (self && host)
            UIViewControllerLoadingPrompt::showPromptView(*self, text, host);
    });
}

void BaseViewController::promptMessageOnLeaving(const std::string& text)
{
    // The stack is looked up now, while the screen is still on it; after a pop
    // navigationController() could no longer give it.
    const auto navigation = navigationController();
    promptMessage(text, navigation ? navigation->view() : view());
}

void BaseViewController::leaveAfterMessage(const std::string& text, std::function<void()> leave)
{
    hideLoading();
    promptMessage(text);
    // The locked pointer keeps the screen alive while `leave` runs, even when `leave` pops it. An
    // empty `leave` is skipped.
    dispatch_after(0.5, dispatch_get_main_queue(), [weak = weakSelf(this), leave = std::move(leave)] {
        if (auto self = weak.lock(); self && leave)
            leave();
    });
}

ServiceFailure BaseViewController::failureAnswer()
{
    // hideLoading runs directly in the reply, so the reply has to arrive on the main thread.
    return [weak = weakSelf(this)](const NSError& error) {
        if (auto self = weak.lock()) {
            self->hideLoading();
            self->promptFailure(error);
        }
    };
}

ServiceFailure BaseViewController::promptAnswer()
{
    return weakAction(this, &BaseViewController::promptFailure);
}

void BaseViewController::promptFailure(const NSError& error)
{
    promptMessage(error.localizedDescription);
}

// --- Overlays

void BaseViewController::showChangeBackSignView()
{
    view()->addSubview(ChangeBackSignView::create(view()->bounds()));
}

void BaseViewController::showChildChangeBackSignView()
{
    auto overlay = ChangeBackSignView::create(view()->bounds());
    overlay->setIsChild(true);
    view()->addSubview(overlay);
}

void BaseViewController::showLightGrayLoadingPrompt(const std::string& text)
{
    m_baseLodingMB = ProgressHUD::showHUDAddedTo(view(), true);
    m_baseLodingMB->setMode(ProgressHUDMode::Indeterminate);
    m_baseLodingMB->setLabelText(text);
    m_baseLodingMB->setRemoveFromSuperViewOnHide(true);
}

void BaseViewController::hideLodingHUB()
{
    if (!m_baseLodingMB)
        return;
    // Taken off the view at once, with no hide animation; resetting the pointer makes a second
    // call do nothing.
    m_baseLodingMB->removeFromSuperview();
    m_baseLodingMB.reset();
}

// --- Swipes between tabs

void BaseViewController::tappedRightButton()
{
    swipeToTab(+1);
}
void BaseViewController::tappedLeftButton()
{
    swipeToTab(-1);
}

void BaseViewController::swipeToTab(long offset)
{
    auto tabs = tabBarController();
    if (!tabs)
        return;
    const auto& list = tabs->viewControllers();
    const long index = tabs->selectedIndex();
    const long target = index + offset;
    // There is no wrap-around: with 4 tabs, a left swipe on index 3 gives target 4 and stops here.
    // The index check also keeps a negative selection from becoming a huge size_t below.
    if (index < 0 || target < 0 || target >= static_cast<long>(list.size()))
        return;
    auto current = std::dynamic_pointer_cast<UINavigationController>(list[static_cast<size_t>(index)]);
    auto next = std::dynamic_pointer_cast<UINavigationController>(list[static_cast<size_t>(target)]);
    // Both tabs must hold navigation controllers, and a current stack deeper than its root ignores
    // the swipe, so a pushed screen is not left by accident.
    if (!current || !next || current->viewControllers().size() > 1)
        return;
    next->setNavigationBarHidden(true, false);
    std::weak_ptr<UITabBarController> weakTabs = tabs;
    // The views are exchanged first and the selected index follows in the completion, so until
    // then the tab controller still reports the old tab. It is held weakly in case it goes away
    // during the half second.
    UIView::transitionFromView(current->view(), next->view(), 0.5, UIViewAnimationOptionTransitionNone,
                               [weakTabs, target](bool) {
                                   if (auto frame = weakTabs.lock())
                                       frame->setSelectedIndex(target);
                               });
}

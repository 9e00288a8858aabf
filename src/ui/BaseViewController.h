#pragma once

#include "UIControl.h"
#include "UIViewController.h"
#include "net/ServiceCall.h"
#include "net/ServiceFailure.h"
#include "ui/NavigationBarStyle.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

class CGImageSource;
class NSTimer;
class ProgressHUD;
class UIBarButtonItem;
class UIButton;
class UIView;

// The base of the application's screens: white background, opaque navigation bar, light status
// bar, the back button, the animated "feiji" loader, the text loader, the two-second toast, swipes
// to the neighbouring tab on a tab's root screen, and the change-and-refund overlays.
//
// A screen derives from it and calls BaseViewController::viewDidLoad() first in its own:
//
//   void OrderListViewController::viewDidLoad()
//   {
//       BaseViewController::viewDidLoad();
//       addBackButton();
//       showLoading();
//       OrderCore::fetch(..., answer<Orders>(weakAction(this, &OrderListViewController::ordersLoaded)));
//   }
class BaseViewController : public UIViewController {
public:
    static constexpr double kLoadingFrameInterval = 0.1;

    static std::shared_ptr<BaseViewController> create();
    BaseViewController();
    ~BaseViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    UIStatusBarStyle preferredStatusBarStyle() const override { return UIStatusBarStyle::LightContent; }

    // Navigation bar.
    // The bar's look while this screen is on top, applied each time it is about to appear. The
    // default leaves the bar as it is; screens declare theirs:
    //   NavigationBarStyle navigationBarStyle() const override { return NavigationBarStyle::theme(); }
    virtual NavigationBarStyle navigationBarStyle() const { return NavigationBarStyle::unchanged(); }
    // Applies navigationBarStyle() now (after a change of what it returns).
    void applyNavigationBarStyle();
    // Left item: backButtonItem() (nothing when it is empty).
    void addBackButton();
    // The left item addBackButton sets: the "air_back_book" arrow calling backButtonClicked.
    virtual std::shared_ptr<UIBarButtonItem> backButtonItem();
    // Pops this screen (animated); override to go elsewhere.
    virtual void backButtonClicked(UIButton* sender);
    // Pops this screen (animated) when it is in a navigation stack.
    void popThisScreen();
    // A bar item with a 24 x 40 button showing the named picture, calling `action` on touch-up inside.
    std::shared_ptr<UIBarButtonItem> barButtonItemWithImageName(const std::string& imageName, UIControl::Action action);
    // The back item that the next screen on the stack shows: a plain item with this title.
    void setBackBarButtonWithTitle(const std::string& title);

    // What showLoading() shows: the animated loader, at once (the default), or the text loader
    // without text on the next turn.
    enum class LoaderKind { Animated, Text };
    virtual LoaderKind loaderKind() const { return LoaderKind::Animated; }
    // The loader of loaderKind(). hideLoading stops the animated loader at once and hides the text
    // loader on the next turn.
    void showLoading();
    void hideLoading();
    // The text loader, shown on the next turn of the main loop (callable from any queue).
    void showLoading(const std::string& text);
    void showLoadingInView(const std::shared_ptr<UIView>& view);
    void showLoading(const std::string& text, const std::shared_ptr<UIView>& view);
    // The two-second toast, shown on the next turn of the main loop (callable from any queue).
    void promptMessage(const std::string& text);
    void promptMessage(const std::string& text, const std::shared_ptr<UIView>& view);
    // The toast of a screen that closes as it shows it: over the navigation stack, so the person
    // reads it on the screen they return to (on this screen's own view outside a stack).
    void promptMessageOnLeaving(const std::string& text);
    // After a request that saved something: hides the loader, toasts `text` and half a second later
    // runs `leave` (which closes the screen), unless the screen is gone by then.
    void leaveAfterMessage(const std::string& text, std::function<void()> leave);
    // The one way a screen tells a failure: the two-second toast with the error's text.
    void promptFailure(const NSError& error);
    // The standard answer to a failed request: hide the loader and promptFailure. Holds
    // the screen weakly, so a reply after the screen closed does nothing.
    ServiceFailure failureAnswer();
    // The answer to a failed request that showed no loader: promptFailure, held weakly too.
    ServiceFailure promptAnswer();
    // The standard answer to a service call: the value reaches `onValue` (usually a weakAction of
    // this screen, which may also take nothing), a failure failureAnswer().
    template <class T, class OnValue> ServiceAnswer<T> answer(OnValue onValue)
    {
        return ServiceCall::answer<T>(std::move(onValue), failureAnswer());
    }
    // The same for a request that showed no loader: a failure is promptAnswer()'s.
    template <class T, class OnValue> ServiceAnswer<T> promptingAnswer(OnValue onValue)
    {
        return ServiceCall::answer<T>(std::move(onValue), promptAnswer());
    }

    // The flight change-and-refund overlays over this screen's view.
    void showChangeBackSignView();
    void showChildChangeBackSignView();

    // A progress overlay with a spinner and a title, until hideLodingHUB.
    void showLightGrayLoadingPrompt(const std::string& text);
    void hideLodingHUB();

    // Swipes between the tabs of the tab frame (left swipe: next tab; right swipe: previous tab),
    // only on a tab's root screen.
    void tappedRightButton();
    void tappedLeftButton();

    // What the loader shows (tests and subclasses).
    const std::shared_ptr<UIView>& gifPlayView() const { return m_gifPlayView; }
    size_t loadingFrameIndex() const { return m_frameIndex; }
    size_t loadingFrameCount() const { return m_frameCount; }
    bool isLoadingAnimating() const { return m_frameTimer != nullptr; }
    const std::shared_ptr<ProgressHUD>& baseLodingMB() const { return m_baseLodingMB; }

private:
    void loadingTick();
    void swipeToTab(long offset);

    std::shared_ptr<UIView> m_gifPlayView;
    std::shared_ptr<CGImageSource> m_loadingPicture;
    size_t m_frameCount = 0;
    size_t m_frameIndex = 0;
    std::shared_ptr<NSTimer> m_frameTimer;
    std::shared_ptr<ProgressHUD> m_baseLodingMB;
};

/*
 * Tests what the base screen offers: toasts, an animated loader and a text loader, failure
 * answers, the back button, text overlays and swipes between tabs. Toasts and the text loader wait
 * for the next turn of the main loop, so a test calls settle before looking for them, while the
 * animated loader shows at once. Tests move time on with advance, which lets them check durations
 * to a tenth of a second. A second fixture puts three screens into a tab bar for the swipes.
 */
#include "ScreenTest.h"
#include "ViewRelations.h"

#include "CALayer.h"
#include "Dispatch.h"
#include "ProgressHUD.h"
#include "TextUtils.h"
#include "UIActivityIndicatorView.h"
#include "UIBarButtonItem.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITabBarController.h"
#include "UITextField.h"
#include "UITextView.h"
#include "UITouchSimulator.h"
#include "ui/BaseViewController.h"
#include "ui/ChangeBackSignView.h"
#include "ui/LoadingView.h"
#include "ui/UIViewLoadingPrompt.h"

namespace {

class BaseViewControllerTest : public ScreenTest {
protected:
    // The stack is not returned: the window holds it as its root, and with it the screen, so a
    // test that wants the screen gone must clear that root as well as its own pointer.
    std::shared_ptr<BaseViewController> showScreen()
    {
        auto screen = BaseViewController::create();
        show(UINavigationController::initWithRootViewController(screen));
        return screen;
    }
    // Finds the toast overlay by the screen's view. It is still found after the toast has run out
    // and left the view tree, which lets a test check its superview.
    std::shared_ptr<ProgressHUD> toast(BaseViewController& screen)
    {
        return UIViewLoadingPrompt::promptView(*screen.view());
    }
};

TEST_F(BaseViewControllerTest, SetsUpWhiteScreenOpaqueBarAndLightStatusBar)
{
    auto screen = showScreen();
    EXPECT_EQ(screen->view()->backgroundColor(), UIColor::whiteColor());
    EXPECT_FALSE(screen->navigationController()->navigationBar()->isTranslucent());
    EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIStatusBarStyle::LightContent);
    EXPECT_TRUE(screen->gifPlayView()->isHidden());
}

// Relations are checked instead of coordinates, so the same lines serve both sizes: the loader
// must end above 333.5 points on the tall screen and above 284 on the short one.
TEST_F(BaseViewControllerTest, TheLoaderIsASquareCentredUnderTheBarAtBothSizes)
{
    for (const CGSize size : {CGSizeMake(375, 667), CGSizeMake(320, 568)}) {
        useScreenSize(size);
        auto screen = showScreen();
        screen->showLoading();
        settle();
        const UIView& loader = *screen->gifPlayView();
        const CGRect shown = ViewRelations::onScreen(loader);
        EXPECT_EQ(shown.size.width, shown.size.height) << size.width;
        EXPECT_TRUE(ViewRelations::centredHorizontally(loader, *window)) << size.width;
        EXPECT_TRUE(ViewRelations::isBelow(loader, *screen->navigationController()->navigationBar())) << size.width;
        EXPECT_LT(CGRectGetMaxY(shown), size.height / 2) << "in the upper half, " << size.width;
        screen->hideLoading();
        settle();
    }
}

TEST_F(BaseViewControllerTest, ToastShowsOnTheNextTurnForTwoSeconds)
{
    auto screen = showScreen();
    screen->promptMessage("网络连接失败");
    EXPECT_FALSE(showsText("网络连接失败")) << "the toast waits for the next turn of the main loop";
    settle();
    EXPECT_TRUE(showsText("网络连接失败"));
    // The two steps, 1.9 and 0.1 seconds, bracket the end: still shown just before two seconds,
    // gone at two.
    advance(1.9);
    EXPECT_TRUE(showsText("网络连接失败"));
    advance(0.1);
    EXPECT_FALSE(showsText("网络连接失败"));
    EXPECT_EQ(toast(*screen)->superview(), nullptr);
}

TEST_F(BaseViewControllerTest, AToastLetsTapsAndKeysThroughButTheLoaderCovers)
{
    auto screen = showScreen();
    auto field = UITextField::create(CGRectMake(20, 300, 300, 40));
    screen->view()->addSubview(field);
    screen->promptMessage("验证码已发送");
    settle();
    ASSERT_TRUE(showsText("验证码已发送"));
    ASSERT_TRUE(tap(field)) << "the tap reaches the field under the toast";
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(UITouchSimulator::typeOnKeyboard("1234"));
    EXPECT_EQ(field->text(), "1234");
    // Ends the editing, so that a field still idle after the next tap proves the loader stopped
    // that tap.
    field->resignFirstResponder();

    screen->showLoading("正在加载");
    settle();
    EXPECT_FALSE(tap(field)) << "the loader still covers the screen";
    EXPECT_FALSE(field->isEditing());
}

TEST_F(BaseViewControllerTest, SecondToastReusesTheOverlayAndGetsItsOwnTwoSeconds)
{
    auto screen = showScreen();
    screen->promptMessage("第一条");
    settle();
    auto first = toast(*screen);
    advance(1.0);
    screen->promptMessage("第二条");
    settle();
    EXPECT_EQ(toast(*screen), first);
    EXPECT_FALSE(showsText("第一条"));
    EXPECT_TRUE(showsText("第二条"));
    // The second toast started at 1.0, so this is 2.5 seconds in. A timer left from the first
    // would have closed the overlay at 2.0; the second's own time ends at 3.0.
    advance(1.5);
    EXPECT_TRUE(showsText("第二条"));
    advance(0.5);
    EXPECT_FALSE(showsText("第二条"));
}

TEST_F(BaseViewControllerTest, ToastFromABackgroundQueueAndAnEmptyToast)
{
    auto screen = showScreen();
    // The lambda holds the screen until the job has run. The wait must precede settle, because the
    // job is what queues the toast for the main thread.
    dispatch_async(dispatch_get_global_queue(), [screen] { screen->promptMessage("后台消息"); });
    dispatch_background_wait_idle();
    settle();
    EXPECT_TRUE(showsText("后台消息"));

    screen->promptMessage("");
    settle();
    EXPECT_TRUE(toast(*screen)->isShowing()) << "an empty toast still shows its box";
}

TEST_F(BaseViewControllerTest, LoaderAdvancesAFrameEveryTenthOfASecondUntilHidden)
{
    auto screen = showScreen();
    ASSERT_GT(screen->loadingFrameCount(), 2u) << "the bundle's feiji.gif has several frames";
    screen->showLoading();
    EXPECT_FALSE(screen->gifPlayView()->isHidden());
    EXPECT_EQ(screen->loadingFrameIndex(), 0u);
    advance(0.1);
    EXPECT_EQ(screen->loadingFrameIndex(), 1u);
    EXPECT_NE(screen->gifPlayView()->layer()->contents(), nullptr);
    advance(0.1);
    EXPECT_EQ(screen->loadingFrameIndex(), 2u);
    // Showing again restarts the timer without a second one.
    screen->showLoading();
    // One tick takes the index from 2 to 3: a second timer would give 4, a restart from the first
    // frame 1.
    advance(0.1);
    EXPECT_EQ(screen->loadingFrameIndex(), 3u);
    // With 10 frames, for example, seven more ticks carry the index from 3 past 9 to 0.
    advance(0.1 * static_cast<double>(screen->loadingFrameCount() - 3));
    EXPECT_EQ(screen->loadingFrameIndex(), 0u) << "the frames wrap round";

    screen->hideLoading();
    EXPECT_TRUE(screen->gifPlayView()->isHidden());
    EXPECT_FALSE(screen->isLoadingAnimating());
    advance(1.0);
    EXPECT_EQ(screen->loadingFrameIndex(), 0u);
}

TEST_F(BaseViewControllerTest, TextLoaderShowsNextTurnAndHideLoadingRemovesIt)
{
    auto screen = showScreen();
    screen->hideLoading(); // nothing shown: nothing changes
    settle();
    screen->showLoading("正在加载");
    EXPECT_FALSE(showsText("正在加载"));
    settle();
    EXPECT_TRUE(showsText("正在加载"));
    auto loader = UIViewLoadingPrompt::loadingView(*screen->view());
    ASSERT_NE(loader, nullptr);
    // superView() and superview() are two accessors: this one gives the view the loader was shown
    // in, the other, read after hiding, tells whether it is still attached.
    EXPECT_EQ(loader->superView(), screen->view());
    EXPECT_TRUE(ViewRelations::spansWidth(*loader, *window));

    screen->hideLoading();
    settle();
    EXPECT_FALSE(showsText("正在加载"));
    EXPECT_EQ(loader->superview(), nullptr);
}

TEST_F(BaseViewControllerTest, TextLoaderWithoutTextCentresTheSpinner)
{
    auto screen = showScreen();
    screen->showLoadingInView(screen->view());
    settle();
    auto loader = UIViewLoadingPrompt::loadingView(*screen->view());
    ASSERT_NE(loader, nullptr);
    loader->layoutIfNeeded();
    const UIView& spinner = *loader->activityIndicatorView();
    EXPECT_TRUE(ViewRelations::isInside(spinner, *loader));
    EXPECT_TRUE(ViewRelations::centredHorizontally(spinner, *loader));
    EXPECT_TRUE(ViewRelations::centredVertically(spinner, *loader));
}

TEST_F(BaseViewControllerTest, FailureAnswerHidesTheLoadersAndToastsTheTextWhileTheScreenLives)
{
    auto screen = showScreen();
    // Both loaders are up at once, and a single failure answer has to end the two and toast the
    // error's description.
    screen->showLoading();
    screen->showLoading("正在加载");
    settle();
    const ServiceFailure answer = screen->failureAnswer();
    answer(NSError::make("com.travonix.server", 5, "订单不存在"));
    settle();
    EXPECT_TRUE(screen->gifPlayView()->isHidden());
    EXPECT_FALSE(screen->isLoadingAnimating());
    EXPECT_FALSE(showsText("正在加载"));
    EXPECT_TRUE(showsText("订单不存在"));

    // A late reply after the screen is gone changes nothing and does not keep it alive.
    std::weak_ptr<BaseViewController> weak = screen;
    const ServiceFailure late = screen->failureAnswer();
    // The window's root and the local pointer are what keep the screen alive. Both go, and the
    // expiry then shows that neither failure answer, both still in scope, owns the screen.
    window->setRootViewController(nullptr);
    screen.reset();
    EXPECT_TRUE(weak.expired());
    late(NSError::make("com.travonix.server", 5, "迟到的回复"));
    settle();
    EXPECT_FALSE(showsText("迟到的回复"));
}

TEST_F(BaseViewControllerTest, BackButtonPopsTheScreen)
{
    auto root = BaseViewController::create();
    auto navigation = UINavigationController::initWithRootViewController(root);
    show(navigation);
    auto pushed = BaseViewController::create();
    navigation->pushViewController(pushed, false);
    pushed->addBackButton();
    settle();
    auto item = pushed->navigationItem()->leftBarButtonItem();
    ASSERT_NE(item, nullptr);
    auto back = std::dynamic_pointer_cast<UIButton>(item->customView());
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->currentImage(), nullptr) << "the air_back_book arrow is in the bundle";
    // The arrow stands in the bar, at its left end, on the bar's middle line.
    auto bar = navigation->navigationBar();
    EXPECT_TRUE(ViewRelations::isInside(*back, *bar));
    EXPECT_TRUE(ViewRelations::centredVertically(*back, *bar));
    // Half of the bar's middle is a quarter of its width: on a 375 point bar starting at 0 the
    // arrow's centre must lie left of 93.75.
    EXPECT_LT(CGRectGetMidX(ViewRelations::onScreen(*back)), CGRectGetMidX(bar->frame()) / 2);
    tap(back);
    advance(0.5);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(BaseViewControllerTest, ChangeBackSignOverlaysShowTheirTextsAndCloseOnATap)
{
    auto screen = showScreen();
    // Counted in UTF-16 units, not bytes. The number pins the length of the whole text, of which a
    // later line checks just the beginning.
    EXPECT_EQ(TextUtils::utf16Length(ChangeBackSignView::adultConditions()), 747u);
    screen->showChangeBackSignView();
    auto overlay = find<ChangeBackSignView>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->frame(), screen->view()->bounds());
    // rfind with position 0 can match at the start alone, so a result of 0 means the text begins
    // with this piece.
    EXPECT_EQ(find<UITextView>()->text().rfind("        1. 该使用条件适用于国航实际承运", 0), 0u);
    tap(find<UITextView>());
    EXPECT_EQ(find<ChangeBackSignView>(), nullptr);

    screen->showChildChangeBackSignView();
    overlay = find<ChangeBackSignView>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(find<UITextView>()->text(), ChangeBackSignView::kChildText);
    overlay->setIsChild(false);
    EXPECT_EQ(find<UITextView>()->text(), ChangeBackSignView::kChildText) << "NO keeps the child text";
}

TEST_F(BaseViewControllerTest, LightGrayLoadingUntilHidden)
{
    auto screen = showScreen();
    screen->showLightGrayLoadingPrompt("提交中");
    settle();
    EXPECT_TRUE(showsText("提交中"));
    screen->hideLodingHUB();
    settle();
    EXPECT_FALSE(showsText("提交中"));
    // Hiding also drops the screen's pointer to the prompt, not just its text from the window.
    EXPECT_EQ(screen->baseLodingMB(), nullptr);
}

// Puts three base screens, each the root of its own stack, into a tab bar. roots[i] belongs to tab
// i, which gives a test the screen behind an index.
class TabSwipeTest : public BaseViewControllerTest {
protected:
    void SetUp() override
    {
        BaseViewControllerTest::SetUp();
        tabs = UITabBarController::create();
        std::vector<std::shared_ptr<UIViewController>> stacks;
        for (int i = 0; i < 3; ++i) {
            roots.push_back(BaseViewController::create());
            stacks.push_back(UINavigationController::initWithRootViewController(roots.back()));
        }
        tabs->setViewControllers(stacks);
        show(tabs);
    }
    // A level drag of 240 points; dragging left goes to the next tab, dragging right to the
    // previous one.
    void swipeLeft() { drag({300, 300}, {60, 300}); }
    void swipeRight() { drag({60, 300}, {300, 300}); }

    std::shared_ptr<UITabBarController> tabs;
    std::vector<std::shared_ptr<BaseViewController>> roots;
};

TEST_F(TabSwipeTest, SwipesMoveToTheNeighbouringTabAfterTheTransition)
{
    swipeLeft();
    EXPECT_EQ(tabs->selectedIndex(), 0) << "the index changes when the transition completes";
    advance(0.5);
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_TRUE(roots[1]->view()->isDescendantOfView(tabs->view().get()));
    EXPECT_FALSE(roots[0]->view()->isDescendantOfView(tabs->view().get()));
    swipeRight();
    advance(0.5);
    EXPECT_EQ(tabs->selectedIndex(), 0);
}

TEST_F(TabSwipeTest, NoSwipeBeyondTheFirstOrLastTabOrOnAPushedScreen)
{
    swipeRight();
    advance(0.5);
    EXPECT_EQ(tabs->selectedIndex(), 0);

    tabs->setSelectedIndex(2);
    settle();
    swipeLeft();
    advance(0.5);
    EXPECT_EQ(tabs->selectedIndex(), 2);

    // Tab 1 has neighbours on both sides, so it is the pushed screen that holds the swipe back
    // here, not an end of the row.
    tabs->setSelectedIndex(1);
    settle();
    roots[1]->navigationController()->pushViewController(BaseViewController::create(), false);
    settle();
    swipeLeft();
    advance(0.5);
    EXPECT_EQ(tabs->selectedIndex(), 1);
}

// With no tab bar around the stack there is no neighbour to go to, and the swipe must leave the
// stack as it is.
TEST_F(BaseViewControllerTest, ScreenOutsideTheTabFrameIgnoresSwipes)
{
    auto screen = showScreen();
    drag({300, 300}, {60, 300});
    advance(0.5);
    EXPECT_EQ(screen->navigationController()->viewControllers().size(), 1u);
}

} // namespace

/*
 * Drives view controllers in the fixture's window, on a clock moved by hand, and checks loading,
 * titles, presentation, dismissal, containment and alerts. Logging screens write their lifecycle
 * calls into one log per test, so a single list shows the order across several controllers. A
 * trailing plus marks an animated call. Several tests clear the log after the setup and then
 * compare it with an exact list, so an extra, missing or reordered call fails them.
 */
#include "ControllerTestSupport.h"

#include "UIAlertController.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITabBarController.h"
#include "UITabBarItem.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

class ControllerTest : public ScreenTest {
protected:
    Log log = makeLog();
};

TEST_F(ControllerTest, TheViewLoadsOnFirstUseAndOnlyOnce)
{
    auto controller = screen("a", log);
    // Both queries have to come before the first view() call, and neither may load the view
    // itself.
    EXPECT_FALSE(controller->isViewLoaded());
    EXPECT_EQ(controller->viewIfLoaded(), nullptr);
    const auto& view = controller->view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->frame(), CGRectMake(0, 0, 375, 667));
    EXPECT_EQ(view->viewController(), controller) << "the controller follows its view in the responder chain";
    controller->view();
    // One entry after two view() calls shows that the second returned the view already made.
    EXPECT_THAT(*log, ElementsAre("a:viewDidLoad"));

    // A controller that makes its own view.
    class Custom : public UIViewController {
    public:
        // The override has to call setView itself. The 10 by 10 frame below, instead of 375 by
        // 667, shows that its view is the one kept.
        void loadView() override { setView(UIView::create(CGRectMake(0, 0, 10, 10))); }
    };
    auto custom = std::make_shared<Custom>();
    EXPECT_EQ(custom->view()->frame(), CGRectMake(0, 0, 10, 10));
}

TEST_F(ControllerTest, TheTitleTitlesTheNavigationAndTabItems)
{
    auto controller = UIViewController::create();
    controller->setTitle("首页");
    EXPECT_EQ(controller->navigationItem()->title(), "首页");
    EXPECT_EQ(controller->tabBarItem()->title(), "首页");
}

TEST_F(ControllerTest, PresentAndDismissSendTheAppearanceCallsInOrder)
{
    auto presenter = screen("presenter", log);
    show(presenter);
    log->clear();

    auto presented = screen("modal", log);
    bool presentedDone = false;
    presenter->presentViewController(presented, true, [&] { presentedDone = true; });
    // Before the clock moves only the will calls have run; the did calls and the completion wait
    // for the animation, which half a second covers.
    EXPECT_THAT(*log, ElementsAre("modal:viewDidLoad", "presenter:viewWillDisappear+", "modal:viewWillAppear+"));
    EXPECT_EQ(presented->view()->window(), window.get());
    EXPECT_EQ(presented->view()->frame(), window->bounds());
    EXPECT_FALSE(presentedDone);
    clock->advance(0.5);
    EXPECT_TRUE(presentedDone);
    EXPECT_THAT(*log, ElementsAre("modal:viewDidLoad", "presenter:viewWillDisappear+", "modal:viewWillAppear+",
                                  "presenter:viewDidDisappear+", "modal:viewDidAppear+"));
    EXPECT_EQ(presenter->presentedViewController(), presented);
    EXPECT_EQ(presented->presentingViewController(), presenter);

    log->clear();
    bool dismissed = false;
    // The presented screen dismisses itself. Without animation the whole sequence and the
    // completion run inside this call, so the clock is not moved.
    presented->dismissViewControllerAnimated(false, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_THAT(*log, ElementsAre("modal:viewWillDisappear", "presenter:viewWillAppear", "modal:viewDidDisappear",
                                  "presenter:viewDidAppear"));
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_EQ(presented->presentingViewController(), nullptr);
    EXPECT_EQ(presented->view()->window(), nullptr);
    EXPECT_FALSE(presenter->view()->isHidden());
}

TEST_F(ControllerTest, AScreenInsideTheFramePresentsFromTheRootAndALoginStackDismissesItself)
{
    // The tab frame with a stack; the screen on it presents a login stack, whose screen
    // dismisses the presentation it sits in.
    auto home = screen("home", log);
    auto tabs = UITabBarController::create();
    tabs->setViewControllers({UINavigationController::initWithRootViewController(home)});
    show(tabs);
    log->clear();

    auto login = screen("login", log);
    auto loginStack = UINavigationController::initWithRootViewController(login);
    loginStack->setModalTransitionStyle(UIModalTransitionStyle::FlipHorizontal);
    home->presentViewController(loginStack, false);
    // Home asked, but the presenter is the tab controller, the outermost container. Home still
    // reports the stack as presented, and login, only a child of that stack, reports the same
    // presenter.
    EXPECT_EQ(loginStack->presentingViewController(), tabs);
    EXPECT_EQ(home->presentedViewController(), loginStack);
    EXPECT_EQ(login->presentingViewController(), tabs);
    EXPECT_EQ(loginStack->modalTransitionStyle(), UIModalTransitionStyle::FlipHorizontal);
    EXPECT_THAT(*log, ElementsAre("login:viewDidLoad", "home:viewWillDisappear", "login:viewWillAppear",
                                  "home:viewDidDisappear", "login:viewDidAppear"));

    // A second presentation while one is on screen is refused.
    auto other = screen("other", log);
    home->presentViewController(other, false);
    EXPECT_EQ(other->presentingViewController(), nullptr);

    log->clear();
    // Called on login, yet the whole stack goes, since the stack is what was presented.
    login->dismissViewControllerAnimated(true);
    clock->advance(1);
    EXPECT_THAT(*log, ElementsAre("login:viewWillDisappear+", "home:viewWillAppear+", "login:viewDidDisappear+",
                                  "home:viewDidAppear+"));
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
}

TEST_F(ControllerTest, DismissingTakesEverythingPresentedAboveAlong)
{
    auto root = screen("root", log);
    show(root);
    auto first = screen("first", log);
    auto second = screen("second", log);
    root->presentViewController(first, false);
    first->presentViewController(second, false);
    log->clear();

    // Called at the bottom of the chain root, first, second. Only second was showing, so only it
    // gets disappear calls; first, already covered, leaves without an entry.
    root->dismissViewControllerAnimated(false);
    EXPECT_THAT(*log, ElementsAre("second:viewWillDisappear", "root:viewWillAppear", "second:viewDidDisappear",
                                  "root:viewDidAppear"));
    EXPECT_EQ(first->view()->window(), nullptr);
    EXPECT_EQ(second->view()->window(), nullptr);
}

TEST_F(ControllerTest, AControllerOutsideAWindowDoesNotPresent)
{
    auto loose = screen("loose", log);
    auto presented = screen("presented", log);
    bool done = false;
    // loose was never shown, so its view has no window. The request is dropped and the completion
    // does not run either.
    loose->presentViewController(presented, false, [&] { done = true; });
    EXPECT_FALSE(done);
    EXPECT_EQ(loose->presentedViewController(), nullptr);
}

TEST_F(ControllerTest, ChildrenFollowTheirParentAndItsAppearance)
{
    auto parent = screen("parent", log);
    auto child = screen("child", log);
    // The order follows UIKit's containment rules: add the child, add its view, then tell it that
    // the move is done. Reading both views loads them, which is why the log is cleared before the
    // parent is shown.
    parent->addChildViewController(child);
    parent->view()->addSubview(child->view());
    child->didMoveToParentViewController(parent.get());
    EXPECT_EQ(child->parentViewController(), parent);
    EXPECT_THAT(parent->childViewControllers(), ElementsAre(child));
    log->clear();

    show(parent);
    EXPECT_THAT(*log, ElementsAre("parent:viewWillAppear", "child:viewWillAppear", "parent:viewDidAppear",
                                  "child:viewDidAppear"));

    child->willMoveToParentViewController(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParentViewController();
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_TRUE(parent->childViewControllers().empty());
}

TEST_F(ControllerTest, AnAlertLeavesThePresenterOnScreen)
{
    auto presenter = screen("presenter", log);
    show(presenter);
    log->clear();
    auto alert = UIAlertController::alertControllerWithTitle("提示", "确认要退保吗？", UIAlertControllerStyle::Alert);
    presenter->presentViewController(alert, false);
    // A full-screen presentation would have logged presenter:viewWillDisappear by now; an alert
    // sends the presenter no appearance calls.
    EXPECT_TRUE(log->empty());
    EXPECT_FALSE(presenter->view()->isHidden());
    EXPECT_TRUE(presenter->isVisible());
}

} // namespace

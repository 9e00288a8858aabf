#include "ScreenTest.h"

#include "Renderer.h"
#include "UIAlertController.h"
#include "UIImage.h"
#include "UINavigationController.h"

#include <cmath>

namespace {

// Screens that move as the phone's do: a push slides, a presentation rises and sinks, an alert fades,
// each drawn from the clock, so that a manual clock shows the frames in between.
class TransitionTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        root = colouredScreen(UIColor::redColor());
        navigation = UINavigationController::initWithRootViewController(root);
        show(navigation);
    }

    static std::shared_ptr<UIViewController> colouredScreen(const UIColor& colour)
    {
        auto screen = UIViewController::create();
        screen->view()->setBackgroundColor(colour);
        return screen;
    }

    // Where a view is drawn now, in the window (its presentation, not its model).
    double drawnX(const std::shared_ptr<UIView>& view) const { return view->presentationTransformToSuperview().tx; }
    double drawnY(const std::shared_ptr<UIView>& view) const { return view->presentationTransformToSuperview().ty; }

    // The colour drawn at a point of the window, from a picture at scale 1.
    uint32_t pixelAt(CGPoint point) const
    {
        auto picture = UIRenderer::renderToImage(*window, 1);
        return picture->pixelAt(static_cast<int>(point.x), static_cast<int>(point.y));
    }

    std::shared_ptr<UIViewController> root;
    std::shared_ptr<UINavigationController> navigation;
};

TEST_F(TransitionTest, APushSlidesInFromTheRightOnTheClock)
{
    auto second = colouredScreen(UIColor::blueColor());
    navigation->pushViewController(second, true);
    settle();
    const double width = window->bounds().size.width;
    // At the start the new screen is still beyond the right edge; the model is already home.
    EXPECT_NEAR(drawnX(second->view()), width, 0.5);
    EXPECT_EQ(second->view()->transform(), CGAffineTransformIdentity);

    advance(0.35 / 2);
    const double halfway = drawnX(second->view());
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, width);
    // The old screen moves left under it, and both show in the picture.
    EXPECT_LT(drawnX(root->view()), 0);
    EXPECT_EQ(pixelAt({width - 10, 400}), 0x0000FFFFu);
    EXPECT_EQ(pixelAt({10, 400}), 0xFF0000FFu);

    advance(0.35 / 2 + 0.01);
    EXPECT_NEAR(drawnX(second->view()), 0, 0.01);
    EXPECT_EQ(root->view()->superview(), nullptr);
    EXPECT_EQ(pixelAt({10, 400}), 0x0000FFFFu);
    EXPECT_FALSE(UIView::hasDrawnAnimations());
}

TEST_F(TransitionTest, TouchesWaitForAPushToSettleSoADoubleTapPushesOnce)
{
    auto push = UIButton::create(CGRectMake(100, 300, 150, 44));
    push->setTitle("下一步", UIControlStateNormal);
    int made = 0;
    push->addTarget(
        [&](UIControl*) {
            ++made;
            navigation->pushViewController(colouredScreen(UIColor::blueColor()), true);
        },
        UIControlEventTouchUpInside);
    root->view()->addSubview(push);
    settle();

    tapAt({175, 322});
    clock->advance(0.1);
    tapAt({175, 322});
    EXPECT_EQ(made, 1);
    advance(0.4);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    // Settled, the screen takes touches again.
    EXPECT_TRUE(navigation->view()->isUserInteractionEnabled());
}

TEST_F(TransitionTest, TheBackSwipeMovesThePageWithTheFingerAndPopsOrReturns)
{
    auto second = colouredScreen(UIColor::blueColor());
    navigation->pushViewController(second, false);
    settle();

    // Hold the finger half-way across: the page follows it, the one beneath shows at the left.
    // The drag starts at the screen's left edge.
    UITouchSimulator::touchDown(*window, {10, 400});
    for (int x = 20; x <= 130; x += 10) {
        clock->advance(1.0 / 60);
        UITouchSimulator::touchMove({static_cast<double>(x), 400});
    }
    EXPECT_NEAR(drawnX(second->view()), 120, 1);
    EXPECT_EQ(root->view()->superview(), navigation->view().get());
    EXPECT_LT(drawnX(root->view()), 0);
    EXPECT_EQ(pixelAt({20, 400}), 0xFF0000FFu);
    EXPECT_EQ(pixelAt({300, 400}), 0x0000FFFFu);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);

    // Back to where it started and let go: nothing pops, the page slides home.
    for (int x = 120; x >= 10; x -= 10) {
        clock->advance(1.0 / 60);
        UITouchSimulator::touchMove({static_cast<double>(x), 400});
    }
    clock->advance(0.5);
    UITouchSimulator::touchUp({10, 400});
    advance(0.5);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_NEAR(drawnX(second->view()), 0, 0.01);
    EXPECT_EQ(root->view()->superview(), nullptr);

    // Far enough: it pops, going on from where the finger left it.
    drag({10, 400}, {220, 400}, 0.3);
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_GT(drawnX(second->view()), 200);
    advance(0.4);
    EXPECT_EQ(second->view()->superview(), nullptr);
    EXPECT_NEAR(drawnX(root->view()), 0, 0.01);
}

TEST_F(TransitionTest, APresentationRisesAndAnAlertFades)
{
    auto sheet = colouredScreen(UIColor::greenColor());
    navigation->presentViewController(sheet, true);
    settle();
    const double height = window->bounds().size.height;
    EXPECT_NEAR(drawnY(sheet->view()), height, 0.5);
    advance(0.2);
    EXPECT_GT(drawnY(sheet->view()), 0);
    EXPECT_LT(drawnY(sheet->view()), height);
    // The screen beneath stays until the new one covers it.
    EXPECT_FALSE(navigation->view()->isHidden());
    advance(0.25);
    EXPECT_NEAR(drawnY(sheet->view()), 0, 0.01);
    EXPECT_TRUE(navigation->view()->isHidden());
    sheet->dismissViewControllerAnimated(true);
    settle();
    EXPECT_FALSE(navigation->view()->isHidden());
    advance(0.2);
    EXPECT_GT(drawnY(sheet->view()), 0);
    // It sinks whole, as it rose: not drawn through a picture of its own at part strength.
    EXPECT_EQ(sheet->view()->presentationAlpha(), 1);
    advance(0.3);
    EXPECT_EQ(sheet->view()->superview(), nullptr);

    auto alert = UIAlertController::alertControllerWithTitle("提示", "确定吗", UIAlertControllerStyle::Alert);
    alert->addAction(UIAlertAction::actionWithTitle("好", UIAlertActionStyle::Default, nullptr));
    navigation->presentViewController(alert, true);
    settle();
    EXPECT_NEAR(alert->view()->presentationAlpha(), 0, 0.01);
    advance(0.2);
    EXPECT_GT(alert->view()->presentationAlpha(), 0.2);
    EXPECT_LT(alert->view()->presentationAlpha(), 0.8);
    EXPECT_EQ(drawnY(alert->view()), 0);
    advance(0.3);
    ASSERT_TRUE(tap("好"));
    // Gone for touches and finders at once, still drawn fading.
    EXPECT_EQ(button("好"), nullptr);
    EXPECT_GT(alert->view()->presentationAlpha(), 0.9);
    advance(0.5);
    EXPECT_EQ(alert->view()->superview(), nullptr);
}

TEST_F(TransitionTest, AnyAnimationIsDrawnAlongItsCurveWithItsDelayRepeatsAndReversals)
{
    auto dot = UIView::create(CGRectMake(0, 100, 20, 20));
    root->view()->addSubview(dot);
    settle();
    UIView::animateWithDuration(1, 0.5, UIViewAnimationOptionCurveLinear | UIViewAnimationOptionAutoreverse, [&] {
        UIView::setAnimationRepeatCount(2);
        dot->setCenter(CGPointMake(110, 110));
    });
    // The model is at its end at once; the drawing waits out the delay at the start.
    EXPECT_EQ(dot->center(), CGPointMake(110, 110));
    advance(0.25);
    EXPECT_NEAR(dot->presentationCenter().x, 10, 1e-9);
    advance(0.5); // a quarter of the way out
    EXPECT_NEAR(dot->presentationCenter().x, 35, 1e-9);
    advance(1); // a quarter of the way back
    EXPECT_NEAR(dot->presentationCenter().x, 85, 1e-9);
    advance(3); // back, then out and back once more: it ends where the model is
    EXPECT_EQ(dot->presentationCenter(), CGPointMake(110, 110));
    EXPECT_FALSE(UIView::hasDrawnAnimations());

    // Removed early, a view is drawn at its model values at once.
    UIView::animateWithDuration(1, [&] { dot->setAlpha(0); });
    advance(0.5);
    EXPECT_NEAR(dot->presentationAlpha(), 0.5, 1e-9);
    dot->removeAllAnimations();
    EXPECT_EQ(dot->presentationAlpha(), 0);
}

TEST_F(TransitionTest, AlertButtonsShowTheirPressedState)
{
    auto alert = UIAlertController::alertControllerWithTitle("提示", "", UIAlertControllerStyle::Alert);
    alert->addAction(UIAlertAction::actionWithTitle("好", UIAlertActionStyle::Default, nullptr));
    navigation->presentViewController(alert, false);
    settle();
    auto ok = button("好");
    ASSERT_NE(ok, nullptr);
    const CGRect frame = ok->convertRectToView(ok->bounds(), window.get());
    const CGPoint centre = CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame));
    const CGPoint corner = CGPointMake(frame.origin.x + 4, frame.origin.y + 4);
    const uint32_t before = pixelAt(corner);
    UITouchSimulator::touchDown(*window, centre);
    EXPECT_TRUE(ok->isHighlighted());
    EXPECT_NE(pixelAt(corner), before);
    UITouchSimulator::touchUp(centre);
    EXPECT_FALSE(ok->isHighlighted());
}

} // namespace

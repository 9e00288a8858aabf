/*
 * Follows a progress overlay through its life: shown on a view, laid out as a centred box, faded,
 * hidden and removed. The tests step the fixture's clock, so delays and fades are checked at exact
 * moments without real waiting. Text mode and activity mode are both covered, and one test draws a
 * half-faded overlay to look at its pixels. The last test lets a task run on another thread and
 * waits for its completion.
 */
#include "PlatformTest.h"

#include "ProgressHUD.h"
#include "Renderer.h"
#include "UIActivityIndicatorView.h"
#include "UIImage.h"
#include "UILabel.h"

#include <cmath>

namespace {

class ProgressHUDTest : public PlatformTest {
protected:
    std::shared_ptr<UIView> screen = UIView::create(CGRectMake(0, 0, 375, 667));
};

TEST_F(ProgressHUDTest, ATextToastIsRemovedFromItsViewOnceHidden)
{
    // The toast: text mode, the message as detail text, margin 10, opacity 0.65.
    auto hud = ProgressHUD::create(screen);
    // Needed for the removal checked at the end: hiding then also takes the overlay out of its
    // view.
    hud->setRemoveFromSuperViewOnHide(true);
    screen->addSubview(hud);
    hud->setMode(ProgressHUDMode::Text);
    hud->setDetailsLabelText("请稍后");
    hud->setMargin(10);
    hud->setOpacity(0.65);
    hud->setLabelFont(UIFont::systemFontOfSize(13));
    hud->setLabelColor(UIColor::whiteColor());
    hud->show(true);
    EXPECT_EQ(ProgressHUD::HUDForView(screen), hud);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_TRUE(hud->indicator()->isHidden()) << "no indicator in text mode";

    const CGRect box = hud->boxFrame();
    const CGSize detail = hud->detailsLabel()->frame().size;
    // The text's width is rounded up to a whole point, and the 20 is the margin of 10 on both
    // sides.
    EXPECT_EQ(box.size.width, std::ceil(hud->detailsLabel()->sizeThatFits({335, 0}).width) + 20);
    EXPECT_EQ(box.size.height, detail.height + 20);
    // Half of 375 and half of 667. The tolerance leaves room for the box to sit on whole points.
    EXPECT_NEAR(CGRectGetMidX(box), 187.5, 0.5);
    EXPECT_NEAR(CGRectGetMidY(box), 333.5, 0.5);

    // Two seconds on the clock, then a fade of 0.3 s; only then does it leave the view.
    int completions = 0;
    hud->setCompletionBlock([&] { ++completions; });
    hud->hide(true, 2.0);
    // At 1.9 s the delay is still running. At 2.1 s it is over and the fade has begun, and at 2.4
    // s the fade has ended as well.
    clock->advance(1.9);
    EXPECT_EQ(hud->superview(), screen.get());
    clock->advance(0.2);
    // The overlay stops counting as showing when the fade starts, not when it has left the view.
    EXPECT_FALSE(hud->isShowing());
    EXPECT_EQ(hud->superview(), screen.get()) << "still fading out";
    clock->advance(0.3);
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(ProgressHUD::HUDForView(screen), nullptr);
}

TEST_F(ProgressHUDTest, ShowingAgainCancelsAPendingHide)
{
    auto hud = ProgressHUD::create(screen);
    hud->setRemoveFromSuperViewOnHide(true);
    screen->addSubview(hud);
    hud->setMode(ProgressHUDMode::Text);
    hud->show(true);
    hud->hide(true, 2.0);
    clock->advance(1.0);
    hud->setDetailsLabelText("第二条");
    hud->show(true); // a second toast on the same view reuses the overlay
    // The clock now stands at 6 s, well past the 2 s at which the first hide was due. Had it
    // stayed pending, the second message would have vanished with it.
    clock->advance(5.0);
    EXPECT_EQ(hud->superview(), screen.get());
    EXPECT_EQ(hud->detailsLabel()->text(), "第二条");
}

TEST_F(ProgressHUDTest, ActivityModeShowsTheIndicatorAndTheTitle)
{
    auto hud = ProgressHUD::showHUDAddedTo(screen, true);
    hud->setLabelText("加载中...");
    // This way of showing turns removal on by itself; an overlay made with create has it set by
    // hand in the tests above.
    EXPECT_TRUE(hud->removeFromSuperViewOnHide());
    EXPECT_TRUE(hud->indicator()->isAnimating());
    EXPECT_EQ(hud->frame(), screen->bounds());
    const CGRect box = hud->boxFrame();
    // A larger y is further down, so the title stands below the indicator.
    EXPECT_GT(hud->label()->frame().origin.y, hud->indicator()->frame().origin.y);
    EXPECT_TRUE(CGRectContainsRect(box, hud->indicator()->frame()));
    EXPECT_TRUE(CGRectContainsRect(box, hud->label()->frame()));

    EXPECT_TRUE(ProgressHUD::hideHUDForView(screen, false));
    EXPECT_EQ(hud->superview(), nullptr) << "without animation it leaves at once";
    EXPECT_FALSE(hud->indicator()->isAnimating());
    // The result tells whether an overlay was found, and the first call has already removed the
    // only one.
    EXPECT_FALSE(ProgressHUD::hideHUDForView(screen, false));
}

TEST_F(ProgressHUDTest, AFadingOverlayDrawsItsBoxAloneThroughItsGroup)
{
    screen->setBackgroundColor(UIColor::whiteColor());
    auto hud = ProgressHUD::create(screen);
    screen->addSubview(hud);
    hud->setMode(ProgressHUDMode::Text);
    hud->setDetailsLabelText("请稍后");
    hud->show(true);
    // Stopping halfway matters: the overlay is then partly transparent and has to be drawn as a
    // group.
    clock->advance(ProgressHUD::kAnimationDuration / 2); // half faded in

    // Drawn at 2 pixels a point, so the positions below are doubled.
    auto image = UIRenderer::renderToImage(*screen, 2);
    const CGRect box = hud->boxFrame();
    // 12 pixels are 6 points in from the box's left edge, at half its height.
    const uint32_t inside =
        image->pixelAt(static_cast<int>(CGRectGetMinX(box) * 2 + 12), static_cast<int>(CGRectGetMidY(box) * 2));
    // White has FF in its top byte, so a lower value shows that the box was drawn over the
    // background.
    EXPECT_LT(inside >> 24, 0xF0u) << "the box shows, darkened";
    EXPECT_EQ(image->pixelAt(20, 20), 0xFFFFFFFFu) << "the rest of the screen is as it was";
    // The box with room for strokes (8 points each side), at 2 pixels a point; not the screen.
    const CGRect reach = CGRectInset(box, -8, -8);
    // Each point covers 2 by 2 pixels, hence the factor 4. A group as large as the screen would
    // exceed this limit.
    EXPECT_LE(UIRenderer::lastGroupPixelCount(), static_cast<size_t>(reach.size.width * reach.size.height * 4));
}

TEST_F(ProgressHUDTest, ShownWhileATaskRunsOffTheMainThread)
{
    auto hud = ProgressHUD::showHUDAddedTo(screen, false);
    bool ran = false, completed = false;
    // The task and the completion refer to local variables, so the test has to stay in this
    // function until both have run.
    hud->showWhileExecuting([&] { ran = true; }, true, nullptr, [&] { completed = true; });
    // The task runs on another thread, so stepping the clock alone would not be enough to see it
    // finish.
    ASSERT_TRUE(waitFor([&] { return completed; }));
    EXPECT_TRUE(ran);
    // The overlay was told to hide with animation, so the fade must run out before it leaves the
    // view.
    clock->advance(0.3);
    EXPECT_EQ(hud->superview(), nullptr);
}

} // namespace

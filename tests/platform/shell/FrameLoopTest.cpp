// The one turn of the loop that the window and headless runs share: work, layout, a frame when
// something changed or moves, and sleep until the next thing to do.
#include "PlatformTest.h"

#include "AppShell.h"
#include "FontWarmUp.h"
#include "FrameLoop.h"
#include "GlyphWarmUp.h"
#include "IdleWarmUp.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIView.h"
#include "UIWindow.h"

#include <cairo.h>

#include <cmath>

namespace {

class FrameLoopTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        window = UIWindow::create(CGRectMake(0, 0, 100, 100));
        window->setBackgroundColor(UIColor::whiteColor());
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        UIView::resetAnimations();
        UIApplication::sharedApplication().reset();
        PlatformTest::TearDown();
    }
    uint32_t pixel(const FrameLoop& frames, int x, int y) const
    {
        cairo_surface_flush(frames.surface());
        const unsigned char* data = cairo_image_surface_get_data(frames.surface());
        const int stride = cairo_image_surface_get_stride(frames.surface());
        return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    }
    std::shared_ptr<UIWindow> window;
};

// Lays its one subview out to fill it, and counts its layouts.
class FillingView : public UIView {
public:
    using UIView::UIView;
    int layouts = 0;
    void layoutSubviews() override
    {
        ++layouts;
        for (auto& subview : subviews())
            subview->setFrame(bounds());
    }
};

TEST_F(FrameLoopTest, ATurnLaysOutAndDrawsOnlyWhenSomethingChanged)
{
    FrameLoop frames(CGSizeMake(100, 100), 1);
    auto box = std::make_shared<FillingView>(CGRectMake(0, 0, 50, 50));
    window->addSubview(box);
    frames.turn();
    EXPECT_EQ(frames.frameCount(), 1u);
    frames.turn();
    EXPECT_EQ(frames.frameCount(), 1u) << "nothing changed, nothing drawn";

    // Work posted from a reply adds a view; the same turn lays it out and shows it.
    NSRunLoop::mainRunLoop().post([&] {
        auto red = UIView::create(CGRectZero);
        red->setBackgroundColor(UIColor::redColor());
        box->addSubview(red);
        box->setNeedsLayout();
    });
    const int layouts = box->layouts;
    frames.turn();
    EXPECT_GT(box->layouts, layouts);
    EXPECT_EQ(frames.frameCount(), 2u);
    EXPECT_EQ(pixel(frames, 25, 25), 0xFFFF0000u) << "laid out to fill the box, and drawn";
    EXPECT_EQ(pixel(frames, 75, 75), 0xFFFFFFFFu);
}

TEST_F(FrameLoopTest, ItSleepsUntilTheNextTimerOrAnimationFrame)
{
    FrameLoop frames(CGSizeMake(100, 100), 1);
    frames.turn();
    EXPECT_EQ(frames.secondsUntilWork(30), 30) << "nothing to do: the whole limit";
    NSRunLoop::mainRunLoop().schedule(NSRunLoop::mainRunLoop().now() + 2, [] {});
    EXPECT_DOUBLE_EQ(frames.secondsUntilWork(30), 2);

    auto box = UIView::create(CGRectMake(0, 0, 10, 10));
    window->addSubview(box);
    UIView::animateWithDuration(0.3, [&] { box->setAlpha(0); });
    EXPECT_NEAR(frames.secondsUntilWork(30), 1.0 / 60, 1e-9) << "one frame while it moves";
    const auto before = frames.frameCount();
    clock->advance(0.1);
    frames.turn();
    EXPECT_EQ(frames.frameCount(), before + 1) << "a moving view is drawn on every turn";
}

// Once the launch has settled (its first frame drawn, a quarter of a second with nothing to do and
// no request in flight), a turn with nothing else to do loads one of the fonts screens set text
// in, so that a screen's first frame finds them loaded; posted work goes first and starts the
// quiet period again, and the loop does not sleep while fonts are left.
TEST_F(FrameLoopTest, OnceTheLaunchHasSettledIdleTurnsLoadTheFontsOneATurn)
{
    IdleWarmUp::restart();
    const size_t fonts = FontWarmUp::remaining();
    ASSERT_GT(fonts, 1u);
    FrameLoop frames(CGSizeMake(100, 100), 2);
    EXPECT_FALSE(frames.hasIdleWork()) << "nothing before the first frame";
    frames.turn();
    EXPECT_EQ(frames.frameCount(), 1u);
    EXPECT_FALSE(frames.hasIdleWork()) << "the launch has not settled yet";
    EXPECT_DOUBLE_EQ(frames.secondsUntilIdleWork(), 0.25);
    clock->advance(0.25);
    EXPECT_TRUE(frames.hasIdleWork());

    bool ran = false;
    dispatch_async(dispatch_get_main_queue(), [&] { ran = true; });
    EXPECT_TRUE(frames.turn(30));
    EXPECT_TRUE(ran);
    EXPECT_EQ(FontWarmUp::remaining(), fonts) << "a turn that runs posted work loads none";
    EXPECT_FALSE(frames.hasIdleWork()) << "work starts the quiet period again";

    clock->advance(0.25);
    for (size_t turn = 1; turn <= fonts; ++turn) {
        EXPECT_FALSE(frames.turn(30)) << "loading a font is idle work, and the turn does not sleep";
        EXPECT_EQ(FontWarmUp::remaining(), fonts - turn);
    }
    while (frames.hasIdleWork())
        EXPECT_FALSE(frames.turn(30));
    EXPECT_FALSE(frames.turn(0)) << "idle again: nothing to do";
    EXPECT_EQ(frames.frameCount(), 1u) << "loading fonts draws nothing";
}

// Characters an application names are drawn on a worker, not in the main loop's turns: none before
// the launch's first frame, which has the processor to itself, all of them after it.
TEST_F(FrameLoopTest, CharactersTheApplicationNamesAreDrawnOnAWorkerAfterTheFirstFrame)
{
    IdleWarmUp::restart();
    const size_t fonts = FontWarmUp::remaining();
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "旅行保障订"; // 100 characters of three bytes each
    GlyphWarmUp::restart();
    const size_t before = GlyphWarmUp::pending();
    AppShell::loadCharactersWhenIdle(UIFont::systemFontOfSize(14), text);
    EXPECT_EQ(FontWarmUp::remaining(), fonts) << "no idle turn of the main loop is spent on them";

    FrameLoop frames(CGSizeMake(100, 100), 2);
    EXPECT_EQ(GlyphWarmUp::pending(), before + 100) << "nothing is drawn before the first frame";
    frames.turn();
    EXPECT_EQ(frames.frameCount(), 1u);
    GlyphWarmUp::waitUntilDrawn();
    EXPECT_EQ(GlyphWarmUp::pending(), 0u);
    EXPECT_EQ(FontWarmUp::remaining(), fonts);
}

// After the fonts, idle turns do the set-ups that libraries make on their first use (date
// formatting, the digest), one a turn, by the same rule as the fonts.
TEST_F(FrameLoopTest, AfterTheFontsIdleTurnsSetUpTheLibrariesOneATurn)
{
    IdleWarmUp::restart();
    FrameLoop frames(CGSizeMake(100, 100), 2);
    frames.turn();
    clock->advance(0.25);
    while (FontWarmUp::remaining() > 0)
        ASSERT_FALSE(frames.turn(30));
    ASSERT_TRUE(frames.hasIdleWork()) << "the libraries' set-ups follow the fonts";
    const size_t setUps = IdleWarmUp::remaining();
    EXPECT_GE(setUps, 2u);

    for (size_t turn = 1; turn <= setUps; ++turn) {
        EXPECT_FALSE(frames.turn(30)) << "a set-up is idle work";
        EXPECT_EQ(IdleWarmUp::remaining(), setUps - turn) << "one a turn";
    }
    EXPECT_FALSE(frames.hasIdleWork());
    EXPECT_TRUE(std::isinf(frames.secondsUntilIdleWork())) << "none is coming";
    EXPECT_EQ(frames.frameCount(), 1u) << "the set-ups draw nothing";
}

} // namespace

#include "ScreenTest.h"

#include "FrameDamage.h"
#include "GroupBackingStore.h"
#include "Renderer.h"
#include "UIActivityIndicatorView.h"
#include "UINavigationController.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Screens that slide (a push, a presentation going) are drawn once into a picture that each frame of
// the slide moves, as the phone moves a screen's layer; every frame is still the frame drawn whole.
class MovingPictureTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        GroupBackingStore::clear();
    }
    void TearDown() override
    {
        FrameDamage::setEnabled(true);
        GroupBackingStore::setEnabled(true);
        GroupBackingStore::clear();
        ScreenTest::TearDown();
    }

    // A screen as the application's are: a background, rows of text over pictures with rounded
    // corners, a translucent badge with a shadow, a label between pixels.
    static std::shared_ptr<UIViewController> busyScreen(const UIColor& background)
    {
        auto screen = UIViewController::create();
        const auto& view = screen->view();
        view->setBackgroundColor(background);
        for (int i = 0; i < 8; ++i) {
            auto row = UIView::create(CGRectMake(10, 80 + i * 60.5, 355, 54));
            row->setBackgroundColor(UIColor::whiteColor());
            row->layer()->setCornerRadius(8);
            row->setClipsToBounds(true);
            auto picture = UIImageView::create(CGRectMake(6, 6, 42, 42));
            picture->setImage(UIImage::imageWithColor(UIColor::rgb(30 * i, 90, 160), {21, 21}));
            picture->layer()->setCornerRadius(21);
            picture->setClipsToBounds(true);
            row->addSubview(picture);
            auto label = UILabel::create(CGRectMake(58, 15.25, 280, 24));
            label->setText("保险订单 " + std::to_string(i));
            row->addSubview(label);
            view->addSubview(row);
        }
        auto badge = UIView::create(CGRectMake(300.5, 20.25, 50, 30));
        badge->setBackgroundColor(UIColor::rgb(220, 60, 40, 0.7));
        badge->layer()->setShadowOpacity(0.4);
        badge->layer()->setShadowRadius(4);
        view->addSubview(badge);
        return screen;
    }

    // How two frames differ: the channels that differ by more than a few levels, and the most any
    // channel differs. Where the edge of the picture or of a screen over it cuts a rounded clip's curve,
    // the frame drawn whole rasterises the curve cut and the picture whole: those few pixels differ
    // by some levels.
    struct Difference {
        size_t channels = 0;
        int most = 0;
    };
    static Difference difference(const UIFrameBuffer& one, const UIFrameBuffer& other)
    {
        Difference d;
        for (size_t i = 0; i < size_t{750} * 1334 * 4; ++i) {
            const int levels = std::abs(one.pixels()[i] - other.pixels()[i]);
            d.channels += levels > 3 ? 1 : 0;
            d.most = std::max(d.most, levels);
        }
        return d;
    }

    // Draws frames a sixtieth of a second apart until `moving` ends, each both ways: where it changed,
    // with kept pictures, and whole, afresh. Each pair must agree; returns the frames drawn.
    int framesAgree(const char* what, const std::function<void(int frame)>& during = nullptr)
    {
        int frame = 0;
        do {
            if (during)
                during(frame);
            clock->advance(1.0 / 60);
            const size_t reusedBefore = GroupBackingStore::reuseCount();
            kept.render(*window);
            reused.push_back(GroupBackingStore::reuseCount() - reusedBefore);
            held.push_back(GroupBackingStore::bytesHeld());
            FrameDamage::setEnabled(false);
            GroupBackingStore::setEnabled(false);
            whole.render(*window);
            GroupBackingStore::setEnabled(true);
            FrameDamage::setEnabled(true);
            const Difference d = difference(kept, whole);
            EXPECT_LE(d.channels, 160u) << what << ", frame " << frame;
            EXPECT_LE(d.most, 16) << what << ", frame " << frame;
            ++frame;
        } while (UIView::hasDrawnAnimations() && frame < 120);
        return frame;
    }

    void clearCounts()
    {
        reused.clear();
        held.clear();
    }

    UIFrameBuffer kept{750, 1334};
    UIFrameBuffer whole{750, 1334};
    std::vector<size_t> reused, held; // per frame: pictures composited again, bytes kept
};

// A push slides both screens; a presentation going sinks its screen. After the frame that draws the
// pictures, each frame composites them (the one beneath until the other covers it) and draws only what
// the screens uncover; once the screens rest, the pictures go.
TEST_F(MovingPictureTest, SlidingScreensAreDrawnOnceAndMovedAsPictures)
{
    auto navigation = UINavigationController::initWithRootViewController(busyScreen(UIColor::rgb(240, 240, 230)));
    show(navigation);
    framesAgree("at rest");

    struct Case {
        const char* what;
        std::function<void()> start;
        size_t pictures; // screens moving
    };
    const std::vector<Case> cases{
        {"a push", [&] { navigation->pushViewController(busyScreen(UIColor::rgb(230, 240, 250)), true); }, 2},
        {"a pop", [&] { navigation->popViewControllerAnimated(true); }, 2},
        {"a presentation going",
         [&] {
             navigation->presentViewController(busyScreen(UIColor::rgb(250, 235, 235)), false);
             framesAgree("presented");
             navigation->dismissViewControllerAnimated(true);
         },
         1},
    };
    for (const auto& c : cases) {
        c.start();
        clearCounts();
        const int frames = framesAgree(c.what);
        ASSERT_GT(frames, 10) << c.what;
        EXPECT_GT(held[0], 0u) << c.what << ": the first frame keeps the pictures";
        for (int f = 1; f + 1 < frames; ++f) {
            EXPECT_GE(reused[f], 1u) << c.what << ", frame " << f;
            if (f < frames / 2) {
                EXPECT_EQ(reused[f], c.pictures) << c.what << ", frame " << f;
            }
        }
        EXPECT_EQ(held.back(), 0u) << c.what << ": the pictures go once the screens rest";
    }
}

// What changes inside a sliding screen shows in the frame it changes in: a label's new text draws the
// picture again; a spinner that turns by the clock keeps the screen from a picture while it turns.
TEST_F(MovingPictureTest, ASlidingScreenThatChangesInsideIsDrawnAsItChanges)
{
    auto navigation = UINavigationController::initWithRootViewController(busyScreen(UIColor::rgb(240, 240, 230)));
    show(navigation);
    auto next = busyScreen(UIColor::rgb(230, 240, 250));
    auto label = UILabel::create(CGRectMake(20, 30, 200, 24));
    next->view()->addSubview(label);
    framesAgree("at rest");
    navigation->pushViewController(next, true);
    clearCounts();
    framesAgree("a label changing as the screen slides in", [&](int frame) {
        if (frame == 6)
            label->setText("已支付");
    });
    EXPECT_EQ(reused[6], 1u) << "the screen beneath is kept; the one that changed is drawn again";
    EXPECT_EQ(reused[7], 2u);

    auto spinner = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray);
    spinner->setFrame(CGRectMake(170, 300, 30, 30));
    next->view()->addSubview(spinner);
    spinner->startAnimating();
    navigation->popViewControllerAnimated(true);
    clearCounts();
    const int frames = framesAgree("a spinner turning as its screen slides out");
    for (int f = 1; f + 1 < frames; ++f)
        EXPECT_EQ(reused[f], 1u) << "only the screen without the spinner, frame " << f;
    spinner->stopAnimating();
}

// A presented screen that rests keeps a moving picture: the one it rose as, or, once it changed, one
// drawn in a frame that draws nothing else. The first frame of its going composites that picture
// instead of drawing the screen whole; every frame is still the frame drawn whole, and the picture
// goes with the screen.
TEST_F(MovingPictureTest, APresentedScreenGoesAsThePictureMadeWhileItRested)
{
    const double ahead = UIRenderer::timeForPicturesAhead();
    UIRenderer::setTimeForPicturesAhead(1.0); // a frame under the sanitizers has time for it too
    auto navigation = UINavigationController::initWithRootViewController(busyScreen(UIColor::rgb(240, 240, 230)));
    show(navigation);
    framesAgree("at rest");
    auto presented = busyScreen(UIColor::rgb(250, 235, 235));
    auto label = UILabel::create(CGRectMake(20, 30, 200, 24));
    presented->view()->addSubview(label);
    navigation->presentViewController(presented, true);
    framesAgree("rising");
    label->setText("已支付"); // what it showed as it rose is no longer what it shows
    framesAgree("changed at rest");
    const size_t prepared = GroupBackingStore::preparedCount();
    kept.render(*window); // nothing changed: the frame draws nothing
    EXPECT_EQ(GroupBackingStore::preparedCount() - prepared, 1u) << "the resting screen's picture";
    kept.render(*window);
    EXPECT_EQ(GroupBackingStore::preparedCount() - prepared, 1u) << "made once";

    navigation->dismissViewControllerAnimated(true);
    clearCounts();
    const int frames = framesAgree("going");
    ASSERT_GT(frames, 10);
    EXPECT_EQ(reused[0], 1u) << "the first frame of its going composites the picture made while it rested";
    EXPECT_EQ(held.back(), 0u) << "the picture goes once the screen has gone";
    UIRenderer::setTimeForPicturesAhead(ahead);
}

} // namespace

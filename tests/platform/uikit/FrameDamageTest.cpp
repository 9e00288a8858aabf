#include "PlatformTest.h"

#include "BoxOverlay.h"
#include "FrameDamage.h"
#include "Renderer.h"
#include "UIActivityIndicatorView.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScrollView.h"

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

class FrameDamageTest : public PlatformTest {
protected:
    // The pixels of two 400 x 800 frames that differ by more than the step of antialiasing that a
    // rounded clip's edge pixel takes when an area's edge cuts its corner (a few levels a channel).
    static size_t differingPixels(const UIFrameBuffer& one, const UIFrameBuffer& other)
    {
        size_t differing = 0;
        for (size_t i = 0; i < size_t{400} * 800 * 4; ++i)
            differing += std::abs(one.pixels()[i] - other.pixels()[i]) > 3 ? 1 : 0;
        return differing;
    }

    void TearDown() override
    {
        FrameDamage::setEnabled(true);
        PlatformTest::TearDown();
    }
};

// A frame drawn only where the tree changed since the last is the frame drawn whole, pixel for pixel,
// through each kind of change a screen makes: a text, a colour, a move between pixels, a view
// hidden, removed, added or brought to the front, a scroll, a fade, an animation on its way and at
// its end, a spinner that turns by the clock. A change to a small view draws few views.
TEST_F(FrameDamageTest, FramesDrawnWhereTheyChangedAreTheFramesDrawnWhole)
{
    auto root = UIView::create(CGRectMake(0, 0, 200, 400));
    root->setBackgroundColor(UIColor::rgb(250, 240, 230));
    for (int i = 0; i < 25; ++i) {
        auto tile = UILabel::create(CGRectMake(2 + (i % 5) * 39.5, 100 + (i / 5) * 39, 36, 34));
        tile->setText(std::to_string(i));
        tile->setBackgroundColor(UIColor::rgb(230, 200 + i, 180));
        tile->layer()->setCornerRadius(6);
        root->addSubview(tile);
    }
    auto scroll = std::make_shared<UIScrollView>(CGRectMake(0, 300, 200, 100));
    scroll->setContentSize(CGSizeMake(200, 600));
    root->addSubview(scroll);
    std::vector<std::shared_ptr<UILabel>> rows;
    for (int i = 0; i < 12; ++i) {
        auto row = UILabel::create(CGRectMake(10, 5 + i * 45.5, 180, 40));
        row->setText("行 " + std::to_string(i));
        row->setBackgroundColor(i % 2 ? UIColor::whiteColor() : UIColor::colorWithWhite(0.8, 0.5));
        scroll->addSubview(row);
        rows.push_back(row);
    }
    auto title = UILabel::create(CGRectMake(10, 10, 120, 24));
    title->setText("我的保单");
    root->addSubview(title);
    auto picture = UIImageView::create(CGRectMake(140, 10, 50, 50));
    picture->setImage(UIImage::imageWithColor(UIColor::rgb(200, 40, 40), {25, 25}));
    picture->layer()->setCornerRadius(12);
    picture->setClipsToBounds(true);
    root->addSubview(picture);
    auto badge = UIView::create(CGRectMake(20.25, 60.5, 30, 30));
    badge->setBackgroundColor(UIColor::rgb(20, 120, 220, 0.6));
    badge->layer()->setShadowOpacity(0.5);
    badge->layer()->setShadowRadius(3);
    root->addSubview(badge);
    auto spinner = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray);
    spinner->setFrame(CGRectMake(80, 70, 30, 30));
    root->addSubview(spinner);
    auto overlay = std::make_shared<BoxOverlay>(root->bounds(), CGRectMake(70, 170, 60, 50));

    struct Step {
        const char* what;
        std::function<void()> change;
        bool few; // only a few views drawn
    };
    const std::vector<Step> steps{
        {"the first frame", [] {}, false},
        {"the same frame again", [] {}, true},
        {"a title's text", [&] { title->setText("已支付 订单"); }, true},
        {"a row's colour", [&] { rows[1]->setBackgroundColor(UIColor::rgb(200, 250, 200)); }, true},
        {"a view moved between pixels", [&] { badge->setFrame(CGRectMake(60.75, 80.25, 30, 30)); }, true},
        {"a view hidden", [&] { picture->setHidden(true); }, true},
        {"a view shown", [&] { picture->setHidden(false); }, true},
        {"a view brought to the front", [&] { root->bringSubviewToFront(scroll.get()); }, false},
        {"a view removed", [&] { badge->removeFromSuperview(); }, false},
        {"a view added", [&] { root->addSubview(badge); }, false},
        {"scrolled between pixels", [&] { scroll->setContentOffset(CGPointMake(0, 30.25)); }, false},
        {"a fade halfway",
         [&] {
             UIView::animateWithDuration(1, [&] { title->setAlpha(0.2); });
             clock->advance(0.5);
         },
         true},
        {"a move halfway",
         [&] {
             UIView::animateWithDuration(1, [&] { picture->setCenter(CGPointMake(100, 40)); });
             clock->advance(0.5);
         },
         true},
        {"the animations ended", [&] { clock->advance(1); }, true},
        {"a spinner started", [&] { spinner->startAnimating(); }, true},
        {"the spinner turned", [&] { clock->advance(0.1); }, true},
        {"the spinner stopped", [&] { spinner->stopAnimating(); }, true},
        // It damages its box, not the screen it covers.
        {"an overlay painting a box over everything shown", [&] { root->addSubview(overlay); }, false},
        {"the overlay fading",
         [&] {
             UIView::animateWithDuration(1, [&] { overlay->setAlpha(0.3); });
             clock->advance(0.5);
         },
         true},
        {"the overlay removed", [&] { overlay->removeFromSuperview(); }, false},
    };
    UIFrameBuffer damaged(400, 800), whole(400, 800);
    for (const auto& step : steps) {
        step.change();
        damaged.render(*root);
        const size_t drawn = UIRenderer::lastDrawnViewCount();
        FrameDamage::setEnabled(false);
        whole.render(*root);
        FrameDamage::setEnabled(true);
        const size_t all = UIRenderer::lastDrawnViewCount();
        EXPECT_EQ(differingPixels(damaged, whole), 0u) << step.what;
        if (step.few) {
            EXPECT_LE(drawn * 3, all) << step.what;
        }
    }
}

// A frame into a picture that changed size, or of another tree, is drawn whole.
TEST_F(FrameDamageTest, AnotherTreeOrPictureSizeIsDrawnWhole)
{
    auto first = UIView::create(CGRectMake(0, 0, 100, 100));
    first->setBackgroundColor(UIColor::blackColor());
    auto second = UIView::create(CGRectMake(0, 0, 100, 100));
    second->setBackgroundColor(UIColor::whiteColor());
    FrameDamage damage;
    const auto isWhole = [](const std::vector<cairo_rectangle_int_t>& areas, int size) {
        return areas.size() == 1 && areas[0].x == 0 && areas[0].y == 0 && areas[0].width == size &&
               areas[0].height == size;
    };
    EXPECT_TRUE(isWhole(damage.collect(*first, 200, 200), 200)) << "the first frame";
    EXPECT_TRUE(damage.collect(*first, 200, 200).empty()) << "nothing changed";
    EXPECT_TRUE(isWhole(damage.collect(*second, 200, 200), 200)) << "another tree";
    EXPECT_TRUE(isWhole(damage.collect(*second, 100, 100), 100)) << "another size";
    damage.forget();
    EXPECT_TRUE(isWhole(damage.collect(*second, 100, 100), 100)) << "forgotten";
    EXPECT_TRUE(damage.collect(*second, 100, 100).empty());
}

} // namespace

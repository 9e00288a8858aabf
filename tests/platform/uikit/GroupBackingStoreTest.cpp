#include "PlatformTest.h"

#include "FrameDamage.h"
#include "GroupBackingStore.h"
#include "PicturePages.h"
#include "Renderer.h"
#include "UIActivityIndicatorView.h"
#include "UILabel.h"
#include "UIScrollView.h"

#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace {

class GroupBackingStoreTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        GroupBackingStore::clear();
        // Whole frames: what each frame composites from kept pictures is counted over all of it.
        FrameDamage::setEnabled(false);
    }
    void TearDown() override
    {
        FrameDamage::setEnabled(true);
        GroupBackingStore::setEnabled(true);
        GroupBackingStore::setByteLimit(m_limit);
        GroupBackingStore::clear();
        UIRenderer::setTimeForPicturesAhead(m_ahead);
        PlatformTest::TearDown();
    }

    // A card as the rows of a list draw them: translucent layers over each other, a label, seen
    // through a mask with rounded corners (or a plain rectangle; or none).
    static std::shared_ptr<UIView> maskedCard(CGRect frame, std::optional<double> maskRadius = 9)
    {
        auto card = UIView::create(frame);
        card->setBackgroundColor(UIColor::colorWithWhite(0.9, 0.6));
        for (int i = 0; i < 3; ++i) {
            auto band = UIView::create(CGRectMake(i * 9.5, i * 7.25, 90, 40));
            band->setBackgroundColor(UIColor::rgb(40 * i, 120, 200, 0.55));
            card->addSubview(band);
        }
        auto label = UILabel::create(CGRectMake(10, 50, 150, 24));
        label->setText("保障 Card");
        card->addSubview(label);
        if (!maskRadius)
            return card;
        auto mask = UIView::create(card->bounds());
        mask->setBackgroundColor(UIColor::blackColor());
        mask->layer()->setCornerRadius(*maskRadius);
        card->setMaskView(mask);
        return card;
    }

private:
    size_t m_limit = GroupBackingStore::byteLimit();
    double m_ahead = UIRenderer::timeForPicturesAhead();
};

// Each frame drawn from kept pictures is the frame drawn afresh, byte for byte, through scrolling
// by whole and by part pixels, changes inside a card, an animation and a spinner that turns by the
// clock; the unchanged cards are composited from their kept pictures.
TEST_F(GroupBackingStoreTest, FramesFromKeptPicturesAreTheFramesDrawnAfresh)
{
    auto root = UIView::create(CGRectMake(0, 0, 200, 300));
    root->setBackgroundColor(UIColor::rgb(250, 240, 230));
    auto scroll = std::make_shared<UIScrollView>(root->bounds());
    scroll->setContentSize(CGSizeMake(200, 700));
    root->addSubview(scroll);
    std::vector<std::shared_ptr<UIView>> cards;
    for (int i = 0; i < 3; ++i) {
        cards.push_back(maskedCard(CGRectMake(10, 20 + i * 90.5, 180, 80)));
        scroll->addSubview(cards.back());
    }
    auto spinner = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray);
    spinner->setFrame(CGRectMake(140, 10, 30, 30));
    cards[2]->addSubview(spinner);
    spinner->startAnimating();
    auto label = std::static_pointer_cast<UILabel>(cards[0]->subviews().back());
    auto band = cards[1]->subviews().front();

    struct Step {
        const char* what;
        std::function<void()> change;
        size_t reused; // cards composited from a kept picture
    };
    const std::vector<Step> steps{
        {"the first frame", [] {}, 0},
        {"the same frame again", [] {}, 2},
        {"scrolled by whole pixels", [&] { scroll->setContentOffset(CGPointMake(0, 10)); }, 2},
        {"a label's text", [&] { label->setText("已支付"); }, 1},
        {"a layer's colour", [&] { band->setBackgroundColor(UIColor::rgb(200, 20, 20, 0.5)); }, 1},
        {"a layer hidden", [&] { band->setHidden(true); }, 1},
        {"a layer added", [&] { cards[0]->addSubview(UIView::create(CGRectMake(5, 5, 20, 20))); }, 1},
        {"an animation halfway",
         [&] {
             UIView::animateWithDuration(1, [&] { label->setAlpha(0.2); });
             clock->advance(0.5);
         },
         1},
        {"the animation ended", [&] { clock->advance(1); }, 1},
        {"the clock moves on", [&] { clock->advance(0.25); }, 2},
        // The scroll view's clip then lies between pixels.
        {"scrolled between pixels", [&] { scroll->setContentOffset(CGPointMake(0, 10.25)); }, 0},
    };
    UIFrameBuffer kept(400, 600), fresh(400, 600);
    for (const auto& step : steps) {
        step.change();
        const size_t before = GroupBackingStore::reuseCount();
        kept.render(*root);
        EXPECT_EQ(GroupBackingStore::reuseCount() - before, step.reused) << step.what;
        GroupBackingStore::setEnabled(false);
        fresh.render(*root);
        GroupBackingStore::setEnabled(true);
        EXPECT_EQ(std::memcmp(kept.pixels(), fresh.pixels(), 400 * 600 * 4), 0) << step.what;
    }
}

// A row with an opaque background, masked by a plain rectangle lying on whole device pixels, draws
// as the row clipped to its bounds, with no picture made for it; between pixels, or over a
// translucent background, it is drawn through the mask.
TEST_F(GroupBackingStoreTest, ARectangleMaskOnWholePixelsOfAnOpaqueRowDrawsAsAClipWithoutAPicture)
{
    struct Case {
        const char* what;
        CGRect frame;
        UIColor background;
        bool pictured;
    };
    const std::vector<Case> cases{
        {"on whole pixels", CGRectMake(10, 20, 180, 80), UIColor::whiteColor(), false},
        {"between pixels", CGRectMake(10, 20.25, 180, 80), UIColor::whiteColor(), true},
        {"a translucent background", CGRectMake(10, 20, 180, 80), UIColor::colorWithWhite(0.9, 0.6), true},
    };
    for (const auto& c : cases) {
        GroupBackingStore::clear();
        auto masked = UIView::create(CGRectMake(0, 0, 200, 300));
        masked->setBackgroundColor(UIColor::rgb(250, 240, 230));
        masked->addSubview(maskedCard(c.frame, 0));
        masked->subviews().front()->setBackgroundColor(c.background);
        auto clipped = UIView::create(CGRectMake(0, 0, 200, 300));
        clipped->setBackgroundColor(UIColor::rgb(250, 240, 230));
        clipped->addSubview(maskedCard(c.frame, std::nullopt));
        clipped->subviews().front()->setBackgroundColor(c.background);
        clipped->subviews().front()->setClipsToBounds(true);
        UIFrameBuffer throughMask(400, 600), throughClip(400, 600);
        throughMask.render(*masked);
        EXPECT_EQ(GroupBackingStore::bytesHeld() > 0, c.pictured) << c.what;
        throughClip.render(*clipped);
        if (!c.pictured) {
            EXPECT_EQ(std::memcmp(throughMask.pixels(), throughClip.pixels(), 400 * 600 * 4), 0) << c.what;
        }
    }
}

// Kept pictures stay within the limit for the process, and go with the views they show.
TEST_F(GroupBackingStoreTest, KeptPicturesStayWithinTheLimitAndGoWithTheirViews)
{
    const size_t limit = size_t{2} << 20;
    GroupBackingStore::setByteLimit(limit);
    auto root = UIView::create(CGRectMake(0, 0, 400, 1000));
    for (int i = 0; i < 40; ++i)
        root->addSubview(maskedCard(CGRectMake((i % 4) * 100, (i / 4) * 100, 100, 100)));
    UIFrameBuffer frame(800, 2000);
    frame.render(*root);
    const size_t held = GroupBackingStore::bytesHeld();
    EXPECT_LE(held, limit);
    EXPECT_GT(held, limit / 2);

    auto last = root->subviews().back();
    root->removeAllSubviews();
    root->addSubview(last);
    frame.render(*root);
    EXPECT_GT(GroupBackingStore::bytesHeld(), 0u);
    EXPECT_LT(GroupBackingStore::bytesHeld(), held / 4) << "only the card still shown";
    root->removeAllSubviews();
    last.reset();
    frame.render(*root);
    EXPECT_EQ(GroupBackingStore::bytesHeld(), 0u);
}

// A screen opened again, after the last one's views went, keeps its pictures in the memory those
// left: the memory written for pictures stays what one screen needs, and each frame is the frame
// drawn afresh, though its pictures start where others were.
TEST_F(GroupBackingStoreTest, PicturesOfAScreenOpenedAgainTakeTheMemoryTheLastOneLeft)
{
    UIFrameBuffer kept(400, 600), fresh(400, 600);
    size_t touched = 0;
    for (int opening = 0; opening < 20; ++opening) {
        auto root = UIView::create(CGRectMake(0, 0, 200, 300));
        for (int i = 0; i < 4; ++i) {
            auto card = maskedCard(CGRectMake(10, 10 + i * 70, 180, 60));
            card->setBackgroundColor(UIColor::colorWithWhite(0.1 * (opening % 10), 0.3 + 0.02 * i));
            root->addSubview(card);
        }
        kept.render(*root);
        EXPECT_GT(PicturePages::bytesInUse(), size_t{4 * 360 * 120 * 4}) << "opening " << opening;
        if (opening == 0)
            touched = PicturePages::bytesTouched();
        EXPECT_EQ(PicturePages::bytesTouched(), touched) << "opening " << opening;
        GroupBackingStore::setEnabled(false);
        fresh.render(*root);
        GroupBackingStore::setEnabled(true);
        EXPECT_EQ(std::memcmp(kept.pixels(), fresh.pixels(), 400 * 600 * 4), 0) << "opening " << opening;
    }
}

// Masked cards beneath a screen (an opaque view over them) are not drawn, but the frames' spare time
// prepares their pictures: when the screen goes, the frame that shows them
// composites them from those pictures, and shows what a frame drawn afresh shows. With no time to
// spare, nothing is prepared and that frame draws them all. A card that an animation moves, or
// one outside the frame, is not prepared.
TEST_F(GroupBackingStoreTest, PicturesOfMaskedViewsBeneathAScreenArePreparedAheadAndShownFrom)
{
    struct Case {
        const char* what;
        double ahead; // seconds a frame may spend
        size_t prepared, reused;
    };
    const std::vector<Case> cases{{"time to spare", 1.0, 3, 3}, {"no time to spare", 0, 0, 0}};
    for (const auto& c : cases) {
        GroupBackingStore::clear();
        UIRenderer::setTimeForPicturesAhead(c.ahead);
        auto root = UIView::create(CGRectMake(0, 0, 200, 300));
        root->setBackgroundColor(UIColor::whiteColor());
        for (int i = 0; i < 3; ++i)
            root->addSubview(maskedCard(CGRectMake(10, 10 + i * 90.5, 180, 80)));
        auto moving = maskedCard(CGRectMake(10, 200, 180, 80));
        root->addSubview(moving);
        root->addSubview(maskedCard(CGRectMake(10, 320, 180, 80))); // below the frame
        auto screen = UIView::create(root->bounds());
        screen->setBackgroundColor(UIColor::rgb(30, 30, 30));
        root->addSubview(screen);
        UIView::animateWithDuration(1, [&] { moving->setCenter(CGPointMake(100, 100)); });

        UIFrameBuffer kept(400, 600), fresh(400, 600);
        kept.render(*root);
        EXPECT_EQ(GroupBackingStore::preparedCount(), c.prepared) << c.what;
        EXPECT_EQ(GroupBackingStore::reuseCount(), 0u) << c.what << ": nothing shown yet";
        moving->removeFromSuperview();
        screen->removeFromSuperview();
        kept.render(*root);
        EXPECT_EQ(GroupBackingStore::reuseCount(), c.reused) << c.what;
        GroupBackingStore::setEnabled(false);
        fresh.render(*root);
        GroupBackingStore::setEnabled(true);
        EXPECT_EQ(std::memcmp(kept.pixels(), fresh.pixels(), 400 * 600 * 4), 0) << c.what;
    }
}

} // namespace

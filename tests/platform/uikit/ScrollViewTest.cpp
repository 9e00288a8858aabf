/*
 * Drives scroll views with scripted touches under a test clock, then checks where the content
 * offset ends up, what the delegate and observers hear and which pixels are drawn. The fixture
 * lays a touch-counting view over the window and puts the scroll views of the touch tests inside
 * it, so touches a scroll view declines can be counted there. A drag moves the offset while it
 * runs; paging, springing back, coasting and animated moves need the clock to be advanced before
 * their result is read. One recorder collects the delegate's calls, and tests clear it when they
 * need the calls of a single gesture.
 */
#include "ScreenTest.h"

#include "Renderer.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIScrollView.h"
#include "UITouchSimulator.h"
#include "UIWindow.h"

#include <string>
#include <vector>

namespace {

// Writes down what the scroll view tells its delegate.
class ScrollRecorder : public UIScrollViewDelegate {
public:
    // Kept apart from calls, so that a test can compare the list of calls exactly without knowing
    // how many times the offset moved.
    void scrollViewDidScroll(UIScrollView* s) override { offsets.push_back(s->contentOffset()); }
    void scrollViewWillBeginDragging(UIScrollView*) override { calls.emplace_back("willBeginDragging"); }
    void scrollViewDidEndDragging(UIScrollView*, bool decelerate) override
    {
        // The flag becomes part of the recorded text, so one comparison checks both the call and
        // whether movement goes on after the finger lifts.
        calls.emplace_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(UIScrollView*) override { calls.emplace_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(UIScrollView*) override { calls.emplace_back("didEndScrollingAnimation"); }
    std::vector<std::string> calls;
    std::vector<CGPoint> offsets;
};

// Counts the touches that reach it (a screen's view under a scroll view).
class TouchCountingView : public UIView {
public:
    using UIView::UIView;
    // Does not call the base method, so a counted touch goes no further up from here.
    void touchesBegan(const UITouchSet&, UIEvent*) override { ++began; }
    void touchesEnded(const UITouchSet&, UIEvent*) override { ++ended; }
    int began = 0;
    int ended = 0;
};

class UIScrollViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Needs the window, so the base SetUp has to run first.
        screen = std::make_shared<TouchCountingView>(window->bounds());
        window->addSubview(screen);
    }
    // Content 900 wide in a view 300 wide gives three pages, at offsets 0, 300 and 600. The view
    // covers window y 100 to 300, so the touches at y 200 in the paging tests land on it.
    std::shared_ptr<UIScrollView> pager()
    {
        auto scroll = UIScrollView::create(CGRectMake(0, 100, 300, 200));
        scroll->setContentSize({900, 200});
        scroll->setPagingEnabled(true);
        scroll->setDelegate(recorder);
        screen->addSubview(scroll);
        return scroll;
    }
    std::shared_ptr<TouchCountingView> screen;
    std::shared_ptr<ScrollRecorder> recorder = std::make_shared<ScrollRecorder>();
};

TEST_F(UIScrollViewTest, PagingLandsOnWholePagesAfterSwipesAndDrags)
{
    auto scroll = pager();
    struct Case {
        const char* name;
        double startPage;
        // Negative is to the left, which raises the offset: the content follows the finger.
        double dx;      // finger movement
        double seconds; // 0: a quick swipe
        double landsOn; // page
    };
    // Half a page is 150 points. A slow drag of 100 falls back to page 0 and one of 200 goes on to
    // page 1, while a quick swipe of only 80 still turns the page, so speed counts as well as
    // distance. The swipe of 280 shows that one gesture turns no more than one page.
    const std::vector<Case> cases = {
        {"quick swipe left goes one page on", 0, -80, 0, 1},
        {"quick swipe right goes one page back", 1, 80, 0, 0},
        {"slow drag under half a page springs back", 0, -100, 1.0, 0},
        {"slow drag over half a page moves on", 0, -200, 1.0, 1},
        {"swipe past the last page stays on it", 2, -80, 0, 2},
        {"a long quick swipe still moves one page", 0, -280, 0, 1},
    };
    for (const auto& c : cases) {
        scroll->setContentOffset({c.startPage * 300, 0});
        // Cleared after the starting offset is set, so that only the gesture's own calls are
        // compared.
        recorder->calls.clear();
        drag({200, 200}, {200 + c.dx, 200}, c.seconds, 8);
        // Time for the move to the page to finish; the landing offset and didEndDecelerating are
        // only there afterwards.
        clock->advance(1.0);
        EXPECT_EQ(scroll->contentOffset(), CGPointMake(c.landsOn * 300, 0)) << c.name;
        EXPECT_FALSE(scroll->isDecelerating()) << c.name;
        // The same three calls are expected in each case, even where the page springs back or the
        // last page stays.
        const std::vector<std::string> expected = {"willBeginDragging", "didEndDragging(decelerate)",
                                                   "didEndDecelerating"};
        EXPECT_EQ(recorder->calls, expected) << c.name;
    }
}

TEST_F(UIScrollViewTest, TheTouchSimulatorsSwipesAndDragsScrollToo)
{
    UITouchSimulator::reset();
    auto scroll = pager();
    // The finger travels 130 points, less than half a page, so landing on page 1 shows that the
    // gesture counted as a swipe and not as a slow drag.
    UITouchSimulator::swipe(*window, {250, 200}, {120, 200});
    clock->advance(1.0);
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(300, 0));
    // Moves 180 points to the right from offset 300, which leaves 120; that is nearer to page 0
    // than to page 1.
    UITouchSimulator::drag(*window, {100, 200}, {280, 200}, 30);
    clock->advance(1.0);
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 0));
}

TEST_F(UIScrollViewTest, ADragMovesTheOffsetWithTheFingerAndRubberBandsPastTheEdges)
{
    auto scroll = UIScrollView::create(CGRectMake(0, 0, 375, 400));
    scroll->setContentSize({375, 1000});
    scroll->setDelegate(recorder);
    screen->addSubview(scroll);

    drag({100, 300}, {100, 150}, 2.0, 10); // slow: no momentum
    // The offset is read without advancing the clock: the drag itself moved it by the finger's 150
    // points, and no further movement was announced.
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 150));
    EXPECT_EQ((std::vector<std::string>{"willBeginDragging", "didEndDragging"}), recorder->calls);
    EXPECT_FALSE(scroll->isDragging());

    // Pulled 100 points past the top: the content follows at half the rate, then springs back.
    scroll->setContentOffset({0, 0});
    recorder->calls.clear();
    drag({100, 100}, {100, 200}, 2.0, 10);
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, -50));
    EXPECT_EQ(recorder->calls.back(), "didEndDragging(decelerate)");
    clock->advance(1.0);
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 0));
    EXPECT_EQ(recorder->calls.back(), "didEndDecelerating");

    // The indicator shows only while the content moves.
    EXPECT_EQ(scroll->verticalScrollIndicator(), nullptr);
    // The indicator is gone again once the drag is over, so the observer catches it during the
    // drag. The shared pointer keeps the view alive for the check of its width afterwards.
    std::shared_ptr<UIView> indicatorWhileDragging;
    const auto token = scroll->addObserverForKeyPath("contentOffset", [&](UIScrollView& s) {
        if (!indicatorWhileDragging)
            indicatorWhileDragging = s.verticalScrollIndicator();
    });
    drag({100, 300}, {100, 250}, 1.0, 5);
    scroll->removeObserver(token);
    ASSERT_NE(indicatorWhileDragging, nullptr);
    EXPECT_EQ(indicatorWhileDragging->frame().size.width, 2.5);
    EXPECT_EQ(scroll->verticalScrollIndicator(), nullptr);
    // Back to the top edge, so that the next pull goes past it from the first point on.
    scroll->setContentOffset({0, 0});

    scroll->setBounces(false);
    // The same pull that reached -50 with bouncing on.
    drag({100, 100}, {100, 200}, 2.0, 10);
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 0)) << "without bouncing the offset stops at the edge";

    // A quick flick coasts on and stops within the content.
    scroll->setBounces(true);
    // The finger alone brings the offset to 100, so whatever lies beyond that after three seconds
    // comes from coasting. The deceleration is checked before the clock moves, while it is still
    // under way.
    drag({100, 350}, {100, 250}, 0, 5);
    EXPECT_TRUE(scroll->isDecelerating());
    clock->advance(3.0);
    EXPECT_GT(scroll->contentOffset().y, 100);
    EXPECT_LE(scroll->contentOffset().y, scroll->maximumContentOffset().y);
    // Content height less view height: 1000 - 400.
    EXPECT_EQ(scroll->maximumContentOffset().y, 600);
}

TEST_F(UIScrollViewTest, TapsAndDragsItCannotTakeTravelUpTheResponderChain)
{
    auto scroll = UIScrollView::create(CGRectMake(0, 0, 375, 400));
    scroll->setContentSize({375, 1000});
    screen->addSubview(scroll);

    tapAt({50, 50});
    EXPECT_EQ(screen->began, 1);
    EXPECT_EQ(screen->ended, 1);

    scroll->setScrollEnabled(false);
    drag({100, 300}, {100, 100}, 1.0, 10);
    EXPECT_EQ(scroll->contentOffset(), CGPointZero);
    // The tap before counted as the first touch, so the refused drag makes two.
    EXPECT_EQ(screen->began, 2) << "a scroll view that may not scroll passes the drag on";
    scroll->setScrollEnabled(true);

    // A horizontal strip inside a vertical list: a vertical drag on the strip scrolls the list.
    auto strip = UIScrollView::create(CGRectMake(0, 0, 375, 100));
    // As high as its content and four times narrower, the strip has room to move sideways only.
    strip->setContentSize({1500, 100});
    scroll->addSubview(strip);
    drag({100, 50}, {100, 10}, 1.0, 8);
    EXPECT_EQ(strip->contentOffset(), CGPointZero);
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 40));
    // The list now stands at 40, so the strip covers window y -40 to 60 and a touch at y 50 still
    // begins on it.
    drag({300, 50}, {100, 50}, 1.0, 8);
    EXPECT_EQ(strip->contentOffset(), CGPointMake(200, 0));
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 40));
}

TEST_F(UIScrollViewTest, ADragThatBeginsOnAButtonScrollsInsteadOfPressingIt)
{
    auto scroll = UIScrollView::create(CGRectMake(0, 0, 375, 400));
    scroll->setContentSize({375, 1000});
    screen->addSubview(scroll);
    auto button = UIButton::create(CGRectMake(0, 0, 375, 300));
    scroll->addSubview(button);
    int presses = 0;
    button->addTarget([&](UIControl*) { ++presses; }, UIControlEventTouchUpInside);

    // Begins inside the button, which reaches down to y 300. The scroll view must take the touch
    // over: the button ends up neither pressed nor highlighted.
    drag({100, 250}, {100, 100}, 2.0, 10);
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 150));
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(button->isHighlighted());
    // With the list at 150 this point is content y 250, still on the button.
    tapAt({100, 100});
    EXPECT_EQ(presses, 1) << "a tap still presses it";
    // Sideways, where the list cannot scroll, the button keeps the touch.
    drag({100, 100}, {140, 100}, 0.5, 4);
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 150));
}

TEST_F(UIScrollViewTest, AnimatedOffsetsMoveOverTheClockAndObserversHearEveryChange)
{
    auto scroll = UIScrollView::create(CGRectMake(0, 0, 375, 400));
    scroll->setContentSize({375, 2000});
    scroll->setDelegate(recorder);
    std::vector<double> observed;
    const auto token = scroll->addObserverForKeyPath("contentOffset",
                                                     [&](UIScrollView& s) { observed.push_back(s.contentOffset().y); });

    scroll->setContentOffset({0, 300}, true);
    // Read before the clock moves: the call only starts the animation.
    EXPECT_EQ(scroll->contentOffset().y, 0) << "an animated move starts from where it is";
    clock->advance(0.15);
    EXPECT_GT(scroll->contentOffset().y, 0);
    EXPECT_LT(scroll->contentOffset().y, 300);
    clock->advance(0.5);
    EXPECT_EQ(scroll->contentOffset().y, 300);
    // An animated move made by code ends with its own call and reports no dragging or
    // deceleration.
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"didEndScrollingAnimation"});
    EXPECT_GT(recorder->offsets.size(), 3u) << "did scroll is told along the way";
    EXPECT_EQ(observed.back(), 300);
    // Observers and the delegate hear the same changes, one for one. Compared here because the
    // observer is removed further down.
    EXPECT_EQ(observed.size(), recorder->offsets.size());

    scroll->setContentOffset({0, 120}, false);
    EXPECT_EQ(scroll->contentOffset().y, 120);
    EXPECT_EQ(observed.back(), 120);
    scroll->removeObserver(token);
    // Counted after the removal, so the next change of offset must leave it as it is.
    const size_t seen = observed.size();
    scroll->setContentOffset({0, 10});
    EXPECT_EQ(observed.size(), seen);

    // The inset widens the range of offsets.
    scroll->setContentInset(UIEdgeInsetsMake(50, 0, 20, 0));
    // The top inset of 50 moves the lower limit to -50, and the bottom inset of 20 raises the
    // upper one from 2000 - 400 = 1600 to 1620.
    EXPECT_EQ(scroll->minimumContentOffset(), CGPointMake(0, -50));
    EXPECT_EQ(scroll->maximumContentOffset(), CGPointMake(0, 1620));
}

TEST_F(UIScrollViewTest, TheRendererDrawsTheVisiblePartOfTheContent)
{
    auto scroll = UIScrollView::create(CGRectMake(0, 0, 100, 100));
    scroll->setContentSize({100, 400});
    auto red = UIView::create(CGRectMake(0, 0, 100, 100));
    red->setBackgroundColor(UIColor::redColor());
    auto blue = UIView::create(CGRectMake(0, 300, 100, 100));
    blue->setBackgroundColor(UIColor::blueColor());
    scroll->addSubview(red);
    scroll->addSubview(blue);
    auto root = UIView::create(CGRectMake(0, 0, 100, 100));
    root->addSubview(scroll);

    // Pixels read as red, green, blue, alpha from the highest byte down. At scale 1 a pixel is a
    // point, so this is the middle of the view.
    EXPECT_EQ(UIRenderer::renderToImage(*root, 1)->pixelAt(50, 50), 0xFF0000FFu);
    // Content from y 300 to 400 now fills the view, which is just where the blue view lies.
    scroll->setContentOffset({0, 300});
    EXPECT_EQ(UIRenderer::renderToImage(*root, 1)->pixelAt(50, 50), 0x0000FFFFu);
}

} // namespace

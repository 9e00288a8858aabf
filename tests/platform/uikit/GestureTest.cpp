/*
 * Sends simulated touches through a window and checks which recognizers fire, in which states, and
 * what is left for the views beneath. Handlers count calls or collect states, while the area view
 * counts the touches that reach it, so a test can see both sides of one gesture. Delegates refuse
 * touches or recognition to show who takes over. Simulated points are in window coordinates, and
 * the area starts 100 points down, so its own y is 100 less. Long presses, double taps and swipes
 * also depend on time, which runs on the fixture's clock.
 */
#include "ControllerTestSupport.h"

#include "NSDateFormatter.h"
#include "UIButton.h"
#include "UIDatePicker.h"
#include "UIGestureRecognizerDelegate.h"
#include "UILongPressGestureRecognizer.h"
#include "UIPanGestureRecognizer.h"
#include "UIPickerView.h"
#include "UIScreenEdgePanGestureRecognizer.h"
#include "UISwipeGestureRecognizer.h"
#include "UITapGestureRecognizer.h"
#include "UITextField.h"
#include "UITextView.h"

#include <gmock/gmock.h>

#include <functional>
#include <vector>

using ::testing::ElementsAre;

namespace {

// A view that counts the touches that reach it.
class TouchCounter : public UIView {
public:
    using UIView::UIView;
    void touchesBegan(const UITouchSet&, UIEvent*) override { ++began; }
    void touchesEnded(const UITouchSet&, UIEvent*) override { ++ended; }
    void touchesCancelled(const UITouchSet&, UIEvent*) override { ++cancelled; }
    // A touch that began later counts as ended or cancelled, which tells whether the view kept it
    // or lost it to a recognizer.
    int began = 0;
    int ended = 0;
    int cancelled = 0;
};

class GestureTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the window is used right after it.
        ScreenTest::SetUp();
        window->makeKeyAndVisible();
        area = std::make_shared<TouchCounter>(CGRectMake(0, 100, 375, 400));
        window->addSubview(area);
    }

    std::shared_ptr<TouchCounter> area;
};

TEST_F(GestureTest, ATapIsRecognizedAndTakesTheTouchFromTheViewUnlessToldNotTo)
{
    int taps = 0;
    CGPoint where;
    auto tap = UITapGestureRecognizer::create([&](UIGestureRecognizer* g) {
        ++taps;
        where = g->locationInView(area.get());
        EXPECT_EQ(g->state(), UIGestureRecognizerStateRecognized);
    });
    area->addGestureRecognizer(tap);
    EXPECT_EQ(tap->view(), area.get());

    UITouchSimulator::tapAt(*window, {50, 150});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(where, CGPointMake(50, 50));
    // The view hears of the touch before the tap is recognized on lift. Recognition then turns its
    // ending into a cancel, so it has one began and no ended.
    EXPECT_EQ(area->began, 1);
    EXPECT_EQ(area->ended, 0);
    EXPECT_EQ(area->cancelled, 1);
    EXPECT_EQ(tap->state(), UIGestureRecognizerState::Possible) << "reset after the gesture";

    // Now the view sees the touch through to its end while the recognizer still fires, so taps and
    // ended both go up.
    tap->setCancelsTouchesInView(false);
    UITouchSimulator::tapAt(*window, {50, 150});
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(area->ended, 1);

    // Moving too far is no tap; a disabled recognizer sees nothing.
    UITouchSimulator::drag(*window, {50, 150}, {90, 150}, 4);
    // Switched off only after the 40 point drag, so the drag fails by its distance and the next
    // tap by the recognizer being disabled. The count staying at 2 covers both.
    tap->setEnabled(false);
    UITouchSimulator::tapAt(*window, {50, 150});
    EXPECT_EQ(taps, 2);
}

TEST_F(GestureTest, AViewThatActsOnItsOwnTapKeepsItUnderATappableView)
{
    NSDateFormatter day("yyyy-MM-dd");
    int viewTaps = 0;
    int buttonTaps = 0;
    area->addGestureRecognizer(UITapGestureRecognizer::create([&](UIGestureRecognizer*) { ++viewTaps; }));
    auto button = UIButton::create(CGRectMake(10, 10, 100, 44));
    button->addTarget([&](UIControl*) { ++buttonTaps; }, UIControlEventTouchUpInside);
    auto editable = UITextView::create(CGRectMake(120, 10, 200, 60));
    auto readOnly = UITextView::create(CGRectMake(120, 80, 200, 60));
    readOnly->setEditable(false);
    auto picker = UIDatePicker::create(CGRectMake(0, 160, 375, 200));
    picker->setDatePickerMode(UIDatePickerMode::Date);
    // Starting on the 17th makes the effect of the picker tap visible: one row further down is the
    // 18th.
    picker->setDate(*day.dateFromString("1990-05-17"));
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{button, editable, readOnly, picker})
        area->addSubview(view);

    struct Case {
        std::shared_ptr<UIView> view;
        CGPoint offset; // from the view's middle
        // Called after the tap, so it reads the outcome then. The read-only text view has nothing
        // to do on a tap and returns false; its real check is that the area's recognizer counts
        // one.
        std::function<bool()> acted;
        bool recognizerTakesIt;
    };
    // The picker's offset leads from its middle to the day wheel: the wheel's middle x less 187.5,
    // half of the 375 width, and one row height down, onto the row below the selected one.
    const Case cases[] = {
        {button, {}, [&] { return buttonTaps == 1; }, false},
        {editable, {}, [&] { return editable->isFirstResponder(); }, false},
        {readOnly, {}, [&] { return false; }, true},
        // The row under the middle of the day wheel comes to the middle.
        {picker,
         {CGRectGetMidX(picker->pickerView()->rectForComponent(2)) - 187.5, UIPickerView::kDefaultRowHeight},
         [&] { return day.stringFromDate(picker->date()) == "1990-05-18"; },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view->typeName());
        // The count carries over from case to case, so each case compares with the value before
        // its own tap.
        const int before = viewTaps;
        const CGRect frame = c.view->convertRectToView(c.view->bounds(), window.get());
        UITouchSimulator::tapAt(*window, {CGRectGetMidX(frame) + c.offset.x, CGRectGetMidY(frame) + c.offset.y});
        // Time passes before the outcome is read, so that a wheel still turning on the clock can
        // come to rest.
        clock->advance(0.5);
        EXPECT_EQ(c.acted(), !c.recognizerTakesIt);
        EXPECT_EQ(viewTaps - before, c.recognizerTakesIt ? 1 : 0);
    }
    // This is y 380 in the area, below the picker's end at 360, so the tap lands on the bare area.
    // With the one on the read-only text view that makes 2.
    UITouchSimulator::tapAt(*window, {200, 480});
    EXPECT_EQ(viewTaps, 2);
}

// Refuses touches that land on a text field, as screens do so that the field takes the tap.
class IgnoreTextFields : public UIGestureRecognizerDelegate {
public:
    bool shouldReceiveTouch(UIGestureRecognizer*, UITouch* touch) override
    {
        auto view = touch->view();
        // The cast also matches subclasses of UITextField. For other views, or when the touch has
        // no view, it gives null and the touch is let through.
        return !dynamic_cast<UITextField*>(view.get());
    }
};

TEST_F(GestureTest, ADelegateRefusingATouchLetsItReachTheTextField)
{
    int taps = 0;
    auto tap = UITapGestureRecognizer::create([&](UIGestureRecognizer* g) {
        ++taps;
        g->view()->endEditing(true);
    });
    // The local pointer keeps the delegate alive for the whole test, whatever the recognizer
    // itself holds.
    auto delegate = std::make_shared<IgnoreTextFields>();
    tap->setDelegate(delegate);
    area->addGestureRecognizer(tap);
    auto field = UITextField::create(CGRectMake(20, 20, 200, 30));
    area->addSubview(field);

    EXPECT_TRUE(UITouchSimulator::tap(field));
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(field->isFirstResponder());

    // y 200 in the area, well below the field, so the delegate lets the touch through and the
    // handler ends editing for the views inside the area.
    UITouchSimulator::tapAt(*window, {200, 300});
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(field->isFirstResponder()) << "the background tap ended editing";
}

class Refusing : public UIGestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldBegin(UIGestureRecognizer*) override { return allow; }
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer*, UIGestureRecognizer*) override
    {
        return simultaneous;
    }
    // Both answers start as a refusal and are changed between taps, so one delegate serves the
    // refused and the allowed case.
    bool allow = false;
    bool simultaneous = false;
};

TEST_F(GestureTest, ShouldBeginDecidesAndOnlyOneRecognizerWinsUnlessAllowed)
{
    int inner = 0;
    int outer = 0;
    auto child = UIView::create(CGRectMake(0, 0, 375, 200));
    area->addSubview(child);
    auto innerTap = UITapGestureRecognizer::create([&](UIGestureRecognizer*) { ++inner; });
    auto outerTap = UITapGestureRecognizer::create([&](UIGestureRecognizer*) { ++outer; });
    child->addGestureRecognizer(innerTap);
    area->addGestureRecognizer(outerTap);
    auto delegate = std::make_shared<Refusing>();

    // y 50 in the area, inside the child's 200 point height, so the touch concerns both
    // recognizers and they have to compete.
    UITouchSimulator::tapAt(*window, {100, 150});
    EXPECT_EQ(inner, 1) << "the deepest view's recognizer wins";
    EXPECT_EQ(outer, 0);

    // Only the inner recognizer has the delegate. Once it may not begin, it no longer blocks the
    // outer one, which goes from 0 to 1.
    innerTap->setDelegate(delegate);
    UITouchSimulator::tapAt(*window, {100, 150});
    EXPECT_EQ(inner, 1) << "refused to begin";
    EXPECT_EQ(outer, 1);

    delegate->allow = true;
    // The inner delegate's consent is enough for both to fire; the outer recognizer has no
    // delegate to ask.
    delegate->simultaneous = true;
    UITouchSimulator::tapAt(*window, {100, 150});
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(outer, 2);
}

TEST_F(GestureTest, ADoubleTapNeedsTwoTapsCloseInTime)
{
    int doubles = 0;
    auto tap = UITapGestureRecognizer::create([&](UIGestureRecognizer*) { ++doubles; });
    tap->setNumberOfTapsRequired(2);
    area->addGestureRecognizer(tap);

    UITouchSimulator::tapAt(*window, {100, 200});
    EXPECT_EQ(doubles, 0);
    // Two points across and one down from the first tap is still close enough to make a pair.
    UITouchSimulator::tapAt(*window, {102, 201});
    EXPECT_EQ(doubles, 1);

    UITouchSimulator::tapAt(*window, {100, 200});
    // Half a second breaks the pair, but the late tap is not lost: it counts as the first of a new
    // pair, which the tap after it completes, giving 2.
    clock->advance(0.5);
    UITouchSimulator::tapAt(*window, {100, 200});
    EXPECT_EQ(doubles, 1) << "the second tap came too late";
    UITouchSimulator::tapAt(*window, {100, 200});
    EXPECT_EQ(doubles, 2);
}

TEST_F(GestureTest, SwipesAreRecognizedOnlyInTheirDirections)
{
    struct Case {
        unsigned direction;
        CGPoint from;
        CGPoint to;
        bool recognized;
    };
    // The recognized strokes cover 200 points with at most 10 of drift. The refused ones go the
    // wrong way, cover only 20 points, or move 100 across but 200 down. The last row joins two
    // directions with a bitwise or and accepts either.
    const Case cases[] = {
        {UISwipeGestureRecognizerDirectionLeft, {300, 300}, {100, 310}, true},
        {UISwipeGestureRecognizerDirectionLeft, {100, 300}, {300, 300}, false},
        {UISwipeGestureRecognizerDirectionRight, {100, 300}, {300, 290}, true},
        {UISwipeGestureRecognizerDirectionRight, {100, 300}, {120, 300}, false}, // too short
        {UISwipeGestureRecognizerDirectionRight, {100, 200}, {200, 400}, false}, // too steep
        {UISwipeGestureRecognizerDirectionUp, {200, 400}, {200, 200}, true},
        {UISwipeGestureRecognizerDirectionDown | UISwipeGestureRecognizerDirectionUp, {200, 200}, {210, 400}, true},
    };
    for (const Case& c : cases) {
        int swipes = 0;
        auto swipe = UISwipeGestureRecognizer::create([&](UIGestureRecognizer*) { ++swipes; });
        swipe->setDirection(c.direction);
        area->addGestureRecognizer(swipe);
        UITouchSimulator::swipe(*window, c.from, c.to);
        EXPECT_EQ(swipes, c.recognized ? 1 : 0) << "direction " << c.direction << " from " << c.from.x << ","
                                                << c.from.y << " to " << c.to.x << "," << c.to.y;
        // The handler refers to this round's counter, so the recognizer has to leave before the
        // counter goes out of scope; left on the area, it would also see the next round's touches.
        area->removeGestureRecognizer(swipe.get());
    }

    // A slow stroke is a drag, not a swipe.
    int swipes = 0;
    auto swipe = UISwipeGestureRecognizer::create([&](UIGestureRecognizer*) { ++swipes; });
    area->addGestureRecognizer(swipe);
    // 40 points spread over 60 moves, at a 60th of a second each, take about a second.
    UITouchSimulator::drag(*window, {50, 300}, {90, 300}, 60);
    EXPECT_EQ(swipes, 0);
}

TEST_F(GestureTest, ALongPressBeginsAfterItsDurationOnTheClock)
{
    std::vector<UIGestureRecognizerState> states;
    auto press = UILongPressGestureRecognizer::create([&](UIGestureRecognizer* g) { states.push_back(g->state()); });
    area->addGestureRecognizer(press);

    // Released after 0.3 seconds the press never begins, so the handler is not called at all, not
    // even with a failure.
    UITouchSimulator::longPress(*window, {100, 200}, 0.3);
    EXPECT_TRUE(states.empty());
    UITouchSimulator::longPress(*window, {100, 200}, 0.6);
    EXPECT_THAT(states, ElementsAre(UIGestureRecognizerState::Began, UIGestureRecognizerState::Ended));

    // Held by hand: it begins while the finger is still down, then follows the finger.
    states.clear();
    // The presses above may already have cancelled touches in the area, so the check is on the
    // increase, not on a fixed count.
    const int cancelled = area->cancelled;
    UITouchSimulator::touchDown(*window, {100, 200});
    clock->advance(0.5);
    EXPECT_THAT(states, ElementsAre(UIGestureRecognizerState::Began));
    EXPECT_EQ(area->cancelled, cancelled + 1) << "the view lost the touch to the press";
    // Once begun, the press is not ended by movement: going 50 points across and 20 down is
    // reported as Changed, and only the lift ends it.
    UITouchSimulator::touchMove({150, 220});
    UITouchSimulator::touchUp({150, 220});
    EXPECT_THAT(states, ElementsAre(UIGestureRecognizerState::Began, UIGestureRecognizerState::Changed,
                                    UIGestureRecognizerState::Ended));
}

TEST_F(GestureTest, APanReportsItsTranslationAndVelocity)
{
    std::vector<UIGestureRecognizerState> states;
    std::vector<CGPoint> translations;
    auto pan = UIPanGestureRecognizer::create();
    pan->addTarget([&](UIGestureRecognizer* g) {
        states.push_back(g->state());
        translations.push_back(static_cast<UIPanGestureRecognizer*>(g)->translationInView(area.get()));
    });
    area->addGestureRecognizer(pan);

    // The last translation is the whole way from the touch down, (60, 40), and includes the move
    // that made the pan begin. 15 points in a 60th of a second give the 900 points a second
    // checked below.
    UITouchSimulator::drag(*window, {100, 200}, {160, 240}, 4);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), UIGestureRecognizerState::Began);
    EXPECT_EQ(states.back(), UIGestureRecognizerState::Ended);
    EXPECT_EQ(translations.back(), CGPointMake(60, 40));
    // Four moves of (15, 10) a 60th of a second apart.
    EXPECT_NEAR(pan->velocityInView(nullptr).x, 900, 1);

    // setTranslation moves the origin of what follows.
    states.clear();
    translations.clear();
    // The first handler goes, since it would add its own entries to the same list.
    pan->removeTarget(1);
    pan->addTarget([&](UIGestureRecognizer* g) {
        auto* p = static_cast<UIPanGestureRecognizer*>(g);
        // Zeroing at Began drops the distance covered so far. Of ten moves of 10 points the first
        // starts the pan, so the other nine leave 90.
        if (g->state() == UIGestureRecognizerState::Began)
            p->setTranslation(CGPointZero, area.get());
        translations.push_back(p->translationInView(area.get()));
    });
    UITouchSimulator::drag(*window, {100, 200}, {100, 300}, 10);
    EXPECT_EQ(translations.back(), CGPointMake(0, 90)) << "from where it began (10 points in)";
}

TEST_F(GestureTest, AnEdgePanStartsOnlyAtItsEdge)
{
    int began = 0;
    auto edge = UIScreenEdgePanGestureRecognizer::create([&](UIGestureRecognizer* g) {
        // The handler runs for later states of the same pan too, so only Began is counted, once a
        // gesture.
        if (g->state() == UIGestureRecognizerState::Began)
            ++began;
    });
    edge->setEdges(UIRectEdgeLeft);
    window->addGestureRecognizer(edge);

    // Starts 100 points in from the left, so the same rightward stroke that works from x 5 does
    // nothing here.
    UITouchSimulator::swipe(*window, {100, 300}, {300, 300});
    EXPECT_EQ(began, 0);
    UITouchSimulator::swipe(*window, {5, 300}, {200, 300});
    EXPECT_EQ(began, 1);
    UITouchSimulator::swipe(*window, {5, 300}, {5, 100});
    EXPECT_EQ(began, 1) << "along the edge is not away from it";
}

} // namespace

/*
 * Checks how a tree of views behaves without a window: which view a point hits, how coordinates
 * convert, when layout runs, who owns whom, and when animations complete. The tests build small
 * trees by hand and query them directly. Layout is driven by explicit layoutIfNeeded calls and
 * time by the manual clock, so a count taken before and after such a step shows exactly what that
 * step caused. The last test stands outside the unnamed namespace but still uses its fixture,
 * which is visible throughout the file.
 */
#include "PlatformTest.h"

#include "CAShapeLayer.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UISwitch.h"
#include "UIView.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class UIViewTest : public PlatformTest {};

// Counts its layout passes.
class CountingView : public UIView {
public:
    using UIView::UIView;
    // Only counts and does not call the base class, so the number is exactly how often this view
    // was laid out.
    void layoutSubviews() override { ++layouts; }
    int layouts = 0;
};

TEST_F(UIViewTest, HitTestFindsTheTopmostVisibleTouchableView)
{
    auto root = UIView::create(CGRectMake(0, 0, 300, 300));
    auto below = UIView::create(CGRectMake(0, 0, 100, 100));
    auto above = UIView::create(CGRectMake(50, 50, 100, 100));
    auto child = UIView::create(CGRectMake(10, 10, 20, 20)); // at (60, 60) in root
    root->addSubview(below);
    root->addSubview(above);
    above->addSubview(child);

    // In the coordinates of `above` this point is (20, 20), inside the child's 10 to 30 square.
    // `below` contains the point too, but it lies underneath and loses.
    EXPECT_EQ(root->hitTest({70, 70}, nullptr), child);
    EXPECT_EQ(root->hitTest({90, 90}, nullptr), above); // overlap: the later subview is on top
    EXPECT_EQ(root->hitTest({20, 20}, nullptr), below);
    EXPECT_EQ(root->hitTest({250, 250}, nullptr), root);
    // Outside the root's own bounds the answer is null, not the root.
    EXPECT_EQ(root->hitTest({-1, 10}, nullptr), nullptr);

    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
    };
    const std::vector<Case> skipped = {
        {"hidden", [&] { above->setHidden(true); }, [&] { above->setHidden(false); }},
        {"alpha below 0.01", [&] { above->setAlpha(0.005); }, [&] { above->setAlpha(1); }},
        {"no user interaction", [&] { above->setUserInteractionEnabled(false); },
         [&] { above->setUserInteractionEnabled(true); }},
    };
    // Each change is undone before the next row, so a row tests its own condition alone.
    for (const auto& c : skipped) {
        c.change();
        // The child itself is untouched and still contains the point; it is missed because its
        // parent is. The search then goes on to the next sibling down, `below`, rather than
        // stopping at the root.
        EXPECT_EQ(root->hitTest({70, 70}, nullptr), below) << c.name << ": the view and its subviews are skipped";
        c.undo();
    }
    // Just over the 0.01 limit, where 0.005 above was under it. The view stays this faint for the
    // rest of the test and still takes touches, so the next result comes from the order alone.
    above->setAlpha(0.02);
    EXPECT_EQ(root->hitTest({70, 70}, nullptr), child) << "a faint view still takes touches";

    // The same point gave `above` earlier: the order of the subviews decides an overlap, not the
    // order of creation.
    root->bringSubviewToFront(below.get());
    EXPECT_EQ(root->hitTest({90, 90}, nullptr), below);
}

// A view that takes touches 20 points around itself.
class WideView : public UIView {
public:
    using UIView::UIView;
    bool pointInside(CGPoint p, UIEvent*) const override
    {
        // A negative inset grows the rectangle: bounds of 0 to 10 become -20 to 30 on both axes,
        // which is 80 to 130 in the parent.
        return CGRectContainsPoint(CGRectInset(bounds(), -20, -20), p);
    }
};

TEST_F(UIViewTest, AViewMayWidenItsTouchAreaWithinItsParent)
{
    auto root = UIView::create(CGRectMake(0, 0, 300, 300));
    auto wide = std::make_shared<WideView>(CGRectMake(100, 100, 10, 10));
    root->addSubview(wide);
    // (85, 85) is (-15, -15) in the view's own coordinates and (125, 125) is (25, 25), both within
    // -20 to 30. At x = 131 the local value is 31, just past the edge, so the root gets the touch.
    EXPECT_EQ(root->hitTest({85, 85}, nullptr), wide);
    EXPECT_EQ(root->hitTest({125, 125}, nullptr), wide);
    EXPECT_EQ(root->hitTest({131, 105}, nullptr), root);
}

TEST_F(UIViewTest, ConvertsPointsBetweenNestedViewsWithBoundsOffsetsAndTransforms)
{
    auto root = UIView::create(CGRectMake(0, 0, 375, 667));
    auto scroller = UIView::create(CGRectMake(0, 100, 375, 300));
    scroller->setBounds(CGRectMake(0, 250, 375, 300)); // scrolled down by 250
    auto row = UIView::create(CGRectMake(10, 300, 200, 44));
    auto badge = UIView::create(CGRectMake(5, 6, 20, 20));
    root->addSubview(scroller);
    scroller->addSubview(row);
    row->addSubview(badge);

    // badge origin: root y = 100 (scroller) - 250 (offset) + 300 (row) + 6 = 156; x = 15.
    EXPECT_EQ(badge->convertPointToView({0, 0}, root.get()), CGPointMake(15, 156));
    // A null target means the outermost coordinates. The root has no parent and sits at the
    // origin, so the result equals the conversion to the root.
    EXPECT_EQ(badge->convertPointToView({0, 0}, nullptr), CGPointMake(15, 156));
    EXPECT_EQ(root->convertPointToView({15, 156}, badge.get()), CGPointMake(0, 0));
    // The opposite direction subtracts the badge's origin: (20, 160) - (15, 156) = (5, 4).
    EXPECT_EQ(badge->convertPointFromView({20, 160}, root.get()), CGPointMake(5, 4));
    EXPECT_EQ(row->convertRectToView(CGRectMake(0, 0, 200, 44), root.get()), CGRectMake(10, 150, 200, 44));
    EXPECT_EQ(root->hitTest({20, 160}, nullptr), badge);

    // A scale about the centre: the row's left edge moves in by a quarter of its width.
    row->setTransform(CGAffineTransformMakeScale(0.5, 0.5));
    // The row's centre is (110, 322) in the scroller. Halved to 100 x 22 about that centre, its
    // corner is at (60, 311), and the scroller's shift of 100 - 250 brings y to 161.
    const CGPoint p = row->convertPointToView({0, 0}, root.get());
    EXPECT_DOUBLE_EQ(p.x, 60);
    EXPECT_DOUBLE_EQ(p.y, 161);
    // The frame includes the transform but is given in the parent's coordinates, hence 311 here
    // and 161 in the root.
    EXPECT_EQ(row->frame(), CGRectMake(60, 311, 100, 22));
}

TEST_F(UIViewTest, LayoutRunsOnSizeChangesAndRequestedPassesOnly)
{
    auto root = std::make_shared<CountingView>(CGRectMake(0, 0, 100, 100));
    auto child = std::make_shared<CountingView>(CGRectMake(0, 0, 50, 50));
    root->addSubview(child);
    root->layoutIfNeeded();
    EXPECT_EQ(root->layouts, 1) << "a new view is laid out once";
    EXPECT_EQ(child->layouts, 1);

    root->layoutIfNeeded();
    // Neither call alters the 50 x 50 size, so no layout is requested: where a view sits does not
    // affect how its own subviews are arranged.
    child->setFrame(CGRectMake(10, 10, 50, 50)); // moved, same size
    child->setCenter({40, 40});
    root->layoutIfNeeded();
    EXPECT_EQ(child->layouts, 1);

    // The width goes from 50 to 60, which marks the child. The pass started at the root must still
    // reach it although the root itself is not marked.
    child->setFrame(CGRectMake(10, 10, 60, 50));
    EXPECT_EQ(child->layouts, 1) << "nothing runs before the layout pass";
    root->layoutIfNeeded();
    EXPECT_EQ(child->layouts, 2);
    EXPECT_EQ(root->layouts, 1) << "the parent was not marked";

    child->setNeedsLayout();
    child->setNeedsLayout();
    EXPECT_EQ(child->layouts, 2);
    root->layoutIfNeeded();
    EXPECT_EQ(child->layouts, 3) << "two requests, one pass";

    // The size stays 60 x 50. If a new origin alone requested layout, every scroll step would lay
    // the content out again.
    child->setBounds(CGRectMake(0, 30, 60, 50)); // a scroll: origin only
    root->layoutIfNeeded();
    EXPECT_EQ(child->layouts, 3);
}

TEST_F(UIViewTest, HierarchyOrderRemovalAndTags)
{
    auto root = UIView::create();
    auto a = UIView::create(), b = UIView::create(), c = UIView::create();
    a->setTag(1);
    b->setTag(2);
    c->setTag(3);
    root->addSubview(a);
    root->addSubview(b);
    root->insertSubviewBelowSubview(c, a.get());
    ASSERT_EQ(root->subviews(), (std::vector<std::shared_ptr<UIView>>{c, a, b}));
    root->sendSubviewToBack(b.get());
    // From b, c, a the view goes to the end. Index 3 is one past the last place of three children,
    // and it must neither fail nor leave `c` in the list twice.
    root->insertSubviewAtIndex(c, 3); // moving within the same parent
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<UIView>>{b, a, c}));

    auto grandchild = UIView::create();
    grandchild->setTag(7);
    b->addSubview(grandchild);
    // The tagged view is two levels down, so the search covers descendants and not just direct
    // children.
    EXPECT_EQ(root->viewWithTag(7), grandchild);
    EXPECT_EQ(root->viewWithTag(99), nullptr);

    a->addSubview(grandchild); // moves
    EXPECT_TRUE(b->subviews().empty());
    EXPECT_EQ(grandchild->superview(), a.get());
    EXPECT_TRUE(grandchild->isDescendantOfView(root.get()));

    // The root is an ancestor of `a`, so adding it there would close a loop of parents and
    // children owning each other.
    a->addSubview(root); // a cycle is refused
    EXPECT_EQ(root->superview(), nullptr);

    // The local variable and the root's list of subviews both hold `a`, so both must let go before
    // it expires. The grandchild lives on through its own variable, which allows its parent
    // pointer to be read afterwards.
    std::weak_ptr<UIView> weakA = a;
    a->removeFromSuperview();
    a.reset();
    EXPECT_TRUE(weakA.expired()) << "the parent held the only strong reference";
    EXPECT_EQ(grandchild->superview(), nullptr) << "the back pointer is cleared when the parent goes";
}

TEST_F(UIViewTest, RemoveAllSubviewsEmptiesTheViewEvenWhenARemovalRemovesASibling)
{
    // A child that takes its sibling along when it leaves, as a view tearing down its parts may.
    class TakesSiblingAlong : public UIView {
    public:
        std::shared_ptr<UIView> sibling;
        void willMoveToSuperview(UIView* newSuperview) override
        {
            // Acts only on leaving, when the new parent is null; being added passes a real parent
            // and must not remove the sibling.
            if (!newSuperview && sibling)
                sibling->removeFromSuperview();
        }
    };
    auto root = UIView::create();
    auto first = std::make_shared<TakesSiblingAlong>();
    auto second = UIView::create(), third = UIView::create();
    first->sibling = third;
    root->addSubview(first);
    root->addSubview(second);
    root->addSubview(third);
    second->addSubview(UIView::create()); // grandchildren stay with their parent

    // Removing `first` also takes out `third`, so the list of children changes while it is being
    // emptied. The removal has to cope with a child that has already gone.
    root->removeAllSubviews();
    EXPECT_TRUE(root->subviews().empty());
    for (const auto& child : std::vector<std::shared_ptr<UIView>>{first, second, third})
        EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(second->subviews().size(), 1u);
    root->removeAllSubviews(); // nothing left: no effect
    EXPECT_TRUE(root->subviews().empty());
}

TEST_F(UIViewTest, AnimationsApplyAtOnceAndCompleteOverTheClock)
{
    auto view = UIView::create(CGRectMake(0, 0, 10, 10));
    int completions = 0;
    bool finishedFlag = false;
    // The log is shared by all views, so entries from earlier animations would spoil the count of
    // one below.
    UIView::clearAnimationLog();
    // A delay of 0.2 and a duration of 0.3 end at 0.5 s, which the steps to 0.49 and 0.51 bracket.
    // Two properties of one view change in the block, yet they form one log entry with one view.
    UIView::animateWithDuration(
        0.3, 0.2, UIViewAnimationOptionCurveEaseIn,
        [&] {
            view->setAlpha(0.5);
            view->setFrame(CGRectMake(0, 100, 10, 10));
        },
        [&](bool finished) {
            ++completions;
            finishedFlag = finished;
        });
    EXPECT_DOUBLE_EQ(view->alpha(), 0.5);
    EXPECT_EQ(view->frame().origin.y, 100);
    ASSERT_EQ(UIView::animationLog().size(), 1u);
    EXPECT_EQ(UIView::animationLog()[0]->views.size(), 1u);
    EXPECT_EQ(view->runningAnimations().size(), 1u);

    clock->advance(0.49);
    EXPECT_EQ(completions, 0);
    clock->advance(0.02);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finishedFlag);
    EXPECT_TRUE(view->runningAnimations().empty());

    // Zero duration: the completion runs at once.
    UIView::animateWithDuration(
        0, [&] { view->setAlpha(1); }, [&](bool) { ++completions; });
    EXPECT_EQ(completions, 2);

    // Repeat with autoreverse and a count of 2: four legs of 0.07 s.
    UIView::animateWithDuration(
        0.07, 0, UIViewAnimationOptionAutoreverse | UIViewAnimationOptionRepeat,
        [&] {
            // Called inside the block, so the count applies to the animation being set up. Two
            // rounds out and back take 4 x 0.07 = 0.28 s, between the checks at 0.27 and 0.29.
            UIView::setAnimationRepeatCount(2);
            view->setTransform(CGAffineTransformMakeTranslation(2, 0));
        },
        [&](bool) { ++completions; });
    clock->advance(0.27);
    EXPECT_EQ(completions, 2);
    clock->advance(0.02);
    EXPECT_EQ(completions, 3);

    // Repeating for ever until removed; removal reports finished = false.
    UIView::animateWithDuration(
        1, 0, UIViewAnimationOptionRepeat,
        [&] {
            // The centre was (5, 105) from the earlier frame, so this is a real change to animate.
            view->setCenter({5, 5});
        },
        [&](bool finished) {
            ++completions;
            finishedFlag = finished;
        });
    clock->advance(100);
    EXPECT_EQ(completions, 3);
    // Removal through the layer ends the view's animation as well and runs its completion at once,
    // without the clock moving.
    view->layer()->removeAllAnimations();
    EXPECT_EQ(completions, 4);
    EXPECT_FALSE(finishedFlag);
}

TEST_F(UIViewTest, TransitionReplacesTheViewAndCompletesAfterItsDuration)
{
    auto parent = UIView::create();
    auto from = UIView::create(), to = UIView::create(), other = UIView::create();
    parent->addSubview(from);
    parent->addSubview(other);
    bool done = false;
    // The swap happens inside this call and only the completion waits. `to` takes the index of
    // `from`, ahead of `other`, instead of being appended.
    UIView::transitionFromView(from, to, 0.5, UIViewAnimationOptionTransitionNone, [&](bool) { done = true; });
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<UIView>>{to, other}));
    EXPECT_EQ(from->superview(), nullptr);
    EXPECT_FALSE(done);
    clock->advance(0.5);
    EXPECT_TRUE(done);
}

} // namespace

TEST_F(UIViewTest, SettersThatRedrawDoNothingWhenTheValueDoesNotChange)
{
    auto button = UIButton::create(CGRectMake(0, 0, 100, 40));
    auto toggle = UISwitch::create(CGRectMake(0, 0, 51, 31));
    auto plain = UIView::create(CGRectMake(0, 0, 10, 10));
    auto shape = CAShapeLayer::layer();
    // The shape is drawn as part of the button's layer, so a change to it would mark the button.
    // That is why the shape rows below watch the button.
    button->layer()->addSublayer(shape);
    struct Case {
        const char* name;
        UIView* view;
        std::function<void()> set;
    };
    const std::vector<Case> cases = {
        {"button content insets", button.get(), [&] { button->setContentEdgeInsets(UIEdgeInsetsMake(1, 2, 3, 4)); }},
        {"switch tint", toggle.get(), [&] { toggle->setOnTintColor(UIColor::redColor()); }},
        {"view tint", plain.get(), [&] { plain->setTintColor(UIColor::blueColor()); }},
        {"shape line width", button.get(), [&] { shape->setLineWidth(3); }},
        {"shape stroke colour", button.get(), [&] { shape->setStrokeColor(UIColor::greenColor()); }},
    };
    for (const auto& c : cases) {
        // The first call may really change the value and mark the view. Layout and the display
        // flag are then settled, so that a mark seen later can only come from the second call.
        c.set();
        c.view->layoutIfNeeded();
        c.view->clearNeedsDisplay();
        // Compared with its earlier value rather than with false, so the test does not depend on
        // the layout flag being clear at this point.
        const bool layoutBefore = c.view->needsLayout();
        c.set(); // the same value again
        EXPECT_FALSE(c.view->needsDisplay()) << c.name;
        EXPECT_EQ(c.view->needsLayout(), layoutBefore) << c.name;
    }
}

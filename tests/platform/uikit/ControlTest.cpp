/*
 * Checks how controls turn touches into actions, and how a button picks its title and lays out its
 * picture and text. Most tests put controls into one root view that fills the window from its
 * origin, so the tap points can be read directly against the frames. They then simulate touches,
 * or send the events in code, and count the calls in local variables captured by reference. The
 * layout test needs no window, as it asks the button to lay itself out.
 */
#include "ScreenTest.h"

#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIPageControl.h"
#include "UISegmentedControl.h"
#include "UISwitch.h"

namespace {

class UIControlTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the next lines use its window.
        ScreenTest::SetUp();
        root = UIView::create(CGRectMake(0, 0, 375, 667));
        window->addSubview(root);
    }
    std::shared_ptr<UIView> root;
};

TEST_F(UIControlTest, TouchUpInsideFiresOnceForATouchThatEndsInside)
{
    auto button = UIButton::create(CGRectMake(100, 100, 80, 40));
    root->addSubview(button);
    int inside = 0, outside = 0, down = 0;
    button->addTarget(
        [&](UIControl* sender) {
            // The action receives the control itself, so one block could serve several controls.
            EXPECT_EQ(sender, button.get());
            ++inside;
        },
        UIControlEventTouchUpInside);
    button->addTarget([&](UIControl*) { ++outside; }, UIControlEventTouchUpOutside);
    button->addTarget([&](UIControl*) { ++down; }, UIControlEventTouchDown);

    EXPECT_EQ(tapAt({120, 110}), button);
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(down, 1);
    // The highlight lasts only as long as the touch and must be gone after lifting.
    EXPECT_FALSE(button->isHighlighted());

    // The touch starts within the button, which covers 100 to 180 by 100 to 140, so touch-down
    // fires again although the lift counts as outside.
    drag({120, 110}, {300, 400}, 0, 1); // dragged off before lifting
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(down, 2);

    tapAt({10, 10}); // elsewhere
    EXPECT_EQ(inside, 1);
}

TEST_F(UIControlTest, ADisabledButtonIgnoresTouchesAndPassesThemOn)
{
    // The parent sees touches that reach it through the responder chain.
    class Catcher : public UIView {
    public:
        using UIView::UIView;
        // Counts touches that the button did not keep for itself; nothing is passed further up.
        void touchesEnded(const UITouchSet&, UIEvent*) override { ++ended; }
        int ended = 0;
    };
    auto parent = std::make_shared<Catcher>(CGRectMake(0, 0, 375, 667));
    root->addSubview(parent);
    auto button = UIButton::create(CGRectMake(100, 100, 80, 40));
    parent->addSubview(button);
    int taps = 0;
    // One block for two events, so a complete tap on the enabled button counts 2.
    button->addTarget([&](UIControl*) { ++taps; }, UIControlEventTouchUpInside | UIControlEventTouchDown);
    button->setEnabled(false);
    tapAt({120, 110});
    EXPECT_EQ(taps, 0);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(parent->ended, 1);

    button->setEnabled(true);
    tapAt({120, 110});
    EXPECT_EQ(taps, 2);
    // Still 1: an enabled button handles the touch and does not pass it to its parent.
    EXPECT_EQ(parent->ended, 1);
}

TEST_F(UIControlTest, AnActionMayRemoveItsOwnButton)
{
    auto button = UIButton::create(CGRectMake(0, 0, 50, 50));
    root->addSubview(button);
    // A weak pointer watches the button's life without prolonging it.
    std::weak_ptr<UIButton> weak = button;
    int later = 0;
    // The action works through sender because the local pointer is already empty when the tap
    // comes.
    button->addTarget([&](UIControl* sender) { sender->removeFromSuperview(); }, UIControlEventTouchUpInside);
    button->addTarget([&](UIControl*) { ++later; }, UIControlEventTouchUpInside);
    // From here on the superview holds the button, so removing it during the action gives up that
    // ownership too. Sending must keep the button alive until all its actions have run.
    button.reset();
    tapAt({10, 10});
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(later, 1) << "the second action still ran on the living button";
}

TEST_F(UIControlTest, RemovedTargetsStopFiring)
{
    auto button = UIButton::create(CGRectMake(0, 0, 50, 50));
    int a = 0, b = 0;
    // Actions can be removed in two ways, by the token returned here or by an owner pointer as
    // below.
    const auto token = button->addTarget([&](UIControl*) { ++a; }, UIControlEventTouchUpInside);
    int owner = 0;
    // The owner's address serves only as a key for removal; its value is never used.
    button->addTarget(
        &owner, [&](UIControl*) { ++b; }, UIControlEventTouchUpInside);
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    button->removeTarget(token);
    button->removeTarget(&owner, UIControlEventTouchUpInside);
    // Sent again with both gone, so the counts must stay at 1 from the first sending.
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(button->hasActionsForControlEvents(UIControlEventAllEvents));
}

TEST_F(UIControlTest, HitTestEdgeInsetsWidenAnEnabledVisibleButton)
{
    auto button = UIButton::create(CGRectMake(100, 100, 44, 44));
    root->addSubview(button);
    // Negative insets enlarge the area: the 44 point square now accepts -10 up to, but not
    // including, 54 on both axes.
    button->setHitTestEdgeInsets(UIEdgeInsetsMake(-10, -10, -10, -10));
    EXPECT_TRUE(button->pointInside({-10, -10}, nullptr));
    EXPECT_TRUE(button->pointInside({53.9, 53.9}, nullptr));
    EXPECT_FALSE(button->pointInside({54, 20}, nullptr));
    // In the button's own coordinates this is (-5, -5), outside its frame but within the widened
    // area.
    EXPECT_EQ(root->hitTest({95, 95}, nullptr), button);
    button->setEnabled(false);
    EXPECT_FALSE(button->pointInside({-5, -5}, nullptr)) << "a disabled button uses the plain test";
}

TEST_F(UIControlTest, ButtonShowsTheStateTitleAndLaysOutImageThenTitleWithInsets)
{
    auto button = UIButton::create(CGRectMake(0, 0, 200, 40));
    auto icon = UIImage::imageWithColor(UIColor::redColor(), {20, 20}, 2);
    button->setImage(icon, UIControlStateNormal);
    button->setTitle("Buy", UIControlStateNormal);
    button->setTitle("Chosen", UIControlStateSelected);
    button->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    button->layoutIfNeeded();
    EXPECT_EQ(button->titleLabel()->text(), "Buy");
    EXPECT_EQ(button->titleLabel()->textColor(), UIColor::blackColor());
    EXPECT_EQ(button->imageView()->image(), icon);

    const CGRect image = button->imageView()->frame();
    const CGRect title = button->titleLabel()->frame();
    EXPECT_DOUBLE_EQ(image.size.width, 20);
    // Centred vertically: (40 - 20) / 2.
    EXPECT_DOUBLE_EQ(image.origin.y, 10);
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(image), title.origin.x) << "title right after the picture";
    // The middle of the pair is compared with half the width of 200, so the check holds whatever
    // width the font gives the title.
    EXPECT_NEAR((image.origin.x + CGRectGetMaxX(title)) / 2, 100, 0.01) << "the pair is centred";

    // Opposite values on the left and right shift the picture by 10 points without changing its
    // size.
    button->setImageEdgeInsets(UIEdgeInsetsMake(0, -10, 0, 10));
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.x, image.origin.x - 10);
    EXPECT_EQ(button->titleLabel()->frame(), title) << "title insets unchanged";

    button->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
    button->setImageEdgeInsets(UIEdgeInsetsZero);
    button->setTitleEdgeInsets(UIEdgeInsetsMake(0, 5, 0, 0));
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.x, 0);
    // The picture's 20 points plus the title's left inset of 5.
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().origin.x, 25);

    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "Chosen");
    // No layout is requested after the state change, so the label must take the new title at once.
    EXPECT_EQ(button->titleLabel()->text(), "Chosen");
    EXPECT_EQ(button->currentTitleColor(), UIColor::blackColor()) << "falls back to the normal colour";
    // Cleared first, so that the disabled state alone is tested; it has no title of its own and
    // falls back to the normal one.
    button->setSelected(false);
    button->setEnabled(false);
    EXPECT_EQ(button->currentTitle(), "Buy");
}

TEST_F(UIControlTest, SwitchSegmentsAndPagesSendValueChangedOnTapsOnly)
{
    auto toggle = UISwitch::create(CGRectMake(10, 10, 100, 100));
    // A switch has a fixed size and ignores the one it is given, keeping only the origin.
    EXPECT_EQ(toggle->frame().size, CGSizeMake(51, 31));
    auto segments = UISegmentedControl::create({"个人用户", "企业用户", "导游"}, CGRectMake(0, 100, 300, 30));
    auto pages = UIPageControl::create(CGRectMake(0, 200, 375, 37));
    pages->setNumberOfPages(3);
    root->addSubview(toggle);
    root->addSubview(segments);
    root->addSubview(pages);
    int switchChanges = 0, segmentChanges = 0, pageChanges = 0;
    toggle->addTarget([&](UIControl*) { ++switchChanges; }, UIControlEventValueChanged);
    segments->addTarget([&](UIControl*) { ++segmentChanges; }, UIControlEventValueChanged);
    pages->addTarget([&](UIControl*) { ++pageChanges; }, UIControlEventValueChanged);

    // The switch is on from here, so the tap below turns it off.
    toggle->setOn(true);
    segments->setSelectedSegmentIndex(0);
    pages->setCurrentPage(1);
    EXPECT_EQ(switchChanges + segmentChanges + pageChanges, 0) << "values set in code send nothing";

    tapAt({30, 20});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(switchChanges, 1);

    // With three segments over 300 points, x 250 lies in the last one.
    tapAt({250, 110});
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    tapAt({250, 110});
    EXPECT_EQ(segmentChanges, 1) << "the selected segment again changes nothing";

    const CGRect dot2 = pages->rectForPage(2);
    // The page control starts at the window's left edge, so the dot's x needs no conversion; y 218
    // lies within its 200 to 237.
    tapAt({CGRectGetMidX(dot2), 218});
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(pageChanges, 1);
}

} // namespace

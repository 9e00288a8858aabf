/*
 * Checks a tab bar controller holding five navigation stacks: when screens load and appear, how
 * taps select tabs, when the bar hides and what is drawn. Each root controller writes its
 * lifecycle calls to one shared log, so the order of calls across tabs can be compared in a single
 * list. Tests adjust the bar or the stacks, show the controller in the window, then tap or set the
 * index and read the log, the view tree or a rendered picture. Tests that look at a later switch
 * clear the log after showing, since showing writes the first tab's calls.
 */
#include "ControllerTestSupport.h"

#include "Renderer.h"
#include "UIColor.h"
#include "UIControl.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UITabBar.h"
#include "UITabBarController.h"
#include "UITabBarItem.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// The roots and stacks run in parallel: roots[i] is the root of stacks[i], and i is also the tab's
// index, from home at 0 to me at 4.
class TabBarTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Made before the loop, because each screen is given this log to write to.
        log = makeLog();
        tabs = UITabBarController::create();
        for (const char* name : {"home", "guarantee", "shop", "messages", "me"}) {
            auto root = screen(name, log);
            roots.push_back(root);
            auto stack = UINavigationController::initWithRootViewController(root);
            stack->setTitle(name);
            stacks.push_back(stack);
        }
        tabs->setViewControllers({stacks.begin(), stacks.end()});
    }

    Log log;
    std::shared_ptr<UITabBarController> tabs;
    std::vector<std::shared_ptr<LoggingController>> roots;
    std::vector<std::shared_ptr<UINavigationController>> stacks;
};

TEST_F(TabBarTest, OnlyTheSelectedTabLoadsAndOthersLoadWhenFirstShown)
{
    show(tabs);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_THAT(*log, ElementsAre("home:viewDidLoad", "home:viewWillAppear", "home:viewDidAppear"));
    // Starts at 1, since the first tab is the selected one and has loaded.
    for (size_t i = 1; i < roots.size(); ++i)
        EXPECT_FALSE(roots[i]->isViewLoaded()) << i;
    EXPECT_EQ(roots[3]->tabBarController(), tabs);

    log->clear();
    tabs->setSelectedIndex(3);
    // The incoming screen loads before the outgoing one is told it will disappear. Both "will"
    // calls come before both "did" calls, with the outgoing screen first in each pair.
    EXPECT_THAT(*log, ElementsAre("messages:viewDidLoad", "home:viewWillDisappear", "messages:viewWillAppear",
                                  "home:viewDidDisappear", "messages:viewDidAppear"));
    // The view of the tab that was left is taken out of the tree, not just covered.
    EXPECT_EQ(stacks[0]->view()->superview(), nullptr);
    EXPECT_EQ(tabs->selectedViewController(), stacks[3]);
    tabs->setSelectedIndex(7);
    EXPECT_EQ(tabs->selectedIndex(), 3) << "out of range is ignored";
}

// Refuses the fourth tab and writes down what was selected.
class TabGate : public UITabBarControllerDelegate {
public:
    // Compares identity only and never looks into the controller. While refused is null, every
    // real controller may be selected.
    bool shouldSelectViewController(UITabBarController*, UIViewController* c) override { return c != refused; }
    void didSelectViewController(UITabBarController*, UIViewController* c) override { selected.push_back(c); }
    UIViewController* refused = nullptr;
    std::vector<UIViewController*> selected;
};

TEST_F(TabBarTest, TappingATabAsksTheDelegateAndSelectsIt)
{
    show(tabs);
    auto gate = std::make_shared<TabGate>();
    gate->refused = stacks[3].get();
    tabs->setDelegate(gate);
    auto bar = tabs->tabBar();
    // The bar is 49 points high at the bottom of a window of 667: 667 - 49 = 618.
    EXPECT_EQ(bar->frame(), CGRectMake(0, 618, 375, 49));

    EXPECT_TRUE(UITouchSimulator::tap(bar->buttonAtIndex(1)));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    // The tap itself still succeeds; the refusal shows in the index, which stays at 1.
    EXPECT_TRUE(UITouchSimulator::tap(bar->buttonAtIndex(3)));
    EXPECT_EQ(tabs->selectedIndex(), 1) << "refused";
    // A single entry: the delegate is not told of a selection it refused.
    EXPECT_THAT(gate->selected, ElementsAre(stacks[1].get()));

    // A tap on the selected tab takes its stack back to the root.
    stacks[1]->pushViewController(screen("detail", log), false);
    EXPECT_TRUE(UITouchSimulator::tap(bar->buttonAtIndex(1)));
    // The pushed detail screen is gone, although the selected index had no reason to change.
    EXPECT_EQ(stacks[1]->topViewController(), roots[1]);
}

TEST_F(TabBarTest, APushedScreenThatHidesTheBottomBarHidesTheTabBar)
{
    show(tabs);
    auto bar = tabs->tabBar();
    // With an opaque bar the content ends at its top edge, 618, so the frames below show whether
    // the bar takes up room.
    bar->setTranslucent(false);
    window->layoutIfNeeded();
    EXPECT_EQ(stacks[0]->view()->frame(), CGRectMake(0, 0, 375, 618));

    auto detail = screen("detail", log);
    // Set before the push, so that the push already finds it.
    detail->setHidesBottomBarWhenPushed(true);
    stacks[0]->pushViewController(detail, false);
    window->layoutIfNeeded();
    EXPECT_TRUE(bar->isHidden());
    // The stack gets the bar's 49 points as well and fills the window; popping the screen gives
    // them back.
    EXPECT_EQ(stacks[0]->view()->frame(), CGRectMake(0, 0, 375, 667));

    stacks[0]->popViewControllerAnimated(false);
    window->layoutIfNeeded();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(stacks[0]->view()->frame(), CGRectMake(0, 0, 375, 618));
}

TEST_F(TabBarTest, ItemsShowTitlesBadgesAndPicturesInTheirOwnColours)
{
    const UIColor theme = UIColor::rgb(50, 169, 225);
    auto red = UIImage::imageWithColor(UIColor::rgb(200, 0, 0), {25, 25}, 2);
    auto green = UIImage::imageWithColor(UIColor::rgb(0, 160, 0), {25, 25}, 2);
    stacks[0]->tabBarItem()->setImage(red->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal));
    stacks[0]->tabBarItem()->setSelectedImage(green->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal));
    // No rendering mode is set here, so the bar may tint this picture; the first tab's pictures
    // keep their own colours.
    stacks[1]->tabBarItem()->setImage(red);
    stacks[3]->tabBarItem()->setBadgeValue("2");
    auto bar = tabs->tabBar();
    bar->setTintColor(theme);
    show(tabs);

    EXPECT_EQ(bar->titleLabelAtIndex(0)->text(), "home");
    EXPECT_EQ(bar->titleLabelAtIndex(0)->textColor(), theme) << "selected";
    // 146 is 0x92, the same grey the second tab's picture is expected to have in the rendered
    // pixels below.
    EXPECT_EQ(bar->titleLabelAtIndex(1)->textColor(), UIColor::rgb(146, 146, 146));
    EXPECT_EQ(bar->imageViewAtIndex(0)->image()->renderingMode(), UIImageRenderingMode::AlwaysOriginal);
    EXPECT_EQ(bar->imageViewAtIndex(1)->image()->renderingMode(), UIImageRenderingMode::AlwaysTemplate)
        << "pictures without the original mode are tinted";
    // Stops the test when there is no label, since the next line reads through the pointer.
    ASSERT_NE(bar->badgeLabelAtIndex(3), nullptr);
    EXPECT_EQ(bar->badgeLabelAtIndex(3)->text(), "2");
    EXPECT_EQ(bar->badgeLabelAtIndex(2), nullptr);

    // The picture: the selected tab shows its green picture, the next one is tinted grey.
    auto picture = UIRenderer::renderToImage(*window, 1);
    // Image views have coordinates of their own. Converted to the window and drawn at scale 1, the
    // middle of each gives the pixel to read.
    const CGRect first = bar->imageViewAtIndex(0)->convertRectToView(bar->imageViewAtIndex(0)->bounds(), window.get());
    const CGRect second = bar->imageViewAtIndex(1)->convertRectToView(bar->imageViewAtIndex(1)->bounds(), window.get());
    EXPECT_EQ(picture->pixelAt(int(CGRectGetMidX(first)), int(CGRectGetMidY(first))), 0x00A000FFu);
    EXPECT_EQ(picture->pixelAt(int(CGRectGetMidX(second)), int(CGRectGetMidY(second))), 0x929292FFu);

    // Taking the value away removes the label, which is what a tab without a badge has: none at
    // all.
    stacks[3]->tabBarItem()->setBadgeValue(std::nullopt);
    EXPECT_EQ(bar->badgeLabelAtIndex(3), nullptr);
}

TEST_F(TabBarTest, ViewsAddedOntoTheBarStayBeneathItsItems)
{
    auto bar = tabs->tabBar();
    auto white = UIView::create(CGRectMake(0, 0, 375, 49));
    white->setBackgroundColor(UIColor::whiteColor());
    // Covers the whole bar and goes in before the tabs are shown; the tap below must still reach
    // the button over it.
    bar->insertSubviewAtIndex(white, 0);
    show(tabs);
    EXPECT_EQ(white->superview(), bar.get());
    EXPECT_TRUE(UITouchSimulator::tap(bar->buttonAtIndex(2)));
    EXPECT_EQ(tabs->selectedIndex(), 2);
}

TEST_F(TabBarTest, AViewTransitionBetweenTabsThenSelectingTheTab)
{
    // What a swipe between tabs does: replace the views in a recorded transition, select later.
    show(tabs);
    // Drops the calls made by showing the first tab, so that only the switch is compared.
    log->clear();
    bool selected = false;
    // Asking for the second stack's view loads it, so viewDidLoad is logged before the tab is
    // selected.
    UIView::transitionFromView(stacks[0]->view(), stacks[1]->view(), 0.5, UIViewAnimationOptionTransitionNone,
                               [&](bool) {
                                   tabs->setSelectedIndex(1);
                                   selected = true;
                               });
    // The views change places at once; only the completion waits for the clock.
    EXPECT_EQ(stacks[1]->view()->superview(), tabs->view().get());
    EXPECT_EQ(stacks[0]->view()->superview(), nullptr);
    ASSERT_FALSE(UIView::animationLog().empty());
    EXPECT_DOUBLE_EQ(UIView::animationLog().back()->duration, 0.5);
    clock->advance(0.5);
    EXPECT_TRUE(selected);
    EXPECT_EQ(tabs->selectedIndex(), 1);
    // Only one viewDidLoad: selecting the tab uses the view that the transition has already put in
    // place.
    EXPECT_THAT(*log, ElementsAre("guarantee:viewDidLoad", "home:viewWillDisappear", "guarantee:viewWillAppear",
                                  "home:viewDidDisappear", "guarantee:viewDidAppear"));
    EXPECT_EQ(stacks[1]->view()->superview(), tabs->view().get());
}

TEST_F(TabBarTest, ASnapshotShowsTheNavigationBarColourAndTheTabBar)
{
    const UIColor theme = UIColor::rgb(50, 169, 225);
    NSAttributes titleAttributes;
    titleAttributes.foregroundColor = UIColor::whiteColor();
    for (auto& stack : stacks) {
        stack->navigationBar()->setTranslucent(false);
        stack->navigationBar()->setBarTintColor(theme);
        stack->navigationBar()->setTitleTextAttributes(titleAttributes);
    }
    tabs->tabBar()->setTranslucent(false);
    tabs->tabBar()->setTintColor(theme);
    roots[0]->view()->setBackgroundColor(UIColor::whiteColor());
    show(tabs);

    // Scale 2 gives two pixels to a point, so the window of 375 by 667 becomes 750 by 1334 and
    // pixel coordinates below are halved to get points.
    auto picture = UIRenderer::renderToImage(*window, 2);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixelWidth(), 750);
    EXPECT_EQ(picture->pixelHeight(), 1334);
    // The bar's colour fills the status bar area and the bar (points (5, 5) and (5, 60)).
    EXPECT_EQ(picture->pixelAt(10, 10), 0x32A9E1FFu);
    EXPECT_EQ(picture->pixelAt(10, 120), 0x32A9E1FFu);
    // The title is drawn in white somewhere on the bar's centre line.
    bool white = false;
    // Searches points 150 to 225 across and 30 to 60 down, around the middle of the bar, and stops
    // at the first pure white pixel.
    for (int x = 300; x < 450 && !white; ++x)
        for (int y = 60; y < 120 && !white; ++y)
            white = picture->pixelAt(x, y) == 0xFFFFFFFFu;
    EXPECT_TRUE(white);
    // Content below the bar, the tab bar at the bottom with its hairline above it.
    EXPECT_EQ(picture->pixelAt(375, 600), 0xFFFFFFFFu);
    // The tab bar begins at pixel 618 * 2 = 1236. Row 1330 is well inside it and row 1230 still
    // shows the white content.
    EXPECT_EQ(picture->pixelAt(10, 1330), 0xF7F7F7FFu);
    EXPECT_EQ(picture->pixelAt(10, 1230), 0xFFFFFFFFu);
    // Row 1235 is the last one above the bar. Red is the highest byte, so a smaller number here
    // means a darker grey than 0xE0.
    EXPECT_LT(picture->pixelAt(10, 1235), 0xE0E0E0FFu) << "the hairline";
    // The selected tab's title in the theme colour.
    auto title = tabs->tabBar()->titleLabelAtIndex(0);
    const CGRect box = title->convertRectToView(title->bounds(), window.get());
    bool themed = false;
    // The box is in points and is doubled to pixels. One pixel of the exact colour is enough, as
    // the edges of letters are blended with the background.
    for (int x = int(box.origin.x * 2); x < int(CGRectGetMaxX(box) * 2) && !themed; ++x)
        for (int y = int(box.origin.y * 2); y < int(CGRectGetMaxY(box) * 2) && !themed; ++y)
            themed = picture->pixelAt(x, y) == 0x32A9E1FFu;
    EXPECT_TRUE(themed);
}

} // namespace

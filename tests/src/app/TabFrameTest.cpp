/*
 * Checks the tab frame against a table of root controllers, titles and pictures, then the guide
 * pages that lead to it. The guide fixture shows a new controller before each test and keeps it
 * with its scroll view; tests that change the screen size replace both before measuring.
 * Scrolling, dragging and tapping then go through the scroll view, the page control and the
 * button. The swipe test joins the two screens, as its tap must make a tab frame the window's root
 * controller.
 */
#include "AppTestSupport.h"
#include "ViewRelations.h"

#include "UIImage.h"
#include "UINavigationController.h"
#include "UIPageControl.h"
#include "UIScrollView.h"
#include "UITabBar.h"
#include "UITabBarItem.h"
#include "app/GuidePageController.h"
#include "app/GuidePageScrollView.h"
#include "app/RootViewController.h"

namespace {

class TabFrameTest : public AppScreenTest {};

TEST_F(TabFrameTest, FiveStacksInTheirFixedOrderWithTitlesAndOwnColouredPictures)
{
    auto frame = RootViewController::create();
    show(frame);
    const auto& stacks = frame->viewControllers();
    // Fatal on purpose, since the loop below indexes five stacks.
    ASSERT_EQ(stacks.size(), 5u);
    struct Row {
        const char* root;
        const char* title;
    };
    // Row i is compared with stack i, so the order of this table is the expected order of the
    // tabs.
    const Row rows[] = {{"HomeViewController", "首页"},
                        {"GuaranteeTableViewController", "保障"},
                        {"NewShopViewController", "商城"},
                        {"MessageViewController", "消息"},
                        {"UserCenterViewController", "个人中心"}};
    for (size_t i = 0; i < 5; ++i) {
        auto stack = std::dynamic_pointer_cast<UINavigationController>(stacks[i]);
        ASSERT_NE(stack, nullptr);
        EXPECT_STREQ(stack->viewControllers().front()->typeName(), rows[i].root);
        EXPECT_EQ(stack->tabBarItem()->title(), rows[i].title);
        ASSERT_NE(stack->tabBarItem()->image(), nullptr) << rows[i].title;
        ASSERT_NE(stack->tabBarItem()->selectedImage(), nullptr) << rows[i].title;
        // AlwaysOriginal keeps the picture's own colours; a template picture would be drawn in the
        // bar's tint.
        EXPECT_EQ(stack->tabBarItem()->image()->renderingMode(), UIImageRenderingMode::AlwaysOriginal);
        // The size below is in points, so at scale 2 a picture of 50 by 50 pixels measures 25 by
        // 25.
        EXPECT_EQ(stack->tabBarItem()->image()->scale(), 2);
        EXPECT_EQ(stack->tabBarItem()->image()->size(), CGSizeMake(25, 25));
    }
    EXPECT_EQ(frame->selectedIndex(), 0);
    EXPECT_FALSE(frame->tabBar()->isTranslucent());

    tap(containerShowing<UIControl>("个人中心"));
    EXPECT_EQ(frame->selectedIndex(), 4);
    EXPECT_TRUE(showsText("个人中心"));
}

class GuidePageTest : public AppScreenTest {
protected:
    void SetUp() override
    {
        AppScreenTest::SetUp();
        guide = GuidePageController::create();
        show(guide);
        pages = find<GuidePageScrollView>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use pages
        // without checking it again.
        ASSERT_NE(pages, nullptr);
    }
    // The width of one page, so an offset of width() * 1.4 lies four tenths of the way from page 1
    // to page 2.
    double width() const { return pages->bounds().size.width; }

    std::shared_ptr<GuidePageController> guide;
    std::shared_ptr<GuidePageScrollView> pages;
};

TEST_F(GuidePageTest, ThreePicturesWithTheButtonOnlyOnTheLastPage)
{
    for (const CGSize size : {CGSizeMake(375, 667), CGSizeMake(320, 568)}) {
        // The size is set before the controller is created, and pages is looked up again because
        // the one from SetUp belongs to the guide shown before.
        useScreenSize(size);
        guide = GuidePageController::create();
        show(guide);
        pages = find<GuidePageScrollView>();
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->count, 3);
        EXPECT_EQ(pages->scrollerView->contentSize(), CGSizeMake(size.width * 3, size.height));
        // Each picture fills the screen, the next one a screen's width to the right.
        for (long i = 0; i < 3; ++i) {
            // The pages carry the tags 100, 101 and 102, left to right; 102 is the last one, which
            // holds the button.
            auto page = pages->scrollerView->viewWithTag(100 + i);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->frame(), CGRectOffset(window->bounds(), size.width * static_cast<double>(i), 0));
        }
        // The button stands on the last page, across its middle near the bottom, under the dots.
        auto enter = button("立即体验");
        ASSERT_NE(enter, nullptr);
        const auto last = pages->scrollerView->viewWithTag(102);
        EXPECT_EQ(enter->superview(), last.get());
        EXPECT_TRUE(ViewRelations::isInside(*enter, *last)) << size.width;
        EXPECT_TRUE(ViewRelations::centredHorizontally(*enter, *last)) << size.width;
        EXPECT_TRUE(ViewRelations::fitsText(*enter->titleLabel())) << size.width;
        // Near the bottom means in the lowest quarter: below 500.25 on a screen 667 high, below
        // 426 on one 568 high.
        EXPECT_GT(ViewRelations::onScreen(*enter).origin.y, size.height * 3 / 4) << size.width;
        const UIView& dots = *pages->pageControl;
        EXPECT_TRUE(ViewRelations::isInside(dots, *window)) << size.width;
        EXPECT_TRUE(ViewRelations::centredHorizontally(dots, *window)) << size.width;
        EXPECT_TRUE(ViewRelations::isBelow(*enter, dots)) << size.width;
    }
}

TEST_F(GuidePageTest, TheCurrentDotFollowsThePageMoreThanHalfInView)
{
    // The dot is the offset in pages rounded to the nearest: 1.4 gives 1, 0.4 gives 0 and 0.6
    // gives 1. The steps go back and forward again, so the dot has to move both ways.
    pages->scrollerView->setContentOffset(CGPointMake(width() * 1.4, 0));
    EXPECT_EQ(pages->pageControl->currentPage(), 1);
    pages->scrollerView->setContentOffset(CGPointMake(width() * 0.4, 0));
    EXPECT_EQ(pages->pageControl->currentPage(), 0);
    pages->scrollerView->setContentOffset(CGPointMake(width() * 0.6, 0));
    EXPECT_EQ(pages->pageControl->currentPage(), 1);
}

TEST_F(GuidePageTest, SwipingToTheLastPageAndTappingTheButtonInstallsTheTabFrame)
{
    // The new root controller is looked for in this window, so it is made the key window before
    // the tap.
    UIApplication::sharedApplication().setKeyWindow(window);
    // Two drags of 260 points to the left lead from page 0 to page 2; the second that passes after
    // each lets the paging come to rest before the next touch.
    for (int i = 0; i < 2; ++i) {
        drag(CGPointMake(300, 300), CGPointMake(40, 300));
        advance(1);
    }
    EXPECT_EQ(pages->pageControl->currentPage(), 2);
    auto enter = button("立即体验");
    ASSERT_NE(enter, nullptr);
    auto keep = guide;
    tap(enter);
    auto frame = std::dynamic_pointer_cast<RootViewController>(window->rootViewController());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->selectedIndex(), 0);
    settle();
    EXPECT_TRUE(showsText("首页"));
}

TEST_F(GuidePageTest, FitsTheSmallScreen)
{
    useScreenSize({320, 568});
    guide = GuidePageController::create();
    show(guide);
    pages = find<GuidePageScrollView>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->scrollerView->contentSize(), CGSizeMake(320 * 3, 568));
    ASSERT_NE(button("立即体验"), nullptr);
    auto enter = button("立即体验");
    EXPECT_TRUE(ViewRelations::isInside(*enter, *pages->scrollerView->viewWithTag(102)));
    EXPECT_TRUE(ViewRelations::fitsText(*enter->titleLabel()));
}

} // namespace

#include "ScreenTest.h"
#include "ViewRelations.h"

#include "UICollectionView.h"
#include "UICollectionViewDataSource.h"
#include "UIImage.h"
#include "UIScrollView.h"
#include "ui/ScrollViewWithTitle.h"
#include "ui/ViewFactory.h"
#include "ui/WOVMasonryViewLayout.h"

#include <vector>

namespace {

class LayoutsTest : public ScreenTest {};

// Serves as data source, delegate and source of heights at once. The outer vector holds the
// sections and the inner ones the item heights, so a default object describes a view with no
// sections. Fill in the heights before laidOut(), because the layout pass runs inside it.
struct Bricks : UICollectionViewDataSource, UICollectionViewDelegate, WOVMasonryViewLayoutDelegate {
    long numberOfSectionsInCollectionView(UICollectionView*) override { return static_cast<long>(heights.size()); }
    long numberOfItemsInSection(UICollectionView*, long section) override
    {
        return static_cast<long>(heights[static_cast<size_t>(section)].size());
    }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView* view,
                                                                 const NSIndexPath& path) override
    {
        return view->dequeueReusableCellWithReuseIdentifier("brick", path);
    }
    CGFloat heightForItemAtIndexPath(UICollectionView*, UICollectionViewLayout*, const NSIndexPath& path) override
    {
        return heights[static_cast<size_t>(path.section())][static_cast<size_t>(path.row())];
    }
    std::vector<std::vector<double>> heights;
};

// Builds a collection view around the layout and runs one layout pass, so that layoutInfo() is
// filled on return. The view is handed out through keep so that it outlives this call and can
// still be asked for its cells.
std::shared_ptr<WOVMasonryViewLayout> laidOut(const std::shared_ptr<Bricks>& bricks,
                                              std::shared_ptr<UICollectionView>& keep)
{
    auto layout = WOVMasonryViewLayout::create();
    // Asks for three columns on purpose: the first masonry test checks that the layout stays at
    // two.
    layout->setNumberOfColumns(3);
    keep = UICollectionView::create(CGRectMake(0, 0, 375, 600), layout);
    // Registered before the layout pass, as the data source dequeues its cells under this
    // identifier.
    keep->registerClassForCellWithReuseIdentifier(
        [](CGRect frame) { return std::make_shared<UICollectionViewCell>(frame); }, "brick");
    keep->setDataSource(bricks);
    // The layout is given no delegate of its own, so the item heights reach it by way of the
    // view's delegate.
    keep->setDelegate(bricks);
    keep->layoutIfNeeded();
    return layout;
}

TEST_F(LayoutsTest, MasonryFillsTwoColumnsInTurn)
{
    auto bricks = std::make_shared<Bricks>();
    bricks->heights = {{100, 50, 70}};
    std::shared_ptr<UICollectionView> view;
    auto layout = laidOut(bricks, view);
    EXPECT_EQ(layout->numberOfColumns(), 2u) << "the layout always uses two columns";
    // Three gaps of 10 leave 375 - 30 = 345 points, or 172.5 for each column. The right column
    // therefore starts at 10 + 172.5 + 10 = 192.5.
    EXPECT_EQ(layout->layoutInfo().at(NSIndexPath(0, 0)), CGRectMake(10, 10, 172.5, 100));
    EXPECT_EQ(layout->layoutInfo().at(NSIndexPath(0, 1)), CGRectMake(192.5, 10, 172.5, 50));
    EXPECT_EQ(layout->layoutInfo().at(NSIndexPath(0, 2)), CGRectMake(10, 120, 172.5, 70))
        << "round robin: the taller left column still gets the third item";
    // The height ends at the lowest item, 120 + 70 = 190, with no gap added below it.
    EXPECT_EQ(layout->collectionViewContentSize(), (CGSize{375, 190}));
    // The band from y 115 to 125 lies below the first item, which ends at 110, and cuts only the
    // third, which starts at 120.
    EXPECT_EQ(layout->layoutAttributesForElementsInRect(CGRectMake(0, 115, 375, 10)).size(), 1u);
    EXPECT_EQ(view->cellForItemAtIndexPath(NSIndexPath(0, 1))->frame(), layout->layoutInfo().at(NSIndexPath(0, 1)))
        << "the cell stands where the layout puts it";
}

TEST_F(LayoutsTest, MasonryColumnsRunOnAcrossSectionsAndAnEmptyViewHasNoHeight)
{
    auto bricks = std::make_shared<Bricks>();
    // The turn is not reset at a section: item (0, 0) takes the left column, (1, 0) the right one
    // and (1, 1) the left again, at 10 + 40 + 10 = 60.
    bricks->heights = {{40}, {30, 20}};
    std::shared_ptr<UICollectionView> view;
    auto layout = laidOut(bricks, view);
    EXPECT_EQ(layout->layoutInfo().at(NSIndexPath(1, 0)).origin.x, 192.5);
    EXPECT_EQ(layout->layoutInfo().at(NSIndexPath(1, 1)), CGRectMake(10, 60, 172.5, 20));

    auto empty = std::make_shared<Bricks>();
    auto emptyLayout = laidOut(empty, view);
    EXPECT_EQ(emptyLayout->collectionViewContentSize().height, 0);
}

TEST_F(LayoutsTest, TitleImageInsetsForEachPosition)
{
    auto button = UIButton::create(CGRectMake(0, 0, 90, 44));
    const CGSize image{12, 13};
    // The last two arguments are the distance from the button's edge and the gap between picture
    // and title. The image size is passed in, yet the button must already hold a picture for any
    // inset to be set.
    ViewFactory::placeImage(*button, ButtonImagePlacement::Top, image, 4, 4);
    EXPECT_EQ(button->imageEdgeInsets(), UIEdgeInsets{}) << "without a picture nothing changes";
    button->setImage(UIImage::imageWithColor(UIColor::redColor(), image), UIControlStateNormal);

    struct Case {
        const char* position;
        ButtonImagePlacement placement;
        UIEdgeInsets imageInsets, titleInsets;
    };
    // Insets run top, left, bottom, right, for a 12 by 13 picture in a 90 by 44 button. For "top",
    // the picture is centred by (90 - 12) / 2 = 39 on both sides and has 44 - 13 - 4 = 27 below
    // it. For "left", it has (44 - 13) / 2 = 15.5 above and below, and 90 - 12 - 4 = 74 to its
    // right.
    const Case cases[] = {
        {"top", ButtonImagePlacement::Top, {4, 39, 27, 39}, {17, -12, 4, 0}},
        {"bottom", ButtonImagePlacement::Bottom, {27, 39, 4, 39}, {4, -12, 17, 0}},
        {"left", ButtonImagePlacement::Left, {15.5, 4, 15.5, 74}, {0, 8, 0, -7}},
        {"right", ButtonImagePlacement::Right, {15.5, 74, 15.5, 4}, {0, -9, 0, 20}},
    };
    // One button serves every case, so each placement has to replace all the insets of the one
    // before.
    for (const auto& c : cases) {
        ViewFactory::placeImage(*button, c.placement, image, 4, 4);
        EXPECT_EQ(button->imageEdgeInsets(), c.imageInsets) << c.position;
        EXPECT_EQ(button->titleEdgeInsets(), c.titleInsets) << c.position;
    }
    // Unequal values tell the two distances apart: the picture keeps 15 from the right edge, which
    // leaves 90 - 12 - 15 = 63 on its left, and the title stays clear by 15 + 12 + 5 = 32.
    ViewFactory::placeImage(*button, ButtonImagePlacement::Right, image, 15, 5);
    EXPECT_EQ(button->imageEdgeInsets(), (UIEdgeInsets{15.5, 63, 15.5, 15}));
    EXPECT_EQ(button->titleEdgeInsets(), (UIEdgeInsets{0, -20, 0, 32}));
    EXPECT_EQ(button->contentHorizontalAlignment(), UIControlContentHorizontalAlignment::Right);
}

TEST_F(LayoutsTest, StateSettersApplyToTheThreeStates)
{
    auto button = UIButton::create(CGRectMake(0, 0, 90, 44));
    ViewFactory::setTitleColors(*button, UIColor::redColor(), std::nullopt, UIColor::blueColor());
    EXPECT_EQ(button->titleColorForState(UIControlStateSelected), UIColor::blueColor());
    auto first = UIImage::imageWithColor(UIColor::redColor());
    auto second = UIImage::imageWithColor(UIColor::blueColor());
    // All three states get a picture first. Otherwise the selected state would fall back to the
    // normal picture even if the second call had cleared nothing.
    ViewFactory::setBackgroundImages(*button, first, first, first);
    ViewFactory::setBackgroundImages(*button, second, nullptr, nullptr);
    EXPECT_EQ(button->backgroundImageForState(UIControlStateSelected), second)
        << "an absent picture clears that state, which then shows the normal one";
}

struct PageLog : ScrollViewWithTitleDelegate {
    void didSelectViewAtIndex(long index) override { pages.push_back(index); }
    std::vector<long> pages;
};

TEST_F(LayoutsTest, TitledScrollViewShowsTheTappedTitlesPage)
{
    auto root = UIViewController::create();
    show(root);
    auto pages = ScrollViewWithTitle::create(CGRectMake(0, 0, 375, 600), 40);
    // The pages are created without a frame, so the sizes checked below come from the pager alone.
    std::vector<std::shared_ptr<UIView>> views = {UIView::create(), UIView::create(), UIView::create()};
    pages->setTitles({"待支付", "已支付", "已退保"}, views);
    auto log = std::make_shared<PageLog>();
    pages->setDelegate(log);
    root->view()->addSubview(pages);
    settle();
    // Each page fills the area under the titles, the next one a page's width to the right.
    const UIView& area = *pages->scrollView();
    EXPECT_TRUE(ViewRelations::isBelow(area, *pages->titleView()));
    EXPECT_TRUE(ViewRelations::isInside(area, *pages));
    for (size_t i = 0; i < views.size(); ++i) {
        EXPECT_EQ(views[i]->frame().size, area.bounds().size) << i;
        EXPECT_EQ(views[i]->frame().origin, CGPointMake(area.bounds().size.width * static_cast<double>(i), 0)) << i;
    }
    // A tap on a title and setSelecteIndex() both scroll to index times the page width and tell
    // the delegate. Moving the title strip directly does not tell it.
    tap("已支付");
    EXPECT_EQ(log->pages, std::vector<long>{1});
    EXPECT_EQ(pages->scrollView()->contentOffset().x, 375);
    EXPECT_TRUE(button("已支付")->isSelected());
    pages->setSelecteIndex(2);
    EXPECT_EQ(log->pages, (std::vector<long>{1, 2}));
    EXPECT_EQ(pages->scrollView()->contentOffset().x, 750);
    EXPECT_TRUE(button("已退保")->isSelected());
    pages->titleView()->setIndex(0);
    EXPECT_EQ(log->pages.size(), 2u) << "the strip alone tells no one";
}

TEST_F(LayoutsTest, TitleStripSlotsAndIndicator)
{
    auto strip = ScrollTitleView::create(CGRectMake(0, 0, 375, 40), {"常用用户", "常用地址"});
    // The two titles share the strip side by side, each its whole height and half its width.
    const UIView& first = *strip->buttonAtIndex(0);
    const UIView& second = *strip->buttonAtIndex(1);
    EXPECT_TRUE(ViewRelations::isLeftOf(first, second));
    for (const UIView* slot : {&first, &second}) {
        EXPECT_TRUE(ViewRelations::isInside(*slot, *strip));
        EXPECT_EQ(slot->frame().size.height, strip->bounds().size.height);
        EXPECT_NEAR(slot->frame().size.width, strip->bounds().size.width / 2, 1);
    }
    // The second of two slots starts at 375 / 2 = 187.5. The indicator is 2 high and sits on the
    // bottom edge, at 40 - 2 = 38.
    EXPECT_EQ(strip->indicatorViewFrame(1), CGRectMake(187.5, 38, 187.5, 2));
    auto mixed = ScrollTitleView::create(CGRectMake(0, 0, 375, 40), {"短", "长一些的", "中等"});
    mixed->setIndicatorFitToTitleSize(true);
    // Index 0 is the one-character title, so a width above 56 can only come from the
    // four-character one. The indicator stays centred in its own slot: 375 / 3 = 125 wide, with
    // its middle at 62.5.
    const CGRect fitted = mixed->indicatorViewFrame(0);
    EXPECT_GT(fitted.size.width, 4 * 14) << "as wide as the longest title set in 17 points";
    EXPECT_DOUBLE_EQ(fitted.origin.x + fitted.size.width / 2, 125 / 2.0 * 1);
}

} // namespace

/*
 * Checks the collection view with a custom two-column layout and with the flow layout: where items
 * land, which cells and headers exist while scrolling, when the layout prepares again and how taps
 * become selection. GridScreen serves as both data source and delegate and answers from public
 * members that the tests fill in. makeGrid registers the view classes, connects the screen and
 * runs a layout pass, so the counts and the layout's settings must be ready before it is called.
 * Reuse is observed through static counters of constructed views, which outlive a test and are
 * therefore zeroed in SetUp.
 */
#include "ScreenTest.h"

#include "UICollectionView.h"
#include "UICollectionViewDelegateFlowLayout.h"
#include "UICollectionViewFlowLayout.h"
#include "UILabel.h"
#include "UIWindow.h"

#include <map>
#include <set>
#include <vector>

namespace {

// Two columns filled in turn with items of their own heights, as a screen's custom layout does it.
class TwoColumnLayout : public UICollectionViewFlowLayout {
public:
    // Must be set before the first layout pass, since calling an empty std::function throws.
    std::function<double(const NSIndexPath&)> heightForItem;
    // Tests compare this before and after a change to see whether the layout was computed again.
    int preparations = 0;

    void prepareLayout() override
    {
        ++preparations;
        // Without this, items that a reload has removed would keep their old frames and still be
        // reported as elements.
        m_frames.clear();
        double bottoms[2] = {0, 0};
        // The 30 points are two side margins and the gap between the columns, 10 each: a width of
        // 375 gives columns of 172.5, and 320 gives 145.
        const double width = (collectionView()->bounds().size.width - 30) / 2;
        // Declared outside the section loop, so a new section carries on in the column where the
        // last one stopped.
        int column = 0;
        for (long s = 0; s < collectionView()->numberOfSections(); ++s) {
            for (long i = 0; i < collectionView()->numberOfItemsInSection(s); ++i) {
                const NSIndexPath path(s, i);
                const double h = heightForItem(path);
                m_frames[path] = CGRectMake(10 + column * (width + 10), 10 + bottoms[column], width, h);
                // Adds the gap above the item and its height. After a first item of 100 the column
                // stands at 110, so the next item there starts at 10 + 110 = 120.
                bottoms[column] += 10 + h;
                column = (column + 1) % 2;
            }
        }
        // The taller column decides. Its value equals the lower edge of its last item, so the
        // content ends there without a margin; with no items it is 0.
        m_height = std::max(bottoms[0], bottoms[1]);
    }
    CGSize collectionViewContentSize() override { return {collectionView()->bounds().size.width, m_height}; }
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>>
    layoutAttributesForElementsInRect(CGRect rect) override
    {
        std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> result;
        // Walks all stored frames, whatever the rectangle, and returns the matches in index path
        // order because the map is sorted.
        for (const auto& [path, frame] : m_frames) {
            if (!CGRectIntersectsRect(frame, rect))
                continue;
            auto attributes = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(path);
            attributes->setFrame(frame);
            result.push_back(attributes);
        }
        return result;
    }

private:
    std::map<NSIndexPath, CGRect> m_frames;
    double m_height = 0;
};

class Card : public UICollectionViewCell {
public:
    explicit Card(CGRect frame) : UICollectionViewCell(frame)
    {
        label = UILabel::create();
        contentView()->addSubview(label);
        // Counts constructions, not uses, so a reused cell does not raise it.
        ++made;
    }
    std::shared_ptr<UILabel> label;
    static inline int made = 0;
};

class SectionTitle : public UICollectionReusableView {
public:
    explicit SectionTitle(CGRect frame) : UICollectionReusableView(frame) { ++made; }
    long section = -1;
    static inline int made = 0;
};

class GridScreen : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    // One entry per section, holding its number of items; the default is a single section of ten.
    std::vector<long> counts{10};
    // Holds item numbers only, so an entry refuses that item in all sections.
    std::set<long> unselectable;
    std::vector<NSIndexPath> selected;
    std::vector<NSIndexPath> deselected;
    std::map<NSIndexPath, CGSize> sizes;

    long numberOfSectionsInCollectionView(UICollectionView*) override { return static_cast<long>(counts.size()); }
    long numberOfItemsInSection(UICollectionView*, long s) override { return counts[static_cast<size_t>(s)]; }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView* cv, const NSIndexPath& p) override
    {
        // The cast is unchecked and relies on makeGrid having registered Card under this
        // identifier.
        auto cell = std::static_pointer_cast<Card>(cv->dequeueReusableCellWithReuseIdentifier("Cell", p));
        // The text is set on each request because a reused cell still shows that of its former
        // item.
        cell->label->setText(std::to_string(p.section()) + "-" + std::to_string(p.item()));
        return cell;
    }
    std::shared_ptr<UICollectionReusableView>
    viewForSupplementaryElementOfKind(UICollectionView* cv, const std::string& kind, const NSIndexPath& p) override
    {
        auto view =
            std::static_pointer_cast<SectionTitle>(cv->dequeueReusableSupplementaryViewOfKind(kind, "Title", p));
        // Overwritten on each request, so a reused header tells which section it now stands for.
        view->section = p.section();
        return view;
    }
    bool shouldSelectItemAtIndexPath(UICollectionView*, const NSIndexPath& p) override
    {
        return !unselectable.count(p.item());
    }
    void didSelectItemAtIndexPath(UICollectionView*, const NSIndexPath& p) override { selected.push_back(p); }
    void didDeselectItemAtIndexPath(UICollectionView*, const NSIndexPath& p) override { deselected.push_back(p); }
    CGSize sizeForItemAtIndexPath(UICollectionView* cv, UICollectionViewLayout* layout, const NSIndexPath& p) override
    {
        auto it = sizes.find(p);
        // Items without an entry go to the inherited answer, which leaves them at the layout's own
        // item size.
        return it != sizes.end() ? it->second
                                 : UICollectionViewDelegateFlowLayout::sizeForItemAtIndexPath(cv, layout, p);
    }
};

class UICollectionViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The counters are static, so views made by an earlier test would otherwise count against
        // the reuse limits.
        Card::made = 0;
        SectionTitle::made = 0;
    }
    std::shared_ptr<UICollectionView> makeGrid(std::shared_ptr<UICollectionViewLayout> layout, CGRect frame)
    {
        auto grid = UICollectionView::create(frame, std::move(layout));
        grid->registerClass<Card>("Cell");
        grid->registerSupplementaryClass<SectionTitle>(UICollectionElementKindSectionHeader, "Title");
        grid->setDataSource(screen);
        grid->setDelegate(screen);
        window->addSubview(grid);
        // Lays out at once, so the visible cells already exist when the grid is returned.
        window->layoutIfNeeded();
        return grid;
    }
    CGPoint centreOf(UICollectionView& grid, const NSIndexPath& path)
    {
        // Layout frames are in content coordinates; converting them to the window takes the grid's
        // place and scroll offset into account. The path must name an existing item, as the
        // attributes are used without a null check.
        const CGRect f = grid.convertRectToView(grid.layoutAttributesForItemAtIndexPath(path)->frame(), window.get());
        return {CGRectGetMidX(f), CGRectGetMidY(f)};
    }
    std::shared_ptr<GridScreen> screen = std::make_shared<GridScreen>();
};

TEST_F(UICollectionViewTest, ACustomLayoutPlacesItemsAndOnlyVisibleItemsExist)
{
    auto layout = std::make_shared<TwoColumnLayout>();
    const double heights[] = {100, 50, 70};
    // Only the item number counts, so the first three items of section 1 get the heights 100, 50
    // and 70 as well.
    layout->heightForItem = [&](const NSIndexPath& p) { return p.item() < 3 ? heights[p.item()] : 200.0; };
    screen->counts = {3, 40};
    auto grid = makeGrid(layout, CGRectMake(0, 0, 375, 667));

    EXPECT_EQ(grid->layoutAttributesForItemAtIndexPath({0, 0})->frame(), CGRectMake(10, 10, 172.5, 100));
    EXPECT_EQ(grid->layoutAttributesForItemAtIndexPath({0, 1})->frame(), CGRectMake(192.5, 10, 172.5, 50));
    // Third in turn, so back in column 0, below the first item: 10 + 100 + 10 = 120.
    EXPECT_EQ(grid->layoutAttributesForItemAtIndexPath({0, 2})->frame(), CGRectMake(10, 120, 172.5, 70));
    // Section 0 has three items, which used columns 0, 1 and 0, so this one falls in column 1.
    EXPECT_EQ(grid->layoutAttributesForItemAtIndexPath({1, 0})->frame().origin.x, 192.5)
        << "the column counter runs across sections";
    EXPECT_EQ(grid->contentSize().height, layout->collectionViewContentSize().height);

    const size_t visible = grid->visibleCells().size();
    EXPECT_LT(visible, 12u);
    for (const auto& path : grid->indexPathsForVisibleItems())
        EXPECT_EQ(grid->cellForItemAtIndexPath(path)->frame(), grid->layoutAttributesForItemAtIndexPath(path)->frame());
    // An item outside the visible part has no cell, and asking for it yields null instead of
    // making one.
    EXPECT_EQ(grid->cellForItemAtIndexPath({1, 39}), nullptr);

    // Steps of 300 are shorter than the 667 point viewport, so successive views overlap and no
    // item is skipped.
    for (double y = 0; y <= grid->maximumContentOffset().y; y += 300)
        grid->setContentOffset({0, y});
    // The loop may stop short of the end, since the largest offset need not be a multiple of 300.
    grid->setContentOffset(grid->maximumContentOffset());
    auto last = std::static_pointer_cast<Card>(grid->cellForItemAtIndexPath({1, 39}));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->label->text(), "1-39");
    EXPECT_EQ(grid->cellForItemAtIndexPath({0, 0}), nullptr);
    // There are 43 items in all, so a grid that made a cell for each would fail here.
    EXPECT_LE(Card::made, 16) << "cells scrolled away are reused";
}

TEST_F(UICollectionViewTest, TheLayoutPreparesAgainWhenTheBoundsChangeSize)
{
    auto layout = std::make_shared<TwoColumnLayout>();
    layout->heightForItem = [](const NSIndexPath&) { return 100.0; };
    auto grid = makeGrid(layout, CGRectMake(0, 0, 375, 667));
    // The count so far is kept instead of a fixed number, as the first layout may take more than
    // one preparation.
    const int before = layout->preparations;
    grid->setContentOffset({0, 50});
    window->layoutIfNeeded();
    EXPECT_EQ(layout->preparations, before) << "scrolling keeps the layout";
    grid->setFrame(CGRectMake(0, 0, 320, 600));
    window->layoutIfNeeded();
    EXPECT_EQ(layout->preparations, before + 1);
    // Margin, new column width and gap: (320 - 30) / 2 = 145, so the second column starts at 165.
    EXPECT_EQ(grid->layoutAttributesForItemAtIndexPath({0, 1})->frame().origin.x, 10 + 145 + 10);

    screen->counts = {2};
    grid->reloadData();
    EXPECT_EQ(grid->numberOfItemsInSection(0), 2);
    // Checked with no layout pass after the reload, so reloadData itself must bring the cells up
    // to date.
    EXPECT_EQ(grid->visibleCells().size(), 2u);
    EXPECT_EQ(layout->preparations, before + 2);
}

TEST_F(UICollectionViewTest, FlowLayoutFillsLinesAndReusesSectionHeaders)
{
    auto flow = std::make_shared<UICollectionViewFlowLayout>();
    flow->setItemSize({100, 80});
    flow->setMinimumInteritemSpacing(10);
    flow->setMinimumLineSpacing(20);
    flow->setSectionInset(UIEdgeInsetsMake(5, 10, 5, 10));
    // Only the height matters when scrolling vertically; the header takes the grid's full width of
    // 345, as checked below.
    flow->setHeaderReferenceSize({0, 30});
    screen->counts = {7, 7, 7, 7, 7, 7, 7, 7};
    auto grid = makeGrid(flow, CGRectMake(0, 0, 345, 400));

    // 325 points of line: three items of 100 with 12.5 points between them.
    EXPECT_EQ(grid->layoutAttributesForItemAtIndexPath({0, 0})->frame(), CGRectMake(10, 35, 100, 80));
    // Three items leave 325 - 300 = 25 points for two gaps, so the second starts at 10 + 100 +
    // 12.5. The 10 points set above are only a minimum.
    EXPECT_EQ(grid->layoutAttributesForItemAtIndexPath({0, 1})->frame().origin.x, 122.5);
    EXPECT_EQ(grid->layoutAttributesForItemAtIndexPath({0, 3})->frame().origin.y, 35 + 80 + 20);
    // Seven items make lines of 3, 3 and 1. The last is alone, at 10 + (325 - 100) / 2 = 122.5,
    // the same place as a middle item.
    EXPECT_EQ(grid->layoutAttributesForItemAtIndexPath({0, 6})->frame().origin.x, 122.5) << "a lone item is centred";
    // Header, top inset, three lines, two line gaps and bottom inset: 320 points.
    const double section = 30 + 5 + 3 * 80 + 2 * 20 + 5;
    EXPECT_EQ(grid->contentSize(), CGSizeMake(345, 8 * section));
    auto header = flow->layoutAttributesForSupplementaryViewOfKind(UICollectionElementKindSectionHeader, {1, 0});
    EXPECT_EQ(header->frame(), CGRectMake(0, section, 345, 30));

    auto headers = grid->visibleSupplementaryViewsOfKind(UICollectionElementKindSectionHeader);
    // Headers lie at 0, 320, 640 and so on, so a viewport of 400 shows the first two.
    ASSERT_EQ(headers.size(), 2u);
    for (double y = 0; y <= grid->maximumContentOffset().y; y += 150)
        grid->setContentOffset({0, y});
    headers = grid->visibleSupplementaryViewsOfKind(UICollectionElementKindSectionHeader);
    ASSERT_FALSE(headers.empty());
    // The content is 2560 high. The loop's last offset is 2100, which shows 2100 to 2500 and so
    // only the header at 2240, that of section 7.
    EXPECT_EQ(std::static_pointer_cast<SectionTitle>(headers.back())->section, 7);
    EXPECT_LE(SectionTitle::made, 3) << "headers are reused";

    // The delegate may size single items.
    screen->sizes[{0, 0}] = {325, 40};
    // A changed answer from the delegate is not noticed by itself; the layout has to be told to
    // ask for sizes again.
    flow->invalidateLayout();
    grid->setContentOffset({0, 0});
    window->layoutIfNeeded();
    EXPECT_EQ(grid->layoutAttributesForItemAtIndexPath({0, 0})->frame(), CGRectMake(10, 35, 325, 40));
    // The first item now fills the 325 point line, so the second wraps below it, to y 95.
    EXPECT_EQ(grid->layoutAttributesForItemAtIndexPath({0, 1})->frame().origin.y, 35 + 40 + 20);
}

TEST_F(UICollectionViewTest, TapsSelectItemsTheDelegateAllows)
{
    auto flow = std::make_shared<UICollectionViewFlowLayout>();
    flow->setItemSize({100, 100});
    screen->unselectable = {1};
    auto grid = makeGrid(flow, CGRectMake(0, 0, 375, 667));

    tapAt(centreOf(*grid, {0, 0}));
    EXPECT_EQ(screen->selected, std::vector<NSIndexPath>{NSIndexPath(0, 0)});
    EXPECT_TRUE(grid->cellForItemAtIndexPath({0, 0})->isSelected());
    tapAt(centreOf(*grid, {0, 1}));
    EXPECT_EQ(screen->selected.size(), 1u) << "should-select refused";
    // A refused tap must also leave the earlier selection alone.
    EXPECT_TRUE(grid->cellForItemAtIndexPath({0, 0})->isSelected());
    tapAt(centreOf(*grid, {0, 2}));
    EXPECT_EQ(grid->indexPathsForSelectedItems(), std::vector<NSIndexPath>{NSIndexPath(0, 2)});
    // With single selection, choosing another item drops the old one and reports it to the
    // delegate.
    EXPECT_EQ(screen->deselected, std::vector<NSIndexPath>{NSIndexPath(0, 0)});

    grid->setAllowsMultipleSelection(true);
    tapAt(centreOf(*grid, {0, 3}));
    // Item 2 was still selected from before, so with multiple selection this tap takes it out and
    // leaves only item 3.
    tapAt(centreOf(*grid, {0, 2}));
    EXPECT_EQ(grid->indexPathsForSelectedItems(), std::vector<NSIndexPath>{NSIndexPath(0, 3)});

    grid->reloadData();
    EXPECT_TRUE(grid->indexPathsForSelectedItems().empty());
}

} // namespace

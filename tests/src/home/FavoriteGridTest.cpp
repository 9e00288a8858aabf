// The favorites grid against the sandbox's sample favorites, driven by taps.
#include "SignedInScreenTest.h"

#include "LinkLabel.h"
#include "UICollectionView.h"
#include "UICollectionViewLayoutAttributes.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "home/FavoriteCollectionViewCell.h"
#include "home/FavoriteOverlayView.h"
#include "home/FavoriteViewController.h"

#include <string>
#include <vector>

namespace {

// Drives the favorites screen through taps and checks three things against each other: the
// controller's list, what the cards show, and the requests that reached the sandbox. Each test
// calls open() first, which stores a profile, shows the screen and waits for the expected number
// of rows. The helpers then find cards and marks by what they display, so the tests need no access
// to the view's internals. Marks belong to the favorites in the list rather than to the cards,
// which is why many checks fetch a card again after scrolling.
constexpr const char* kDeleteFavoritesPath = "/userCenter/deleteAllCollections.do";
constexpr const char* kFavoriteListPath = "/collection/selectAllCollection.do";

class FavoriteGridTest : public SignedInScreenTest {
protected:
    // The window lets go of the screens first, then the fixture drops its own references, and the
    // base fixture is torn down last.
    void TearDown() override
    {
        if (window)
            window->setRootViewController(nullptr);
        navigation.reset();
        grid.reset();
        SignedInScreenTest::TearDown();
    }
    // User "2" gets a profile with "2" as its second value, any other user "1". The profile is
    // stored before the controller is created, so the screen starts with that user in place. A
    // wrong count is reported but does not stop the test.
    void open(const std::string& userId, size_t count)
    {
        storeProfile(userId, userId == "2" ? "2" : "1", {}, true);
        grid = FavoriteViewController::create();
        showInNavigation(grid);
        EXPECT_TRUE(waitForCards(count));
    }
    // Waits for exactly this many rows, and settles even after a timeout. Waiting for 0 proves
    // something only when the list held rows before, as it does after a delete.
    bool waitForCards(size_t count)
    {
        const bool arrived = waitFor([&] { return grid->dataSource().size() == count; });
        settle();
        return arrived;
    }
    // The card of a row, scrolled into view: the one that shows the row's product name.
    std::shared_ptr<FavoriteCollectionViewCell> card(long row)
    {
        auto shownGrid = find<UICollectionView>();
        EXPECT_NE(shownGrid, nullptr);
        if (!shownGrid)
            return nullptr;
        // The jump is not animated, so settling is enough before the search by name. The row must
        // be below the list's size, since it also indexes the list.
        shownGrid->scrollToItemAtIndexPath(NSIndexPath(0, row), UICollectionViewScrollPosition::Top, false);
        settle();
        return containerShowing<FavoriteCollectionViewCell>(
            grid->dataSource()[static_cast<size_t>(row)].productname.value_or(""));
    }
    // The mark of a card in edit mode (none outside it).
    std::shared_ptr<UIButton> markOf(const std::shared_ptr<FavoriteCollectionViewCell>& cell) const
    {
        auto marks = findAllIn<UIButton>(cell, [](UIButton& b) {
            const auto picture = b.currentBackgroundImage();
            // rfind with position 0 is a "starts with" test, so both the marked and unmarked
            // pictures match as long as they share the prefix.
            return picture && picture->name().rfind("MyFavorite_", 0) == 0;
        });
        return marks.empty() ? nullptr : marks.front();
    }
    // Toggles: a second call on the same row takes the mark off again. The assertion leaves this
    // helper only, and the calling test goes on.
    void mark(long row)
    {
        auto cell = card(row);
        ASSERT_NE(cell, nullptr) << row;
        tap(markOf(cell));
    }
    // The range is half open: (0, 13) gives rows 0 to 12. The end must not exceed the list's size.
    std::vector<std::string> collectionIds(size_t from, size_t to) const
    {
        std::vector<std::string> ids;
        for (size_t i = from; i < to; ++i)
            ids.push_back(grid->dataSource()[i].collectionId);
        return ids;
    }
    // Builds the form in which the delete request carries its ids: "a" and "b" give "a,b", and no
    // ids give an empty text.
    static std::string joined(const std::vector<std::string>& ids)
    {
        std::string text;
        for (const auto& id : ids)
            text += (text.empty() ? "" : ",") + id;
        return text;
    }
    bool deleteBarShown() const { return button("删除") != nullptr; }
    double gridHeight() const
    {
        auto shownGrid = find<UICollectionView>();
        return shownGrid ? shownGrid->frame().size.height : 0;
    }

    std::shared_ptr<FavoriteViewController> grid;
};

TEST_F(FavoriteGridTest, CardHeightsCountAtMostThreeLinesOfDescription)
{
    open("1", 15);
    // Ten points narrower than the card itself: in a 375-point window this is 162.5, while the
    // card checked below is 172.5 wide.
    const double width = (window->bounds().size.width - 50) / 2;
    long longRow = -1;
    for (size_t i = 0; i < grid->dataSource().size(); ++i)
        if (grid->dataSource()[i].productId == "7")
            longRow = static_cast<long>(i);
    // Stops here if product "7" is missing, before -1 is turned into a huge index.
    ASSERT_GE(longRow, 0);
    const FavoriteModel& longOne = grid->dataSource()[static_cast<size_t>(longRow)];
    FavoriteModel longer = longOne;
    // Doubling a text that already fills three lines must not change the height, which proves the
    // cap. The one-line copy must come out over 20 points lower, which proves that shorter texts
    // do count.
    longer.productspecialty = *longOne.productspecialty + *longOne.productspecialty;
    FavoriteModel oneLine = longOne;
    oneLine.productspecialty = "短";
    const double height = FavoriteCollectionViewCell::heightOfFavorite(longOne, width);
    EXPECT_DOUBLE_EQ(FavoriteCollectionViewCell::heightOfFavorite(longer, width), height);
    EXPECT_LT(FavoriteCollectionViewCell::heightOfFavorite(oneLine, width), height - 20);

    // The layout gives the card that height and the picture; the card shows three lines.
    auto attributes =
        find<UICollectionView>()->collectionViewLayout()->layoutAttributesForItemAtIndexPath(NSIndexPath(0, longRow));
    ASSERT_NE(attributes, nullptr);
    EXPECT_DOUBLE_EQ(attributes->frame().size.height, height + FavoriteCollectionViewCell::kPictureHeight);
    auto cell = card(longRow);
    ASSERT_NE(cell, nullptr);
    const auto description =
        findAllIn<UILabel>(cell, [&](UILabel& l) { return l.text() == longOne.productspecialty.value_or(""); });
    const auto price =
        findAllIn<UILabel>(cell, [&](UILabel& l) { return l.text() == "￥" + Price::text(longOne.price) + "起"; });
    ASSERT_EQ(description.size(), 1u);
    ASSERT_EQ(price.size(), 1u);
    EXPECT_EQ(description[0]->numberOfLines(), 3);
    // Description, price and card bottom must follow one another without overlap; the last check
    // allows half a point for rounding.
    EXPECT_LE(description[0]->frame().origin.y + description[0]->frame().size.height, price[0]->frame().origin.y);
    EXPECT_LE(price[0]->frame().origin.y + price[0]->frame().size.height, cell->bounds().size.height + 0.5);
    // Two columns, ten points apart and from the edges.
    EXPECT_DOUBLE_EQ(attributes->frame().size.width, (window->bounds().size.width - 30) / 2);

    // Without a price the card shows none.
    FavoriteModel unpriced = longOne;
    unpriced.price.reset();
    // The same card is filled again, so this also proves that the price from the earlier favorite
    // is cleared.
    cell->setFavorite(unpriced);
    EXPECT_TRUE(findAllIn<UILabel>(cell, [](UILabel& l) { return l.text().rfind("￥", 0) == 0; }).empty());
    EXPECT_FALSE(showsTextIn(cell, "￥" + Price::text(longOne.price) + "起"));

    // Nor does it with an amount that is no price.
    for (const char* damaged : {"一百", "-5", "12.345"}) {
        auto favorite = FavoriteModel::modelWithDictionary(
            {{"collectionId", "c"}, {"productId", "p"}, {"productname", "n"}, {"price", damaged}});
        // A bad amount must cost the card only its price: the favorite itself still has to be
        // built.
        ASSERT_TRUE(favorite) << damaged;
        cell->setFavorite(*favorite);
        EXPECT_TRUE(findAllIn<UILabel>(cell, [](UILabel& l) { return l.text().rfind("￥", 0) == 0; }).empty())
            << damaged;
    }
}

// A description longer than its three lines is drawn cut with "…" at its end; a shorter one whole.
TEST_F(FavoriteGridTest, ADescriptionCutToItsLinesEndsInAnEllipsis)
{
    open("1", 15);
    size_t cut = 0;
    for (long row = 0; row < static_cast<long>(grid->dataSource().size()); ++row) {
        const std::string whole = grid->dataSource()[static_cast<size_t>(row)].productspecialty.value_or("");
        auto cell = card(row);
        ASSERT_NE(cell, nullptr) << row;
        const auto description = findAllIn<UILabel>(cell, [&](UILabel& l) { return l.text() == whole; });
        ASSERT_EQ(description.size(), 1u) << row;
        // text() keeps the whole description even when it is cut; shownText() is what gets drawn.
        const std::string shown = description[0]->shownText();
        if (shown == whole)
            continue;
        ++cut;
        const std::string ellipsis = "…";
        // Guards the subtractions below, which would wrap around if the shown text were shorter
        // than the ellipsis. Sizes are in bytes, and "…" takes several.
        ASSERT_GT(shown.size(), ellipsis.size()) << whole;
        EXPECT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis) << shown;
        // What stands before the ellipsis must be the start of the description: "abc…" passes for
        // "abcdef", "abd…" does not.
        EXPECT_EQ(whole.rfind(shown.substr(0, shown.size() - ellipsis.size()), 0), 0u) << shown;
    }
    // Without this the test would pass even if no description were ever cut.
    EXPECT_GT(cut, 0u) << "the long descriptions are cut";
}

TEST_F(FavoriteGridTest, SelectAllMarksEveryCardAndASecondTapOrCancelUnmarks)
{
    open("1", 15);
    tap("管理");
    ASSERT_TRUE(grid->isEditing());
    EXPECT_NE(button("取消"), nullptr);
    ASSERT_NE(markOf(card(0)), nullptr);
    EXPECT_FALSE(markOf(card(0))->isSelected());
    EXPECT_FALSE(deleteBarShown());

    tap("全选");
    EXPECT_TRUE(grid->isSelectAll());
    EXPECT_TRUE(deleteBarShown());
    const double fullHeight = grid->view()->bounds().size.height;
    EXPECT_DOUBLE_EQ(gridHeight(), fullHeight - FavoriteViewController::kDeleteButtonHeight);
    // The last row is scrolled into view only now, so select-all must reach cards beyond those on
    // screen.
    EXPECT_TRUE(markOf(card(14))->isSelected());

    tap("全选");
    EXPECT_FALSE(grid->isSelectAll());
    EXPECT_FALSE(deleteBarShown());
    EXPECT_DOUBLE_EQ(gridHeight(), fullHeight);
    EXPECT_FALSE(markOf(card(3))->isSelected());

    mark(2);
    EXPECT_TRUE(deleteBarShown());
    tap("取消");
    EXPECT_FALSE(grid->isEditing());
    EXPECT_FALSE(deleteBarShown());
    EXPECT_EQ(markOf(card(2)), nullptr);
    // The flags in the list must be cleared too, or the marks would return the next time editing
    // starts.
    for (const auto& favorite : grid->dataSource())
        EXPECT_FALSE(favorite.userSelectFlag);
    EXPECT_NE(button("管理"), nullptr);
}

TEST_F(FavoriteGridTest, MarkingEveryCardOneByOneIsSelectAllAndAMarkSurvivesScrolling)
{
    open("1", 15);
    tap("管理");
    for (long row = 0; row < 15; ++row)
        mark(row);
    EXPECT_TRUE(grid->isSelectAll());
    // The first card, scrolled away and back, still shows its mark.
    EXPECT_TRUE(markOf(card(0))->isSelected());
    // Fourteen marks remain, so select-all ends but the delete bar stays.
    tap(markOf(card(0)));
    EXPECT_FALSE(grid->isSelectAll());
    EXPECT_TRUE(deleteBarShown());
    // Completes the fifteen again, so the next tap on "全选" clears every mark instead of setting
    // them.
    mark(0);
    tap("全选");
    EXPECT_FALSE(deleteBarShown());
    for (const auto& favorite : grid->dataSource())
        EXPECT_FALSE(favorite.userSelectFlag);
}

TEST_F(FavoriteGridTest, DeleteSendsTheMarkedIdsInOrderAndReloadsAFailureKeepsTheMarks)
{
    open("1", 15);
    tap("管理");
    mark(4);
    mark(1);
    // Marked as 4 then 1 but expected as 1 then 4: the ids go out in list order, not tap order.
    // They are copied now because the reload replaces the list.
    const std::vector<std::string> marked = {grid->dataSource()[1].collectionId, grid->dataSource()[4].collectionId};

    pointAtClosedPort();
    tap("删除");
    ASSERT_TRUE(waitFor([&] { return showsText("删除失败"); }));
    EXPECT_TRUE(grid->isEditing());
    EXPECT_TRUE(deleteBarShown());
    EXPECT_TRUE(markOf(card(1))->isSelected());
    EXPECT_TRUE(markOf(card(4))->isSelected());

    backToSandbox();
    advance(2.5);
    // Counted before the tap, so that exactly one reload can be proved afterwards.
    const size_t lists = requestsTo(kFavoriteListPath).size();
    tap("删除");
    ASSERT_TRUE(waitForCards(13));
    EXPECT_EQ(lastParameters(kDeleteFavoritesPath), (nlohmann::json{{"ids", joined(marked)}}));
    EXPECT_EQ(requestsTo(kFavoriteListPath).size(), lists + 1);
    EXPECT_TRUE(showsText("删除成功"));
    EXPECT_FALSE(grid->isEditing());
    EXPECT_FALSE(deleteBarShown());

    // All of them: the reload empties the grid.
    advance(2.5);
    tap("管理");
    tap("全选");
    // Taken before the delete, while the list still has its 13 rows.
    const auto all = collectionIds(0, 13);
    tap("删除");
    ASSERT_TRUE(waitForCards(0));
    EXPECT_EQ(lastParameters(kDeleteFavoritesPath), (nlohmann::json{{"ids", joined(all)}}));
}

TEST_F(FavoriteGridTest, ACardOpensItsProduct)
{
    open("2", 2);
    EXPECT_EQ(grid->title(), "我的收藏");
    tap(card(1));
    auto detail = waitForTop<GuaranteeDetailViewController>();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->model());
    // The detail screen must get the product's id, not the collection id that deleting uses.
    // Tapping row 1 rather than row 0 also shows that the row is respected.
    EXPECT_EQ(detail->model()->ID, grid->dataSource()[1].productId);
}

} // namespace

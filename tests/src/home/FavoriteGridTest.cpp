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

constexpr const char* kDeleteFavoritesPath = "/userCenter/deleteAllCollections.do";
constexpr const char* kFavoriteListPath = "/collection/selectAllCollection.do";

class FavoriteGridTest : public SignedInScreenTest {
protected:
    void TearDown() override
    {
        if (window)
            window->setRootViewController(nullptr);
        navigation.reset();
        grid.reset();
        SignedInScreenTest::TearDown();
    }
    void open(const std::string& userId, size_t count)
    {
        storeProfile(userId, userId == "2" ? "2" : "1", {}, true);
        grid = FavoriteViewController::create();
        showInNavigation(grid);
        EXPECT_TRUE(waitForCards(count));
    }
    bool waitForCards(size_t count)
    {
        const bool arrived = waitFor([&] { return grid->dataSource().size() == count; }, 5);
        settle();
        return arrived;
    }
    // The card of a row, scrolled into view.
    std::shared_ptr<FavoriteCollectionViewCell> card(long row)
    {
        grid->collectionView()->scrollToItemAtIndexPath(NSIndexPath(0, row), UICollectionViewScrollPosition::Top,
                                                        false);
        settle();
        return find<FavoriteCollectionViewCell>(
            [&](FavoriteCollectionViewCell& cell) { return cell.indexPath().row() == row; });
    }
    void mark(long row)
    {
        auto cell = card(row);
        ASSERT_NE(cell, nullptr) << row;
        tap(cell->overlay()->selectBtn());
    }
    std::vector<std::string> collectionIds(size_t from, size_t to) const
    {
        std::vector<std::string> ids;
        for (size_t i = from; i < to; ++i)
            ids.push_back(grid->dataSource()[i].collectionId);
        return ids;
    }
    static std::string joined(const std::vector<std::string>& ids)
    {
        std::string text;
        for (const auto& id : ids)
            text += (text.empty() ? "" : ",") + id;
        return text;
    }
    bool deleteBarShown() const
    {
        return grid->deleteButton()->superview() != nullptr && !grid->deleteButton()->isHidden();
    }

    std::shared_ptr<FavoriteViewController> grid;
};

TEST_F(FavoriteGridTest, CardHeightsCountAtMostThreeLinesOfDescription)
{
    open("1", 15);
    const double width = (window->bounds().size.width - 50) / 2;
    long longRow = -1;
    for (size_t i = 0; i < grid->dataSource().size(); ++i)
        if (grid->dataSource()[i].productId == "7")
            longRow = static_cast<long>(i);
    ASSERT_GE(longRow, 0);
    const FavoriteModel& longOne = grid->dataSource()[static_cast<size_t>(longRow)];
    FavoriteModel longer = longOne;
    longer.productspecialty = *longOne.productspecialty + *longOne.productspecialty;
    FavoriteModel oneLine = longOne;
    oneLine.productspecialty = "短";
    const double height = FavoriteCollectionViewCell::heightOfFavorite(longOne, width);
    EXPECT_DOUBLE_EQ(FavoriteCollectionViewCell::heightOfFavorite(longer, width), height);
    EXPECT_LT(FavoriteCollectionViewCell::heightOfFavorite(oneLine, width), height - 20);

    // The layout gives the card that height and the picture; the card shows three lines.
    auto attributes =
        grid->collectionView()->collectionViewLayout()->layoutAttributesForItemAtIndexPath(NSIndexPath(0, longRow));
    ASSERT_NE(attributes, nullptr);
    EXPECT_DOUBLE_EQ(attributes->frame().size.height, height + FavoriteCollectionViewCell::kPictureHeight);
    auto cell = card(longRow);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->descriptionLabel()->numberOfLines(), 3);
    EXPECT_LE(cell->descriptionLabel()->frame().origin.y + cell->descriptionLabel()->frame().size.height,
              cell->priceLabel()->frame().origin.y);
    EXPECT_LE(cell->priceLabel()->frame().origin.y + cell->priceLabel()->frame().size.height,
              cell->bounds().size.height + 0.5);
    EXPECT_EQ(cell->priceLabel()->text(), "￥" + longOne.price.value_or("") + "起");
    // Two columns, ten points apart and from the edges.
    EXPECT_DOUBLE_EQ(attributes->frame().size.width, (window->bounds().size.width - 30) / 2);

    // Without a price the card shows none.
    FavoriteModel unpriced = longOne;
    unpriced.price.reset();
    cell->setFavorite(unpriced);
    EXPECT_EQ(cell->priceLabel()->text(), "");
}

TEST_F(FavoriteGridTest, SelectAllMarksEveryCardAndASecondTapOrCancelUnmarks)
{
    open("1", 15);
    tap("管理");
    ASSERT_TRUE(grid->isEditing());
    EXPECT_NE(button("取消"), nullptr);
    EXPECT_NE(card(0)->overlay()->superview(), nullptr);
    EXPECT_FALSE(card(0)->overlay()->selectBtn()->isSelected());
    EXPECT_FALSE(deleteBarShown());

    tap("全选");
    EXPECT_TRUE(grid->isSelectAll());
    EXPECT_TRUE(deleteBarShown());
    const double fullHeight = grid->view()->bounds().size.height;
    EXPECT_DOUBLE_EQ(grid->collectionView()->frame().size.height,
                     fullHeight - FavoriteViewController::kDeleteButtonHeight);
    EXPECT_TRUE(card(14)->overlay()->selectBtn()->isSelected());

    tap("全选");
    EXPECT_FALSE(grid->isSelectAll());
    EXPECT_FALSE(deleteBarShown());
    EXPECT_DOUBLE_EQ(grid->collectionView()->frame().size.height, fullHeight);
    EXPECT_FALSE(card(3)->overlay()->selectBtn()->isSelected());

    mark(2);
    EXPECT_TRUE(deleteBarShown());
    tap("取消");
    EXPECT_FALSE(grid->isEditing());
    EXPECT_FALSE(deleteBarShown());
    EXPECT_EQ(card(2)->overlay()->superview(), nullptr);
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
    EXPECT_TRUE(card(0)->overlay()->selectBtn()->isSelected());
    tap(card(0)->overlay()->selectBtn());
    EXPECT_FALSE(grid->isSelectAll());
    EXPECT_TRUE(deleteBarShown());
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
    const std::vector<std::string> marked = {grid->dataSource()[1].collectionId, grid->dataSource()[4].collectionId};

    pointAtClosedPort();
    tap(grid->deleteButton());
    ASSERT_TRUE(waitFor([&] { return showsText("删除失败"); }));
    EXPECT_TRUE(grid->isEditing());
    EXPECT_TRUE(deleteBarShown());
    EXPECT_TRUE(grid->dataSource()[1].userSelectFlag);
    EXPECT_TRUE(grid->dataSource()[4].userSelectFlag);

    backToSandbox();
    advance(2.5);
    const size_t lists = requestsTo(kFavoriteListPath).size();
    tap(grid->deleteButton());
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
    const auto all = collectionIds(0, 13);
    tap(grid->deleteButton());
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
    EXPECT_EQ(detail->model()->ID, grid->dataSource()[1].productId);
}

} // namespace

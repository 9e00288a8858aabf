// Renders the messages tab (both lists, edit mode), the message detail with its share panel and the
// favorites grid (browsing and editing) at 375 x 667 and 320 x 568 into $TRAVONIX_SNAPSHOT_DIR
// (skipped when unset).
#include "SignedInScreenTest.h"

#include "UITabBarController.h"
#include "UITableView.h"
#include "app/RootViewController.h"
#include "home/FavoriteCollectionViewCell.h"
#include "home/FavoriteOverlayView.h"
#include "home/FavoriteViewController.h"
#include "home/MessageTableCell.h"
#include "home/MessageTopView.h"
#include "home/MessageViewController.h"

#include <cstdlib>

namespace {

class MessageSnapshotsTest : public SignedInScreenTest, public ::testing::WithParamInterface<CGSize> {
protected:
    void SetUp() override
    {
        SignedInScreenTest::SetUp();
        if (!std::getenv("TRAVONIX_SNAPSHOT_DIR"))
            GTEST_SKIP() << "set TRAVONIX_SNAPSHOT_DIR to write the pictures";
        useScreenSize(GetParam());
        storeProfile("1", "1", {}, true);
    }
    void picture(const std::string& name)
    {
        letRepliesArrive(0.6);
        advance(2.5);
        snapshotIfAsked(name);
    }
};

TEST_P(MessageSnapshotsTest, TabDetailAndFavorites)
{
    auto root = RootViewController::create();
    show(root);
    root->setSelectedIndex(3);
    auto stack = std::dynamic_pointer_cast<UINavigationController>(root->selectedViewController());
    auto messages = std::dynamic_pointer_cast<MessageViewController>(stack->topViewController());
    ASSERT_NE(messages, nullptr);
    waitFor([&] { return !messages->dataArr().empty(); });
    picture("messages-unread");
    // Each tap must do what the picture shows it did.
    ASSERT_TRUE(tap("管理"));
    advance(1);
    auto firstMessage =
        find<MessageTableCell>([&](MessageTableCell& c) { return c.model() == messages->dataArr().front(); });
    ASSERT_NE(firstMessage, nullptr);
    auto messageTick =
        find<UIButton>([&](UIButton& b) { return b.isDescendantOfView(firstMessage.get()) && b.currentImage(); });
    ASSERT_TRUE(tap(messageTick));
    EXPECT_TRUE(messages->dataArr().front()->isSelected);
    picture("messages-edit");
    ASSERT_TRUE(tap("已读"));
    picture("messages-read");

    ASSERT_TRUE(tap(find<MessageTableCell>()));
    picture("message-detail");
    window->setRootViewController(nullptr);

    auto grid = FavoriteViewController::create();
    showInNavigation(grid);
    waitFor([&] { return !grid->dataSource().empty(); });
    picture("favorites");
    ASSERT_TRUE(tap("管理"));
    advance(1);
    auto firstFavorite =
        find<FavoriteCollectionViewCell>([](FavoriteCollectionViewCell& c) { return c.indexPath().item() == 0; });
    ASSERT_NE(firstFavorite, nullptr);
    auto favoriteTick = find<UIButton>([&](UIButton& b) {
        return b.isDescendantOfView(firstFavorite.get()) && b.currentBackgroundImage() &&
               b.currentBackgroundImage()->name().rfind("MyFavorite_", 0) == 0;
    });
    ASSERT_TRUE(tap(favoriteTick));
    EXPECT_TRUE(favoriteTick->isSelected());
    EXPECT_NE(button("删除"), nullptr);
    picture("favorites-edit");
}

INSTANTIATE_TEST_SUITE_P(Sizes, MessageSnapshotsTest, ::testing::Values(CGSize{375, 667}, CGSize{320, 568}));

} // namespace

// The messages tab (both lists, edit mode), the message detail and the favorites grid (browsing and
// editing) at 375 x 667 and 320 x 568: each shows the sandbox's messages or products, and no text
// runs off the screen or is cut short. The pictures are written when asked.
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

#include <string>
#include <vector>

namespace {

// Walks through the messages tab, a message detail and the favorites grid in one pass, once per
// screen size, and stops at each state to check its texts through picture(). The steps depend on
// each other: every tap sets up the state the next picture expects. The size and the signed-in
// profile are set before any screen is built.
class MessageSnapshotsTest : public SignedInScreenTest, public ::testing::WithParamInterface<CGSize> {
protected:
    void SetUp() override
    {
        SignedInScreenTest::SetUp();
        useScreenSize(GetParam());
        storeProfile("1", "1", {}, true);
    }
    void picture(const std::string& name, const std::vector<std::string>& texts)
    {
        letRepliesArrive();
        // Leaves a toast time to go, so that it neither covers the picture nor takes the next tap.
        advance(2.5);
        // A busy machine may bring the rows later.
        waitFor([&] { return showsTextsThatFit(texts); });
        settle();
        // Written before the check below, so a state that fails still leaves its picture to look
        // at.
        snapshotIfAsked(name);
        EXPECT_TRUE(showsTextsThatFit(texts)) << name;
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
    picture("messages-unread", {"未读", "已读", "管理", "保单生效通知", "2026/12/14", "系统维护公告", "2026/12/13"});
    // Each tap must do what the picture shows it did.
    ASSERT_TRUE(tap("管理"));
    advance(1);
    // Matched by its model, since the order of cells in the view tree need not be the order of the
    // rows.
    auto firstMessage =
        find<MessageTableCell>([&](MessageTableCell& c) { return c.model() == messages->dataArr().front(); });
    ASSERT_NE(firstMessage, nullptr);
    auto messageTick =
        find<UIButton>([&](UIButton& b) { return b.isDescendantOfView(firstMessage.get()) && b.currentImage(); });
    ASSERT_TRUE(tap(messageTick));
    EXPECT_TRUE(messages->dataArr().front()->isSelected);
    picture("messages-edit", {"未读", "已读", "取消", "保单生效通知", "系统维护公告"});
    // Switching lists also ends edit mode, which is why the next picture expects "管理" again and
    // not "取消".
    ASSERT_TRUE(tap("已读"));
    picture("messages-read", {"管理", "积分到账提醒", "2026/12/09", "行程提醒", "理赔进度通知"});

    // Takes whichever cell the search meets first, not the top row: the detail expected next is
    // dated 2026/11/24, older than the 2026/12/09 in the list's picture.
    ASSERT_TRUE(tap(find<MessageTableCell>()));
    picture("message-detail", {"消息详情", "安全提示", "2026/11/24"});
    window->setRootViewController(nullptr);

    auto grid = FavoriteViewController::create();
    showInNavigation(grid);
    waitFor([&] { return !grid->dataSource().empty(); });
    picture("favorites", {"我的收藏", "管理", "畅游中国旅行意外险", "环球旅行境外医疗险", "￥9.00起", "￥36.00起"});
    ASSERT_TRUE(tap("管理"));
    advance(1);
    auto firstFavorite =
        find<FavoriteCollectionViewCell>([](FavoriteCollectionViewCell& c) { return c.indexPath().item() == 0; });
    ASSERT_NE(firstFavorite, nullptr);
    // The tick is told from the cell's other buttons by a background image whose name starts with
    // this prefix.
    auto favoriteTick = find<UIButton>([&](UIButton& b) {
        return b.isDescendantOfView(firstFavorite.get()) && b.currentBackgroundImage() &&
               b.currentBackgroundImage()->name().rfind("MyFavorite_", 0) == 0;
    });
    ASSERT_TRUE(tap(favoriteTick));
    EXPECT_TRUE(favoriteTick->isSelected());
    EXPECT_NE(button("删除"), nullptr);
    picture("favorites-edit", {"我的收藏", "取消", "全选", "畅游中国旅行意外险"});
}

// Each size is a test of its own with a fresh setup, so the ticks and read marks of one run do not
// carry over on screen to the other.
INSTANTIATE_TEST_SUITE_P(Sizes, MessageSnapshotsTest, ::testing::Values(CGSize{375, 667}, CGSize{320, 568}));

} // namespace

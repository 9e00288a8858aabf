// The messages tab in a tab frame against the sandbox, driven by taps.
#include "SignedInScreenTest.h"

#include "MessagePush.h"
#include "NSNotificationCenter.h"
#include "PushKit.h"
#include "RefreshHeader.h"
#include "ScrollViewRefresh.h"
#include "UITabBar.h"
#include "UITabBarController.h"
#include "UITableView.h"
#include "accounts/LoginNotifications.h"
#include "accounts/LoginViewController.h"
#include "app/AppDelegate.h"
#include "home/MessageButtomDelateView.h"
#include "home/MessageDetailController.h"
#include "home/MessageNetCore.h"
#include "home/MessageTableCell.h"
#include "home/MessageTopView.h"
#include "home/MessageViewController.h"
#include "ui/PYLTextField.h"

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kListPath = "/message/queryMessageList.do";
constexpr const char* kReadPath = "/message/setMessageIsRead.do";
constexpr const char* kDeletePath = "/message/deleteMessages";

class MessageTabTest : public SignedInScreenTest {
protected:
    void SetUp() override
    {
        SignedInScreenTest::SetUp();
        PushKit::shared().reset();
    }
    void TearDown() override
    {
        if (window)
            window->setRootViewController(nullptr);
        tabs.reset();
        stack.reset();
        messages.reset();
        PushKit::shared().reset();
        SignedInScreenTest::TearDown();
    }

    // The tab frame with another tab first and the messages tab second, the messages tab shown.
    void open()
    {
        messages = MessageViewController::create();
        stack = UINavigationController::initWithRootViewController(messages);
        stack->setTitle("消息");
        auto first = UINavigationController::initWithRootViewController(BaseViewController::create());
        first->setTitle("首页");
        tabs = UITabBarController::create();
        tabs->setViewControllers({first, stack});
        show(tabs);
        tabs->setSelectedIndex(1);
        settle();
    }
    void signInAndOpen(const std::string& userId = "1", size_t unread = 4)
    {
        storeProfile(userId, userId == "2" ? "2" : "1", {}, true);
        open();
        EXPECT_TRUE(waitForRows(unread));
    }
    bool waitForRows(size_t count)
    {
        const bool arrived = waitFor([&] { return messages->dataArr().size() == count; });
        settle();
        return arrived;
    }
    std::vector<std::string> shownIds() const
    {
        std::vector<std::string> ids;
        for (const auto& message : messages->dataArr())
            ids.push_back(message->ID);
        return ids;
    }
    // A message's row: the one showing its title (user 1's sample messages).
    std::shared_ptr<MessageTableCell> row(const std::string& id)
    {
        static const std::map<std::string, std::string> titles = {{"101", "保单生效通知"},
                                                                  {"102", "系统维护公告"},
                                                                  {"103", "春季出游优惠"},
                                                                  {"104", "订单支付成功"},
                                                                  {"105", "积分到账提醒"}};
        const auto title = titles.find(id);
        return title == titles.end() ? nullptr : containerShowing<MessageTableCell>(title->second);
    }
    // The tick box of a row in edit mode, or of the delete bar's "全选" (whose caption sits beside it).
    static bool isTickBox(const std::shared_ptr<UIImage>& image)
    {
        return image && image->name().rfind("message_manager_", 0) == 0;
    }
    std::shared_ptr<UIButton> tickOf(const std::shared_ptr<MessageTableCell>& cell) const
    {
        auto boxes = findAllIn<UIButton>(cell, [](UIButton& b) { return isTickBox(b.currentImage()); });
        return boxes.size() == 1 ? boxes.front() : nullptr;
    }
    std::shared_ptr<UIImageView> selectAllTick() const
    {
        auto caption = label("全选");
        auto boxes = findAllIn<UIImageView>(caption ? caption->superview() : nullptr,
                                            [](UIImageView& v) { return isTickBox(v.image()); });
        return boxes.size() == 1 ? boxes.front() : nullptr;
    }
    bool selectAllTicked() const
    {
        auto tick = selectAllTick();
        return tick && tick->image()->name().rfind("message_manager_selected", 0) == 0;
    }
    long badge() const { return UIApplication::sharedApplication().applicationIconBadgeNumber(); }
    std::shared_ptr<MessageDetailController> pushedDetail() const
    {
        return std::dynamic_pointer_cast<MessageDetailController>(stack->topViewController());
    }
    std::shared_ptr<LoginViewController> presentedLogin() const
    {
        auto presented = std::dynamic_pointer_cast<UINavigationController>(tabs->presentedViewController());
        return presented ? std::dynamic_pointer_cast<LoginViewController>(presented->topViewController()) : nullptr;
    }
    void tapTopButton(const std::shared_ptr<UIButton>& button)
    {
        advance(2.5); // a toast takes the touches while it shows
        tap(button);
        settle();
    }
    // A right swipe over the list: the base screen's way to the previous tab (the delete bar covers
    // the tab bar).
    void swipeToPreviousTab() { drag(CGPointMake(60, 300), CGPointMake(320, 300)); }
    bool deleteBarShown() const { return button("删除") != nullptr; }

    std::shared_ptr<UITabBarController> tabs;
    std::shared_ptr<UINavigationController> stack;
    std::shared_ptr<MessageViewController> messages;
};

TEST_F(MessageTabTest, SignedOutTheLoginScreenComesInsteadOfALoadAndAPasswordLoginLoads)
{
    open();
    auto login = presentedLogin();
    ASSERT_NE(login, nullptr);
    letRepliesArrive();
    EXPECT_TRUE(requestsTo(kListPath).empty());
    EXPECT_TRUE(messages->dataArr().empty());
    EXPECT_FALSE(showsText("暂无新消息"));

    advance(1);
    tapAndType(textFieldWithPlaceholder("请输入手机号码"), "13800138001");
    tapAndType(textFieldWithPlaceholder("请输入密码"), "abc12345");
    tap("登录");
    ASSERT_TRUE(waitForRows(4));
    EXPECT_EQ(requestsTo(kListPath).back(), (nlohmann::json{{"userId", "1"}, {"type", "0"}}));
    EXPECT_EQ(messages->readArr().size(), 6u);
}

TEST_F(MessageTabTest, TheListsSplitByReadMarkAndBothBadgesCountTheUnread)
{
    signInAndOpen();
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"101", "102", "103", "104"}));
    EXPECT_EQ(badge(), 4);
    EXPECT_EQ(PushKit::shared().badge(), 4);
    EXPECT_NE(row("101"), nullptr);
    EXPECT_EQ(row("105"), nullptr);

    const auto unread = button("未读");
    const auto read = button("已读");
    ASSERT_TRUE(unread && read);
    // The underline is the one thin line of the top bar.
    auto underline = [&] {
        return find<UIView>([&](UIView& v) {
            return v.superview() == unread->superview() && v.frame().size.height == 1 && v.frame().size.width > 1;
        });
    };
    ASSERT_NE(underline(), nullptr);
    tapTopButton(read);
    EXPECT_TRUE(messages->isNoread());
    EXPECT_EQ(messages->dataArr().size(), 6u);
    EXPECT_NE(row("105"), nullptr);
    EXPECT_DOUBLE_EQ(unread->alpha(), 0.7);
    EXPECT_DOUBLE_EQ(read->alpha(), 1.0);
    advance(MessageTopView::kLineDuration);
    EXPECT_DOUBLE_EQ(underline()->center().x, read->center().x);

    tapTopButton(unread);
    advance(MessageTopView::kLineDuration);
    EXPECT_EQ(messages->dataArr().size(), 4u);
    EXPECT_DOUBLE_EQ(underline()->center().x, unread->center().x);
}

TEST_F(MessageTabTest, AShortUnreadMessageIsMarkedReadAndMovedALongOneOpensItsDetail)
{
    signInAndOpen();
    // 79 characters: marked read, moved to the end of the read list, counted down; nothing opens.
    tap(row("102"));
    ASSERT_TRUE(waitForRows(3));
    EXPECT_EQ(lastParameters(kReadPath), (nlohmann::json{{"id", "102"}}));
    EXPECT_EQ(messages->readArr().back()->ID, "102");
    EXPECT_EQ(badge(), 3);
    EXPECT_EQ(PushKit::shared().badge(), 3);
    EXPECT_EQ(pushedDetail(), nullptr);

    // 80 characters or more: the detail opens at once, and the mark follows.
    ASSERT_NE(row("101"), nullptr);
    ASSERT_TRUE(tap(row("101")));
    ASSERT_TRUE(waitForRequests(kReadPath, 2));
    EXPECT_EQ(lastParameters(kReadPath), (nlohmann::json{{"id", "101"}})) << requestsTo(kReadPath).size();
    advance(0.5);
    auto detail = pushedDetail();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->model().ID, "101");
    ASSERT_TRUE(waitForRows(2));
    EXPECT_EQ(badge(), 2);
    stack->popViewControllerAnimated(false);
    settle();

    // A read message opens its detail without a request.
    tapTopButton(button("已读"));
    const size_t marks = requestsTo(kReadPath).size();
    tap(row("105"));
    advance(0.5);
    ASSERT_NE(pushedDetail(), nullptr);
    EXPECT_EQ(pushedDetail()->model().ID, "105");
    letRepliesArrive();
    EXPECT_EQ(requestsTo(kReadPath).size(), marks);
}

TEST_F(MessageTabTest, DeletingTickedMessagesAskNoneIsTickedAndARefusalKeepsEditMode)
{
    signInAndOpen();
    auto manage = button("管理");
    ASSERT_NE(manage, nullptr);
    tapTopButton(manage);
    ASSERT_TRUE(messages->isEdting());
    EXPECT_TRUE(deleteBarShown());
    EXPECT_EQ(manage->currentTitle(), "取消");
    EXPECT_NE(tickOf(row("101")), nullptr);

    tap("删除");
    EXPECT_TRUE(showsText("请选择要删除的消息"));
    EXPECT_TRUE(requestsTo(kDeletePath).empty());

    // "全选" ticks all; unticking one turns it off.
    advance(2.5);
    tap(selectAllTick());
    EXPECT_TRUE(selectAllTicked());
    for (const char* id : {"101", "102", "103", "104"})
        EXPECT_TRUE(tickOf(row(id))->isSelected()) << id;
    tap(tickOf(row("103")));
    tap(tickOf(row("104")));
    EXPECT_FALSE(selectAllTicked());

    // 102 went elsewhere meanwhile: the server refuses, edit mode and the ticks stay, no toast.
    bool gone = false;
    MessageNetCore::deleteMessages("102", [&](const Expected<bool>& accepted) { gone = accepted && *accepted; });
    ASSERT_TRUE(waitFor([&] { return gone; }));
    tap("删除");
    ASSERT_TRUE(waitForRequests(kDeletePath, 2));
    letRepliesArrive();
    EXPECT_EQ(lastParameters(kDeletePath), (nlohmann::json{{"ids", "101,102"}}));
    EXPECT_TRUE(messages->isEdting());
    EXPECT_TRUE(tickOf(row("101"))->isSelected());
    EXPECT_FALSE(showsText("删除成功"));

    // Untick 102 and delete 101 alone.
    tap(tickOf(row("102")));
    tap("删除");
    ASSERT_TRUE(waitForRows(3));
    EXPECT_EQ(lastParameters(kDeletePath), (nlohmann::json{{"ids", "101"}}));
    EXPECT_TRUE(showsText("删除成功"));
    EXPECT_FALSE(messages->isEdting());
    EXPECT_FALSE(deleteBarShown());
    EXPECT_EQ(manage->currentTitle(), "管理");
    EXPECT_EQ(tickOf(row("102")), nullptr);
}

TEST_F(MessageTabTest, ManageOnAnEmptyListAndATabSwitchEndEditMode)
{
    // No messages ("600"): the empty text, no toast, and "管理" does nothing.
    storeProfile("4", "3", {}, true);
    open();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return showsText("暂无新消息");
    }));
    advance(0.1);
    auto manage = button("管理");
    ASSERT_NE(manage, nullptr);
    tapTopButton(manage);
    EXPECT_FALSE(messages->isEdting());
    EXPECT_EQ(manage->currentTitle(), "管理");
    window->setRootViewController(nullptr);

    signInAndOpen();
    tapTopButton(button("管理"));
    tap(tickOf(row("101")));
    tapTopButton(button("已读"));
    EXPECT_FALSE(messages->isEdting());
    EXPECT_FALSE(messages->noReadArr()[0]->isSelected);

    tapTopButton(button("管理"));
    ASSERT_TRUE(deleteBarShown());
    swipeToPreviousTab();
    advance(0.6); // the transition to the tab
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_FALSE(messages->isEdting());
    EXPECT_FALSE(deleteBarShown());
}

TEST_F(MessageTabTest, APushReloadsTheListsAndBadgesAndALogoutEmptiesThem)
{
    UIApplication::sharedApplication().setDelegate(std::make_shared<AppDelegate>());
    signInAndOpen();
    auto manage = button("管理");
    ASSERT_NE(manage, nullptr);
    tapTopButton(manage);
    ASSERT_TRUE(messages->isEdting());

    const auto payload = MessagePush().send(sandbox->baseURL(), "1", "您的航班已开始值机");
    ASSERT_TRUE(payload);
    PushKit::shared().deliverRemoteNotification(*payload);
    ASSERT_TRUE(waitForRows(5));
    EXPECT_EQ(messages->dataArr().front()->pushcontent, "您的航班已开始值机");
    EXPECT_EQ(badge(), 5);
    EXPECT_TRUE(messages->isEdting()); // edit mode stays, nothing ticked
    for (const auto& message : messages->dataArr())
        EXPECT_FALSE(message->isSelected);
    // The push service's door takes only messages signed with its key.
    EXPECT_FALSE(MessagePush("/nonexistent-push-settings").send(sandbox->baseURL(), "1", "伪造"));

    // Logout: the lists empty, the empty text shows, and the badges go with the user.
    tapTopButton(manage);
    AccountManager::saveLoginStatus(false);
    NSNotificationCenter::defaultCenter().postNotificationName(kLoginFailureNotification);
    settle();
    EXPECT_TRUE(messages->dataArr().empty());
    EXPECT_TRUE(messages->readArr().empty());
    EXPECT_TRUE(showsText("暂无新消息"));
    EXPECT_EQ(badge(), 0);
    EXPECT_EQ(PushKit::shared().badge(), 0);

    // A push while signed out brings the login screen, and no load.
    const size_t loads = requestsTo(kListPath).size();
    PushKit::shared().deliverRemoteNotification(*payload);
    settle();
    EXPECT_NE(presentedLogin(), nullptr);
    letRepliesArrive();
    EXPECT_EQ(requestsTo(kListPath).size(), loads);
}

TEST_F(MessageTabTest, AnOvertakenLoadIsDroppedAndAPullStoppedByTheGateEnds)
{
    storeProfile("1", "1", {}, true);
    // Shared with the server's threads, which the fixture keeps past the test's own lines.
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto released = std::make_shared<std::atomic<bool>>(false);
    stub = std::make_unique<StubServer>([calls, released](const httplib::Request&, httplib::Response& response) {
        const int call = ++*calls;
        for (int i = 0; call == 1 && !*released && i < 30000; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::string first = R"({"resultCode":"0","msg":[{"id":"1","isread":0},{"id":"2","isread":0}]})";
        const std::string second = R"({"resultCode":"0","msg":[{"id":"3","isread":0}]})";
        response.set_content(call == 1 ? first : second, "application/json");
    });
    pointAt(stub->port());
    open();
    // The first load is held at the server; a push starts a second one meanwhile.
    ASSERT_TRUE(waitFor([&] { return *calls == 1; }));
    NSNotificationCenter::defaultCenter().postNotificationName(KReceivesMessageNotification);
    ASSERT_TRUE(waitFor([&] { return *calls == 2; }));
    ASSERT_TRUE(waitFor([&] { return shownIds() == std::vector<std::string>{"3"}; }));
    // The first load's answer comes last, and changes nothing.
    *released = true;
    letRepliesArrive();
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"3"}));
    EXPECT_EQ(badge(), 1);

    // Signed out, a pull-to-refresh meets the login gate: the header ends at once.
    AccountManager::saveLoginStatus(false);
    auto header = ScrollViewRefresh::header(find<UITableView>());
    header->beginRefreshing();
    settle();
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_NE(presentedLogin(), nullptr);
}

} // namespace

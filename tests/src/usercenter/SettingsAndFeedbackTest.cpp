// Settings (version, cache, logout), feedback and the about and disclosure pages.
#include "SignedInScreenTest.h"

#include "NSBundle.h"
#include "NSNotificationCenter.h"
#include "PushKit.h"
#include "UIAlertController.h"
#include "UINavigationController.h"
#include "UITableView.h"
#include "UITextView.h"
#include "WebImageCache.h"
#include "app/AppScreens.h"
#include "usercenter/AboutUsViewController.h"
#include "usercenter/FeedBackViewController.h"
#include "usercenter/SettingViewController.h"
#include "usercenter/UndisclosedInfoViewController.h"
#include "usercenter/UserCenterViewController.h"

#include <ctime>

namespace {

class SettingsTest : public SignedInScreenTest {
protected:
    void signInUser() { storeProfile("2", "2", {}, true); }
    std::shared_ptr<SettingViewController> openSettings()
    {
        centre = UserCenterViewController::create();
        showInNavigation(centre);
        settings = SettingViewController::create();
        navigation->pushViewController(settings, false);
        advance(1);
        return settings;
    }
    std::shared_ptr<UITableViewCell> row(long index)
    {
        return settings->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0));
    }
    void tapRow(long index)
    {
        auto cell = row(index);
        ASSERT_NE(cell, nullptr);
        const CGRect frame = cell->convertRect(cell->bounds(), nullptr);
        tapAt(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)));
        advance(1);
    }
    std::shared_ptr<UIAlertController> alert()
    {
        return std::dynamic_pointer_cast<UIAlertController>(navigation->presentedViewController());
    }

    std::shared_ptr<UserCenterViewController> centre;
    std::shared_ptr<SettingViewController> settings;
};

TEST_F(SettingsTest, VersionRowAndTheSignedOutLayout)
{
    openSettings();
    ASSERT_NE(row(0)->detailTextLabel(), nullptr);
    EXPECT_EQ(row(0)->detailTextLabel()->text(),
              "v " + NSBundle::mainBundle().objectForInfoDictionaryKey("CFBundleShortVersionString"));
    EXPECT_TRUE(settings->logoutButton()->isHidden());
    tapRow(0);
    EXPECT_EQ(navigation->topViewController(), settings);
    tapRow(2);
    ASSERT_NE(navigation->presentedViewController(), nullptr); // the login screen
    navigation->dismissViewControllerAnimated(false);
    advance(1);
    tapRow(3);
    EXPECT_NE(std::dynamic_pointer_cast<AboutUsViewController>(navigation->topViewController()), nullptr);
    snapshotIfAsked("about");
    navigation->popViewControllerAnimated(false);
    tapRow(4);
    EXPECT_NE(std::dynamic_pointer_cast<UndisclosedInfoViewController>(navigation->topViewController()), nullptr);
}

TEST_F(SettingsTest, ClearingTheCacheAsksFirstAndToldOnlyWhenItWorked)
{
    openSettings();
    tapRow(1);
    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            return alert() != nullptr;
        },
        3));
    EXPECT_EQ(alert()->message(), "确定清除缓存？");
    tap("取消");
    advance(1);
    EXPECT_FALSE(showsText("清除成功"));

    tapRow(1);
    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            return alert() != nullptr;
        },
        3));
    tap("清除");
    EXPECT_TRUE(waitFor(
        [&] {
            settle();
            return showsText("清除成功");
        },
        3));
}

TEST_F(SettingsTest, LogoutClearsTheUserTellsOnceAndReturnsToTheUserCentre)
{
    signInUser();
    PushKit::shared().setAlias("2", nullptr);
    openSettings();
    ASSERT_FALSE(settings->logoutButton()->isHidden());
    int told = 0;
    auto token = NSNotificationCenter::defaultCenter().addObserverForName("kLoginFailureNotification", nullptr,
                                                                          [&](const NSNotification&) { ++told; });
    tap("退出登录");
    advance(1);
    NSNotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(AccountManager::loginStatus());
    EXPECT_FALSE(AccountManager::unarchiverUserModel().has_value());
    EXPECT_EQ(navigation->topViewController(), centre);
    EXPECT_FALSE(centre->isLogin());
    EXPECT_EQ(PushKit::shared().alias(), "2");
}

class FeedbackTest : public SettingsTest {
protected:
    void openFeedback()
    {
        signInUser();
        openSettings();
        tapRow(2);
        feedback = std::dynamic_pointer_cast<FeedBackViewController>(navigation->topViewController());
        ASSERT_NE(feedback, nullptr);
    }
    std::shared_ptr<FeedBackViewController> feedback;
};

TEST_F(FeedbackTest, CounterHintAndTheLimitOnWholeCharacters)
{
    openFeedback();
    EXPECT_EQ(feedback->lengthCountLabel()->text(), "0/200");
    EXPECT_FALSE(feedback->placeHolderLabel()->isHidden());
    ASSERT_TRUE(type(feedback->feedTextView(), "好"));
    EXPECT_TRUE(feedback->placeHolderLabel()->isHidden());
    EXPECT_EQ(feedback->lengthCountLabel()->text(), "1/200");

    // 199 units and an emoji of two: the emoji goes whole.
    feedback->feedTextView()->setText("");
    ASSERT_TRUE(type(feedback->feedTextView(), std::string(199, 'a') + "😀"));
    EXPECT_EQ(feedback->feedTextView()->text(), std::string(199, 'a'));
    EXPECT_EQ(feedback->lengthCountLabel()->text(), "199/200");

    feedback->feedTextView()->setText("");
    ASSERT_TRUE(type(feedback->feedTextView(), std::string(250, 'b')));
    EXPECT_EQ(feedback->feedTextView()->text(), std::string(200, 'b'));
    EXPECT_EQ(feedback->lengthCountLabel()->text(), "200/200");
    type(feedback->feedTextView(), "c");
    EXPECT_EQ(feedback->feedTextView()->text(), std::string(200, 'b'));
}

TEST_F(FeedbackTest, BlanksAreRefusedAndATextIsSentThenTheFormCloses)
{
    openFeedback();
    type(feedback->feedTextView(), "   ");
    tap("提交");
    EXPECT_TRUE(showsText("请输入您的反馈意见"));
    EXPECT_TRUE(requestsTo("/feedback/submitFeedBack").empty());
    advance(3);

    feedback->feedTextView()->setText("");
    type(feedback->feedTextView(), " 希望增加更多目的地 ");
    tap("提交");
    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            return showsText("提交成功");
        },
        3));
    EXPECT_EQ(lastParameters("/feedback/submitFeedBack"),
              (nlohmann::json{{"userId", "2"}, {"feedContent", " 希望增加更多目的地 "}}));
    advance(1);
    EXPECT_EQ(navigation->topViewController(), settings);
}

} // namespace

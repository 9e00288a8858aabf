// Settings (version, cache, logout), feedback and the about and disclosure pages.
#include "SignedInScreenTest.h"

#include "NSBundle.h"
#include "NSNotificationCenter.h"
#include "NSUserDefaults.h"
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

// Opens the settings over the user centre as the app would stack them. Tests start signed out
// unless they call signInUser first.
class SettingsTest : public SignedInScreenTest {
protected:
    // Call it before openSettings, so that the screens are built with the user already there.
    void signInUser() { storeProfile("2", "2", {}, true); }
    std::shared_ptr<SettingViewController> openSettings()
    {
        // The user centre has to lie under the settings, because logging out is expected to return
        // to this very screen.
        centre = UserCenterViewController::create();
        showInNavigation(centre);
        settings = SettingViewController::create();
        navigation->pushViewController(settings, false);
        advance(1);
        return settings;
    }
    // The rows read 当前版本, 清除缓存, 意见反馈, 关于我们, 披露信息.
    std::shared_ptr<UITableViewCell> row(const std::string& title) const
    {
        return containerShowing<UITableViewCell>(title);
    }
    void tapRow(const std::string& title)
    {
        auto cell = row(title);
        ASSERT_NE(cell, nullptr);
        // Converting to nullptr gives window coordinates, which tapAt needs to hit the middle of
        // the row.
        const CGRect frame = cell->convertRect(cell->bounds(), nullptr);
        tapAt(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)));
        advance(1);
    }
    std::shared_ptr<UIAlertController> alert()
    {
        // Gives nothing when no screen is presented, and also when the presented one is not an
        // alert, such as the login screen.
        return std::dynamic_pointer_cast<UIAlertController>(navigation->presentedViewController());
    }

    std::shared_ptr<UserCenterViewController> centre;
    std::shared_ptr<SettingViewController> settings;
};

TEST_F(SettingsTest, VersionRowAndTheSignedOutLayout)
{
    openSettings();
    ASSERT_TRUE(row("当前版本"));
    // Looking up the version text and looking up the title must lead to the same cell, which
    // proves that the version stands in its own row.
    EXPECT_EQ(row("v " + NSBundle::mainBundle().objectForInfoDictionaryKey("CFBundleShortVersionString")),
              row("当前版本"));
    EXPECT_FALSE(button("退出登录"));
    // The version row is for reading: a tap must leave the settings on top.
    tapRow("当前版本");
    EXPECT_EQ(navigation->topViewController(), settings);
    tapRow("意见反馈");
    ASSERT_NE(navigation->presentedViewController(), nullptr); // the login screen
    // The login screen is presented over the settings, so it has to go before the next row can be
    // tapped.
    navigation->dismissViewControllerAnimated(false);
    advance(1);
    tapRow("关于我们");
    EXPECT_NE(std::dynamic_pointer_cast<AboutUsViewController>(navigation->topViewController()), nullptr);
    snapshotIfAsked("about");
    navigation->popViewControllerAnimated(false);
    tapRow("披露信息");
    EXPECT_NE(std::dynamic_pointer_cast<UndisclosedInfoViewController>(navigation->topViewController()), nullptr);
}

TEST_F(SettingsTest, ClearingTheCacheAsksFirstAndToldOnlyWhenItWorked)
{
    openSettings();
    tapRow("清除缓存");
    // The question may come some time after the tap, so the test polls for it, settling the screen
    // before each look.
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

    // Cancelling must leave the row usable, so the same tap has to ask again.
    tapRow("清除缓存");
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
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // Both keys must be present beforehand, or finding them gone after the logout would prove
    // nothing.
    ASSERT_EQ(defaults.stringForKey("kUid"), "2");
    ASSERT_TRUE(defaults.stringForKey("kSid").has_value());
    PushKit::shared().setAlias("2", nullptr);
    openSettings();
    ASSERT_TRUE(button("退出登录"));
    int told = 0;
    auto token = NSNotificationCenter::defaultCenter().addObserverForName("kLoginFailureNotification", nullptr,
                                                                          [&](const NSNotification&) { ++told; });
    tap("退出登录");
    advance(1);
    // The observer counts into a local variable by reference, so it has to be removed before the
    // test ends.
    NSNotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(AccountManager::loginStatus());
    EXPECT_FALSE(AccountManager::signedInUser().has_value());
    // The session goes with the user: nothing names them to the server any more.
    EXPECT_FALSE(defaults.stringForKey("kUid").has_value());
    EXPECT_FALSE(defaults.stringForKey("kSid").has_value());
    // With nobody signed in, logout changes nothing and reports false.
    EXPECT_FALSE(AccountManager::logout()) << "nobody left to sign out";
    EXPECT_EQ(navigation->topViewController(), centre);
    EXPECT_FALSE(centre->isLogin());
    // Logging out leaves the push alias set above in place.
    EXPECT_EQ(PushKit::shared().alias(), "2");
}

// Builds on the settings fixture because the form is reached the way a person does it, through the
// settings row.
class FeedbackTest : public SettingsTest {
protected:
    void openFeedback()
    {
        // Signed out, the feedback row would present the login screen and the cast below would
        // give nothing.
        signInUser();
        openSettings();
        tapRow("意见反馈");
        feedback = std::dynamic_pointer_cast<FeedBackViewController>(navigation->topViewController());
        ASSERT_NE(feedback, nullptr);
    }
    std::shared_ptr<UITextView> feedTextView() const { return find<UITextView>(); }
    // The hint is a label of its own, not text in the text view, so it never counts towards the
    // length.
    bool showsHint() const { return label("请输入您的意见，我们将不断为你改进。") != nullptr; }

    std::shared_ptr<FeedBackViewController> feedback;
};

TEST_F(FeedbackTest, CounterHintAndTheLimitOnWholeCharacters)
{
    openFeedback();
    EXPECT_TRUE(label("0/200"));
    EXPECT_TRUE(showsHint());
    ASSERT_TRUE(tapAndType(feedTextView(), "好"));
    EXPECT_FALSE(showsHint());
    EXPECT_TRUE(label("1/200"));

    // 199 units and an emoji of two: the emoji goes whole.
    feedTextView()->setText("");
    // The limit counts units: 199 and the emoji's 2 make 201, one over 200. Keeping half of the
    // emoji would leave a broken character, so the counter stays at 199.
    ASSERT_TRUE(tapAndType(feedTextView(), std::string(199, 'a') + "😀"));
    EXPECT_EQ(feedTextView()->text(), std::string(199, 'a'));
    EXPECT_TRUE(label("199/200"));

    feedTextView()->setText("");
    // Text that is too long is cut, not refused: the first 200 of the 250 letters stay.
    ASSERT_TRUE(tapAndType(feedTextView(), std::string(250, 'b')));
    EXPECT_EQ(feedTextView()->text(), std::string(200, 'b'));
    EXPECT_TRUE(label("200/200"));
    // The result is not asserted, since a full field is expected to turn the letter away.
    tapAndType(feedTextView(), "c");
    EXPECT_EQ(feedTextView()->text(), std::string(200, 'b'));
}

TEST_F(FeedbackTest, BlanksAreRefusedAndATextIsSentThenTheFormCloses)
{
    openFeedback();
    // Spaces alone count as no feedback, and they are refused on the device: no request may leave.
    ASSERT_TRUE(tapAndType(feedTextView(), "   "));
    tap("提交");
    EXPECT_TRUE(showsText("请输入您的反馈意见"));
    EXPECT_TRUE(requestsTo("/feedback/submitFeedBack").empty());
    advance(3);

    feedTextView()->setText("");
    ASSERT_TRUE(tapAndType(feedTextView(), " 希望增加更多目的地 "));
    tap("提交");
    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            return showsText("提交成功");
        },
        3));
    // Blanks matter for the check alone: the spaces around the text are sent as typed.
    EXPECT_EQ(lastParameters("/feedback/submitFeedBack"),
              (nlohmann::json{{"userId", "2"}, {"feedContent", " 希望增加更多目的地 "}}));
    advance(1);
    // The form closes by itself after the success message, with no tap on the back button.
    EXPECT_EQ(navigation->topViewController(), settings);
}

} // namespace

// The sign-in saves the signed-in user off the main thread: the screen signs in and closes while
// the disk has not been written yet, and the next launch finds the profile, the flag and the session.
#include "LoginScreenTest.h"

#include "FileWriteQueue.h"
#include "NSFileManager.h"
#include "NSUserDefaults.h"
#include "UIButton.h"
#include "accounts/LoginViewController.h"
#include "common/AccountManager.h"
#include "common/NXScreens.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

namespace {

class SignInSavingTest : public LoginScreenTest {};

TEST_F(SignInSavingTest, TheProfileIsSavedOffTheMainThreadAndFoundByTheNextLaunch)
{
    root = UIViewController::create();
    show(root);
    EXPECT_FALSE(NXScreens::loginStateHandlingWithView(root->view()));
    settle();
    advance(1);
    ASSERT_TRUE(tapSegment("个人用户"));
    ASSERT_TRUE(tapAndType(textFieldWithPlaceholder("请输入手机号码"), "13800138001"));
    ASSERT_TRUE(tapAndType(textFieldWithPlaceholder("请输入密码"), "abc12345"));

    // The writing thread held: whatever the sign-in saves waits behind it.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    FileWriteQueue::write(NSFileManager::temporaryDirectory() + "/held", "x", false,
                          [released](bool) { released.wait_for(std::chrono::seconds(60)); });
    ASSERT_TRUE(tap(button("登录")));
    const bool signedIn = waitForText("登录成功");
    const bool onDisk = std::filesystem::exists(AccountManager::userInfoPath());
    release.set_value();
    ASSERT_TRUE(signedIn) << "the main thread did not wait for the disk";
    EXPECT_FALSE(onDisk) << "the profile was written off the main thread";
    EXPECT_TRUE(AccountManager::loginStatus());
    const auto profile = AccountManager::signedInUser();
    ASSERT_TRUE(profile);
    advance(1.5);
    EXPECT_EQ(root->presentedViewController(), nullptr) << "the login screen closed";

    // The next launch reads what the disk holds.
    NSUserDefaults::resetStandardUserDefaults();
    AccountManager::loadSignedInUser();
    ASSERT_TRUE(AccountManager::signedInUser());
    EXPECT_EQ(AccountManager::signedInUser()->encodeWithCoder(), profile->encodeWithCoder());
    EXPECT_TRUE(AccountManager::loginStatus());
    EXPECT_TRUE(AccountManager::sessionId().has_value());
}

} // namespace

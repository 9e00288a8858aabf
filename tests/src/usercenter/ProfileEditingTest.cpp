#include "DeviceTimeZone.h"
#include "ProfileScreenTest.h"

#include "ImagePickerListController.h"
#include "NSFileManager.h"
#include "SandboxUploadRoutes.h"
#include "TestPictures.h"
#include "UIImage.h"
#include "UIImagePickerController.h"
#include "UITextField.h"
#include "UITouchSimulator.h"
#include "net/UploadFileCore.h"
#include "ui/BirthPickerView.h"
#include "ui/PYLTextField.h"
#include "ui/PersonInfoShadeView.h"
#include "usercenter/PersonUserNameViewController.h"
#include "usercenter/UserCenterViewController.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

class ProfileEditingTest : public ProfileScreenTest {
protected:
    std::optional<TouristModel> archived() const { return AccountManager::signedInUser(); }
    // Chooses a row of the pop-up list and lets its answer come.
    void choose(const std::string& title)
    {
        tap(label(title));
        advance(0.3);
    }
    void reopen(const std::string& userId, const std::string& role)
    {
        window->setRootViewController(nullptr);
        openProfile(userId, role);
    }
};

TEST_F(ProfileEditingTest, NicknameIsSavedShownArchivedAndKeptAfterReopening)
{
    openProfile("1", "1");
    tapRow("昵称");
    advance(1);
    auto editor = top<PersonUserNameViewController>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), "更改昵称");
    auto nameField = textFieldWithPlaceholder("请输入昵称");
    ASSERT_TRUE(nameField);
    EXPECT_EQ(nameField->text(), "旅行者小王");
    for (const char* blank : {"", "   "}) {
        nameField->setText("");
        tapAndType(nameField, blank);
        tap("确定");
        EXPECT_TRUE(waitForText("昵称不能为空"));
        advance(2.5);
    }
    EXPECT_TRUE(requestsTo("/user/uploadDetail").empty());

    nameField->setText("");
    tapAndType(nameField, "环游世界的小王");
    tap("确定");
    ASSERT_TRUE(waitFor([&] { return top<PersonalUserInfoViewController>() != nullptr; }));
    advance(1);
    EXPECT_EQ(lastParameters("/user/uploadDetail"),
              (nlohmann::json{{"userId", "1"}, {"type", "1"}, {"content", "环游世界的小王"}, {"paramType", "1"}}));
    EXPECT_EQ(rowValue("昵称"), "环游世界的小王");
    EXPECT_EQ(archived()->nickname, "环游世界的小王");
    reopen("1", "1");
    EXPECT_EQ(rowValue("昵称"), "环游世界的小王");
}

// A company's 昵称 row shows its corporate name until a new nickname is saved, then the new one.
TEST_F(ProfileEditingTest, ACompanysNicknameRowShowsTheSavedNickname)
{
    openProfile("3", "3");
    const std::string before = rowValue("昵称");
    tapRow("昵称");
    advance(1);
    auto nameField = textFieldWithPlaceholder("请输入昵称");
    ASSERT_TRUE(nameField);
    nameField->setText("");
    tapAndType(nameField, "环球旅行");
    tap("确定");
    ASSERT_TRUE(waitFor([&] { return top<PersonalUserInfoViewController>() != nullptr; }));
    advance(1);
    ASSERT_NE(before, "环球旅行");
    EXPECT_EQ(rowValue("昵称"), "环球旅行");
    auto row = rowCell("昵称");
    ASSERT_TRUE(row);
    EXPECT_TRUE(findIn<UILabel>(row, [](UILabel& shown) { return shown.text() == "环球旅行"; }));
    EXPECT_EQ(archived()->nickname, "环球旅行");
}

// The signed-in user is held once in memory: a nickname changed on the profile is what a User centre
// opened afterwards shows, even with the archive on disk damaged meanwhile (a screen that read the file
// again would find nobody signed in).
TEST_F(ProfileEditingTest, ANicknameChangedOnOneScreenIsWhatTheNextScreenShowsWithoutTheFile)
{
    openProfile("1", "1");
    tapRow("昵称");
    advance(1);
    auto nameField = textFieldWithPlaceholder("请输入昵称");
    ASSERT_TRUE(nameField);
    nameField->setText("");
    tapAndType(nameField, "环游世界的小王");
    tap("确定");
    ASSERT_TRUE(waitFor([&] { return top<PersonalUserInfoViewController>() != nullptr; }));
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(AccountManager::userInfoPath(), "damaged", true));

    auto centre = UserCenterViewController::create();
    window->setRootViewController(nullptr);
    show(UINavigationController::initWithRootViewController(centre));
    EXPECT_TRUE(waitFor([&] {
        settle();
        return label("环游世界的小王") != nullptr;
    }));
    EXPECT_TRUE(AccountManager::loginStatus());
    EXPECT_TRUE(centre->isLogin());
}

TEST_F(ProfileEditingTest, GenderChangesOnlyAfterTheServerKeptIt)
{
    openProfile("1", "1");
    // Refused: the row, the record and the archive stay; a later change does not carry it.
    answerWith(R"({"resultCode":"1","resultMsg":"性别修改失败"})");
    tapRow("性别");
    choose("女");
    EXPECT_TRUE(waitForText("性别修改失败"));
    EXPECT_EQ(rowValue("性别"), "男");
    EXPECT_EQ(profile->touristModel()->gender, "1");
    advance(2.5);

    backToSandbox();
    tapRow("性别");
    choose("女");
    ASSERT_TRUE(waitFor([&] { return rowValue("性别") == "女"; }));
    EXPECT_EQ(lastParameters("/user/uploadDetail")["content"], "2");
    EXPECT_EQ(lastParameters("/user/uploadDetail")["paramType"], "2");
    EXPECT_EQ(archived()->gender, "2");
    reopen("1", "1");
    EXPECT_EQ(rowValue("性别"), "女");
}

// The window's Escape with the gender list open closes the list, as a tap outside it does, and
// leaves the profile where it is, over the screen it was opened from.
TEST_F(ProfileEditingTest, EscapeClosesTheGenderListBeforeItGoesBack)
{
    openProfile("1", "1");
    auto below = UIViewController::create();
    navigation->setViewControllers({below, profile}, false);
    settle();
    tapRow("性别");
    ASSERT_TRUE(find<PersonInfoShadeView>());
    EXPECT_TRUE(UITouchSimulator::pressKey(UITouchSimulator::Key::Escape));
    advance(1);
    EXPECT_FALSE(find<PersonInfoShadeView>());
    EXPECT_EQ(navigation->topViewController(), profile);
    EXPECT_TRUE(requestsTo("/user/uploadDetail").empty());
    EXPECT_EQ(rowValue("性别"), "男");
    // With the list gone, Escape goes back.
    EXPECT_TRUE(UITouchSimulator::pressKey(UITouchSimulator::Key::Escape));
    advance(1);
    EXPECT_EQ(navigation->topViewController(), below);
}

// The server keeps a birthday as its midnight in China time: a device in any zone shows, sends and
// stores the calendar day chosen.
TEST_F(ProfileEditingTest, BirthdayIsStoredAsItsMidnightInChinaAndShownAsChosenWhereverTheDeviceIs)
{
    struct Case {
        const char* zone;
        const char* shown;
        const char* chosen;
        const char* stored;
    };
    const Case cases[] = {
        {"Asia/Shanghai", "1990-05-12", "1995-03-01", "793987200000"},
        {"America/New_York", "1995-03-01", "1988-12-31", "599500800000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        DeviceTimeZone device(c.zone);
        reopen("1", "1");
        EXPECT_EQ(rowValue("出生日期"), c.shown);
        tapRow("出生日期");
        auto picker = find<BirthPickerView>();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->currentDate(), c.shown);
        picker->setCurrentDate(c.chosen);
        advance(1);
        tap("完成");
        ASSERT_TRUE(waitFor([&] { return rowValue("出生日期") == c.chosen; }));
        EXPECT_EQ(lastParameters("/user/updateBirthday"),
                  (nlohmann::json{{"userId", "1"}, {"type", "1"}, {"birthday", c.chosen}}));
        EXPECT_EQ(archived()->birthday, c.stored);
        reopen("1", "1");
        EXPECT_EQ(rowValue("出生日期"), c.chosen);
    }
}

class ProfileAvatarTest : public ProfileEditingTest {
protected:
    void SetUp() override
    {
        ProfileEditingTest::SetUp();
        pictures = std::filesystem::temp_directory_path() / ("travonix-avatar-" + std::to_string(::getpid()));
        std::filesystem::create_directories(pictures);
        std::ofstream(pictures / "me.png", std::ios::binary)
            << UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::rgb(40, 120, 200), CGSizeMake(120, 120)));
        UIImagePickerController::setPictureFolder(pictures.string());
    }
    void TearDown() override
    {
        UIImagePickerController::setPictureFolder("");
        std::filesystem::remove_all(pictures);
        ProfileEditingTest::TearDown();
    }
    // Picks the folder's picture from the photo library, as a person does.
    void pickPicture()
    {
        tapRow("头像");
        choose("本地相册");
        advance(1);
        auto picker = std::dynamic_pointer_cast<UIImagePickerController>(profile->presentedViewController());
        ASSERT_TRUE(picker);
        EXPECT_TRUE(picker->allowsEditing());
        auto list = std::dynamic_pointer_cast<ImagePickerListController>(picker->topViewController());
        ASSERT_TRUE(list);
        window->layoutIfNeeded();
        auto table = list->tableView();
        const CGRect row = table->convertRectToView(table->rectForRowAtIndexPath({0, 0}), window.get());
        tapAt({CGRectGetMidX(row), CGRectGetMidY(row)});
        advance(1);
    }
    std::filesystem::path pictures;
};

TEST_F(ProfileAvatarTest, APickedPictureIsUploadedAndSavedAsTheAvatar)
{
    openProfile("1", "1");
    pickPicture();
    ASSERT_TRUE(waitFor([&] { return rowValue("头像").rfind("upload/", 0) == 0; }));
    const auto sent = lastParameters("/user/uploadDetail");
    EXPECT_EQ(sent["paramType"], "3");
    EXPECT_EQ(sent["content"], rowValue("头像"));
    EXPECT_EQ(archived()->headimage, rowValue("头像"));
    reopen("1", "1");
    EXPECT_EQ(rowValue("头像"), sent["content"]);
}

TEST_F(ProfileAvatarTest, AFailedUploadIsNeverSentAsTheAvatar)
{
    openProfile("1", "1");
    answerWith("upload failed");
    pickPicture();
    EXPECT_TRUE(waitForText(UploadFileCore::kRefusedText));
    backToSandbox();
    EXPECT_TRUE(requestsTo("/user/uploadDetail").empty());
    EXPECT_EQ(rowValue("头像"), "");
}

// A picture whose JPEG is over the server's limit for a file: the person is told why, and nothing is
// sent as the avatar.
TEST_F(ProfileAvatarTest, APictureOverTheLimitShowsTheServersReason)
{
    std::ofstream(pictures / "me.png", std::ios::binary | std::ios::trunc) << TestPictures::noisePng(3200, 3200);
    openProfile("1", "1");
    pickPicture();
    EXPECT_TRUE(waitForText(SandboxUploadRoutes::tooLargeText()));
    EXPECT_FALSE(showsText(UploadFileCore::kRefusedText));
    EXPECT_TRUE(requestsTo("/user/uploadDetail").empty());
    EXPECT_EQ(rowValue("头像"), "");
}

TEST_F(ProfileEditingTest, AReplyAfterSigningOutChangesNothing)
{
    openProfile("1", "1");
    // The server keeps its answer until the user has signed out, however fast it could answer.
    std::atomic<bool> signedOut{false};
    stub = std::make_unique<StubServer>([&signedOut](const httplib::Request&, httplib::Response& response) {
        for (int wait = 0; wait < 1000 && !signedOut; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        response.set_content(R"({"resultCode":"0","msg":null,"resultMsg":"修改成功"})", "application/json");
    });
    pointAt(stub->port());
    tapRow("性别");
    choose("女");
    signOut();
    signedOut = true;
    ASSERT_TRUE(waitFor([&] { return stub->received().size() == 1; }));
    letRepliesArrive();
    EXPECT_FALSE(archived());
    EXPECT_EQ(rowValue("性别"), "男");
}

} // namespace

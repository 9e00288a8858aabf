// The profile screens and the common information screens at 375 x 667 and 320 x 568: each shows
// its title, rows and the stored details, and no text runs off the screen or is cut short. The
// pictures are written when asked.
#include "ProfileScreenTest.h"

#include "UINavigationController.h"
#include "usercenter/AddOrRevisePassengersInfoController.h"
#include "usercenter/BindUserInfoViewController.h"
#include "usercenter/CommonInfoViewController.h"
#include "usercenter/EditCommonAddressTableViewController.h"
#include "usercenter/EditUserInfoTableViewController.h"
#include "usercenter/PersonUserNameViewController.h"
#include "usercenter/SelectAddressController.h"
#include "usercenter/SelectPassengersController.h"
#include "usercenter/UsercertificateViewController.h"

#include <string>
#include <vector>

namespace {

// Runs the profile fixture once for each size given at the end of the file; GetParam() is the size
// of the current run.
class ProfileSnapshotsTest : public ProfileScreenTest, public ::testing::WithParamInterface<CGSize> {
protected:
    void SetUp() override
    {
        ProfileScreenTest::SetUp();
        // Set before a test shows its first screen, so the layout starts from the size under test.
        useScreenSize(GetParam());
    }
    // Needs `navigation` to be on show already, and leaves the stack as it found it. The text
    // check does not stop the function, so the screen is popped even when a text is missing or cut
    // short.
    void push(const std::shared_ptr<UIViewController>& screen, const std::string& name,
              const std::vector<std::string>& texts)
    {
        navigation->pushViewController(screen, false);
        advance(1);
        snapshotIfAsked(name);
        EXPECT_TRUE(showsTextsThatFit(texts)) << name;
        navigation->popViewControllerAnimated(false);
        settle();
    }
};

TEST_P(ProfileSnapshotsTest, EveryScreen)
{
    // The lists stand in the order of the users in the loop below, because `shown` simply counts
    // up: a user added there needs a list here at the same place.
    const std::vector<std::string> rows[] = {{"个人资料", "头像", "昵称", "旅行者小王", "性别", "男", "出生日期",
                                              "1990-05-12", "手机号", "13800138001", "证件号", "邮箱"},
                                             {"昵称", "导游李娜", "女", "1986-11-03", "13800138002", "导游证号",
                                              "D-1234-567890", "身份证号", "110101198611030027", "推荐码", "TG8866"},
                                             {"昵称", "张伟", "13800138003", "证件号", "91110000600037341L",
                                              "company@travonix.test", "企业名称", "环球旅行社有限公司", "所在地",
                                              "北京市北京市朝阳区建国路88号"}};
    int shown = 0;
    for (const auto& [userId, role] : {std::pair{"1", "1"}, {"2", "2"}, {"3", "3"}}) {
        signIn(userId, role);
        openProfile(userId, role);
        advance(1);
        snapshotIfAsked(std::string("profile-role") + role);
        EXPECT_TRUE(showsTextsThatFit(rows[shown++])) << "profile-role" << role;
    }
    // From here on the screens lie over the profile of user 3, the last one opened. Their contents
    // are passed in by hand and need not match that user: the bound number below belongs to user
    // 1.
    push(PersonUserNameViewController::create("旅行者小王"), "profile-nickname", {"更改昵称", "确定"});
    push(BindUserInfoViewController::create({.isPhone = true, .bound = "13800138001"}), "profile-binding-change",
         {"修改绑定手机号", "手机号", "验证码", "获取验证码", "下一步"});
    // With no bound value the screen is for a first binding: the title loses its 修改 and the button
    // reads 确定 instead of 下一步.
    push(BindUserInfoViewController::create({.isPhone = false}), "profile-binding-new",
         {"绑定邮箱", "邮箱", "验证码", "获取验证码", "确定"});
    // The card type "03" must appear as 护照, and the title is 修改 followed by the subject.
    push(UsercertificateViewController::create({.subject = "证件号",
                                                .bound = "E12345678",
                                                .cardType = "03",
                                                .realName = "王小明",
                                                .userPhone = "",
                                                .canChooseType = true}),
         "profile-certificate", {"修改证件号", "姓名", "证件类型", "护照", "证件号", "确定"});
}

TEST_P(ProfileSnapshotsTest, CommonInformation)
{
    signIn("1", "1");
    // An empty root screen lies underneath, so the common information screen can be popped and
    // push() has a stack to work on without a profile being opened.
    auto root = BaseViewController::create();
    navigation = UINavigationController::initWithRootViewController(root);
    show(navigation);
    auto info = CommonInfoViewController::create();
    navigation->pushViewController(info, false);
    // The optional is filled when the answer arrives, so this waits for the reply itself and not
    // for a fixed time.
    ASSERT_TRUE(waitFor([&] { return info->commonVisitors().has_value(); }));
    advance(1);
    snapshotIfAsked("common-travellers");
    // The list stars out the identity number except for its last five digits, 71239, but shows the
    // passport number whole; the passenger picker further down shows both in full.
    EXPECT_TRUE(showsTextsThatFit(
        {"常用信息", "常用用户", "常用地址", "王小明", "二代身份证：*************71239", "LIMEI", "护照：E12345678"}))
        << "common-travellers";
    info->didSelectViewAtIndex(1);
    ASSERT_TRUE(waitFor([&] { return info->commonAddress().has_value(); }));
    advance(1);
    snapshotIfAsked("common-addresses");
    EXPECT_TRUE(showsTextsThatFit({"常用信息", "常用用户", "常用地址"})) << "common-addresses";
    navigation->popViewControllerAnimated(false);
    // `info` is still held here after it was popped, so its first visitor can be handed to the
    // editor. The birth date 1990-03-07 agrees with the digits 19900307 inside the identity number
    // 110105199003071239.
    push(EditUserInfoTableViewController::create(info->commonVisitors()->front(), nullptr), "common-traveller-editor",
         {"修改用户信息", "姓名", "证件类型", "二代身份证", "证件号码", "出生日期", "1990-03-07", "完成"});
    push(EditCommonAddressTableViewController::create(EditCommonAddressTableViewController::Mode::Add, std::nullopt,
                                                      nullptr),
         "common-address-editor", {"添加常用地址", "*收件人", "*手机号", "*所在地区", "*详细地址", "完成"});
    // This screen fills from a server answer, so it is pushed by hand and waited for; push() lets
    // a fixed time pass and could look too early.
    auto picker = SelectPassengersController::create(nullptr);
    navigation->pushViewController(picker, false);
    ASSERT_TRUE(waitFor([&] { return !picker->dataArr().empty(); }));
    advance(1);
    snapshotIfAsked("common-passenger-picker");
    EXPECT_TRUE(showsTextsThatFit(
        {"选择乘机人", "王小明", "二代身份证：110105199003071239", "LIMEI", "护照：E12345678", "全选", "确定"}))
        << "common-passenger-picker";
    navigation->popViewControllerAnimated(false);
    // With no passenger given, the form starts on 成人票 and 二代身份证.
    push(AddOrRevisePassengersInfoController::create("新增乘客", std::nullopt, nullptr), "common-passenger-editor",
         {"新增乘客", "乘客类型", "成人票", "乘客姓名", "证件类型", "二代身份证", "证件号码", "出生日期",
          "与乘客身份证出生日期保持一致", "确定"});
    auto addresses = SelectAddressController::create(nullptr);
    navigation->pushViewController(addresses, false);
    ASSERT_TRUE(waitFor([&] { return !addresses->dataArr().empty(); }));
    advance(1);
    snapshotIfAsked("common-address-picker");
    EXPECT_TRUE(showsTextsThatFit({"邮寄地址", "王小明", "手机号：13800138001", "住址：广东省深圳市南山区科技园路1号"}))
        << "common-address-picker";
}

// Two sizes and two tests make four runs.
INSTANTIATE_TEST_SUITE_P(Sizes, ProfileSnapshotsTest, ::testing::Values(CGSizeMake(375, 667), CGSizeMake(320, 568)));

} // namespace

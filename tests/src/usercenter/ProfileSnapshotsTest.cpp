// Renders the profile screens at 375 x 667 and 320 x 568 into $TRAVONIX_SNAPSHOT_DIR (skipped when
// unset), so that a person can look at them.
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

#include <cstdlib>

namespace {

class ProfileSnapshotsTest : public ProfileScreenTest, public ::testing::WithParamInterface<CGSize> {
protected:
    void SetUp() override
    {
        ProfileScreenTest::SetUp();
        if (!std::getenv("TRAVONIX_SNAPSHOT_DIR"))
            GTEST_SKIP() << "set TRAVONIX_SNAPSHOT_DIR to write the pictures";
        useScreenSize(GetParam());
    }
    void push(const std::shared_ptr<UIViewController>& screen, const std::string& name)
    {
        navigation->pushViewController(screen, false);
        advance(1);
        snapshotIfAsked(name);
        navigation->popViewControllerAnimated(false);
        settle();
    }
};

TEST_P(ProfileSnapshotsTest, EveryScreen)
{
    for (const auto& [userId, role] : {std::pair{"1", "1"}, {"2", "2"}, {"3", "3"}}) {
        signIn(userId, role);
        openProfile(userId, role);
        advance(1);
        snapshotIfAsked(std::string("profile-role") + role);
    }
    push(PersonUserNameViewController::create("旅行者小王"), "profile-nickname");
    push(BindUserInfoViewController::create({"手机号", true, "13800138001"}), "profile-binding-change");
    push(BindUserInfoViewController::create({"邮箱", false, ""}), "profile-binding-new");
    push(UsercertificateViewController::create({.subject = "证件号",
                                                .bound = "E12345678",
                                                .cardType = "03",
                                                .realName = "王小明",
                                                .userPhone = "",
                                                .canChooseType = true}),
         "profile-certificate");
}

TEST_P(ProfileSnapshotsTest, CommonInformation)
{
    signIn("1", "1");
    auto root = BaseViewController::create();
    navigation = UINavigationController::initWithRootViewController(root);
    show(navigation);
    auto info = CommonInfoViewController::create();
    navigation->pushViewController(info, false);
    waitFor([&] { return info->commonVisitors().has_value(); });
    advance(1);
    snapshotIfAsked("common-travellers");
    info->didSelectViewAtIndex(1);
    waitFor([&] { return info->commonAddress().has_value(); });
    advance(1);
    snapshotIfAsked("common-addresses");
    navigation->popViewControllerAnimated(false);
    push(EditUserInfoTableViewController::create(info->commonVisitors()->front(), nullptr), "common-traveller-editor");
    push(
        EditCommonAddressTableViewController::create(EditCommonAddressTableViewController::kAdd, std::nullopt, nullptr),
        "common-address-editor");
    auto picker = SelectPassengersController::create(nullptr);
    navigation->pushViewController(picker, false);
    waitFor([&] { return !picker->dataArr().empty(); });
    advance(1);
    snapshotIfAsked("common-passenger-picker");
    navigation->popViewControllerAnimated(false);
    push(AddOrRevisePassengersInfoController::create("新增乘客", std::nullopt, nullptr), "common-passenger-editor");
    auto addresses = SelectAddressController::create(nullptr);
    navigation->pushViewController(addresses, false);
    waitFor([&] { return !addresses->dataArr().empty(); });
    advance(1);
    snapshotIfAsked("common-address-picker");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProfileSnapshotsTest, ::testing::Values(CGSizeMake(375, 667), CGSizeMake(320, 568)));

} // namespace

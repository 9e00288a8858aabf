// Renders the profile screens at 375 x 667 and 320 x 568 into $TRAVONIX_SNAPSHOT_DIR (skipped when
// unset), so that a person can look at them.
#include "ProfileScreenTest.h"

#include "UINavigationController.h"
#include "usercenter/BindUserInfoViewController.h"
#include "usercenter/PersonUserNameViewController.h"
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
    auto binding = BindUserInfoViewController::create("手机号", true);
    binding->setEmailOrPhone("13800138001");
    push(binding, "profile-binding-change");
    push(BindUserInfoViewController::create("邮箱", false), "profile-binding-new");
    auto certificate = UsercertificateViewController::create("证件号");
    certificate->setCanChooseType(true);
    certificate->setCardType("03");
    certificate->setRealName("王小明");
    certificate->setEmailOrPhone("E12345678");
    push(certificate, "profile-certificate");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProfileSnapshotsTest, ::testing::Values(CGSizeMake(375, 667), CGSizeMake(320, 568)));

} // namespace

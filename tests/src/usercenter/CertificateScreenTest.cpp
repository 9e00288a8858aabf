#include "ProfileScreenTest.h"

#include "UIButton.h"
#include "UILabel.h"
#include "ui/CommonSheetView.h"
#include "ui/PYLTextField.h"
#include "usercenter/UsercertificateViewController.h"

namespace {

class CertificateScreenTest : public ProfileScreenTest {
protected:
    std::shared_ptr<UsercertificateViewController> openCertificate(const std::string& row)
    {
        tapRow(row);
        advance(1);
        auto screen = top<UsercertificateViewController>();
        EXPECT_TRUE(screen);
        return screen;
    }
    void fill(UsercertificateViewController& screen, const std::string& name, const std::string& number)
    {
        screen.nameField()->setText("");
        screen.numberField()->setText("");
        type(screen.nameField(), name);
        type(screen.numberField(), number);
    }
    // A tap on the type row, where its value shows.
    void tapTypeRow(UsercertificateViewController& screen)
    {
        window->layoutIfNeeded();
        auto value = screen.contentLabel();
        const CGRect frame = value->convertRectToView(value->bounds(), window.get());
        tapAt({CGRectGetMidX(frame), CGRectGetMidY(frame)});
    }
    void chooseType(UsercertificateViewController& screen, const std::string& name)
    {
        tapTypeRow(screen);
        ASSERT_TRUE(find<CommonSheetView>());
        tap(label(name));
        settle();
    }
    void confirm()
    {
        tap("确定");
        settle();
    }
};

TEST_F(CertificateScreenTest, ATravellerBindsACertificateAfterTheChecksAndChangesItLater)
{
    openProfile("1", "1");
    auto screen = openCertificate("证件号");
    EXPECT_EQ(screen->title(), "绑定证件号");
    EXPECT_EQ(screen->numberField()->text(), "");
    EXPECT_EQ(screen->contentLabel()->text(), "二代身份证");

    struct Case {
        const char* name;
        const char* number;
        const char* toast;
    };
    const Case cases[] = {
        {"", "110105199003071239", "请填写您的真实姓名"},
        {"王a", "110105199003071239", "请填写正确的姓名"},
        {"王", "", "请填写证件号"},
        {"王小明", "H12345678", "请填写正确的证件号"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        fill(*screen, c.name, c.number);
        confirm();
        EXPECT_TRUE(waitForText(c.toast));
        advance(2.5);
    }
    EXPECT_TRUE(requestsTo("/user/updateCredentianlsNo").empty());

    chooseType(*screen, "港澳通行证");
    EXPECT_EQ(screen->contentLabel()->text(), "港澳通行证");
    fill(*screen, "王小明", "H12345678");
    confirm();
    ASSERT_TRUE(waitFor([&] { return top<PersonalUserInfoViewController>() != nullptr; }));
    EXPECT_EQ(lastParameters("/user/updateCredentianlsNo"), (nlohmann::json{{"userId", "1"},
                                                                            {"type", "1"},
                                                                            {"credentialsNo", "H12345678"},
                                                                            {"credentialsType", "11"},
                                                                            {"name", "王小明"}}));
    EXPECT_EQ(rowValue("证件号"), "H12345678");
    const auto archived = AccountManager::unarchiverUserModel();
    EXPECT_EQ(archived->credentialType, "11");
    EXPECT_EQ(archived->realname, "王小明");

    // Reopened: a change of the bound certificate, starting from its own type.
    window->setRootViewController(nullptr);
    openProfile("1", "1");
    screen = openCertificate("证件号");
    EXPECT_EQ(screen->title(), "修改证件号");
    EXPECT_EQ(screen->contentLabel()->text(), "港澳通行证");
    EXPECT_EQ(screen->numberField()->text(), "H12345678");
    EXPECT_EQ(screen->nameField()->text(), "王小明");
    chooseType(*screen, "护照");
    fill(*screen, "WangXiaoming", "E12345678");
    confirm();
    ASSERT_TRUE(waitFor([&] { return top<PersonalUserInfoViewController>() != nullptr; }));
    EXPECT_EQ(
        lastParameters("/user/updateCredentianlsNoNew"),
        (nlohmann::json{
            {"userId", "1"}, {"credentialsNo", "E12345678"}, {"credentialsType", "03"}, {"name", "WangXiaoming"}}));
    EXPECT_EQ(rowValue("证件号"), "E12345678");
}

TEST_F(CertificateScreenTest, ATourGuideChangesTheIdentityCardWithoutChoosingTheType)
{
    openProfile("2", "2");
    auto screen = openCertificate("身份证号");
    EXPECT_EQ(screen->title(), "修改证件号");
    EXPECT_EQ(screen->nameField()->text(), "李娜");
    tapTypeRow(*screen);
    EXPECT_FALSE(find<CommonSheetView>());
    fill(*screen, "李娜", "110105199003071239");
    confirm();
    ASSERT_TRUE(waitFor([&] { return top<PersonalUserInfoViewController>() != nullptr; }));
    EXPECT_EQ(lastParameters("/user/updateCredentianlsNoNew")["credentialsType"], "01");
    EXPECT_EQ(rowValue("身份证号"), "110105199003071239");
    EXPECT_EQ(rowValue("导游证号"), "D-1234-567890");
}

TEST_F(CertificateScreenTest, ARefusedSaveKeepsTheScreenAndItsFields)
{
    openProfile("1", "1");
    auto screen = openCertificate("证件号");
    answerWith(R"({"resultCode":"1","resultMsg":"证件号已被使用"})");
    fill(*screen, "王小明", "110105199003071239");
    confirm();
    EXPECT_TRUE(waitForText("证件号已被使用"));
    EXPECT_EQ(top<UsercertificateViewController>(), screen);
    EXPECT_EQ(screen->numberField()->text(), "110105199003071239");
    EXPECT_EQ(rowValue("证件号"), "未绑定");
}

} // namespace

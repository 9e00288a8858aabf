/*
 * Fills in and saves the certificate form through taps and typing in the shown window, then
 * compares the request sent, the profile rows and the stored account. A test opens a profile, goes
 * from its certificate row to the form, and after a successful save waits for the profile screen
 * to be on top again. A first binding and a later change go to different service paths with
 * different parameters, so the tests check both.
 */
#include "ProfileScreenTest.h"

#include "UIButton.h"
#include "UILabel.h"
#include "ui/CommonSheetView.h"
#include "ui/PYLTextField.h"
#include "usercenter/UsercertificateViewController.h"

namespace {

class CertificateScreenTest : public ProfileScreenTest {
protected:
    // A missing screen is only noted with EXPECT here, because the fatal ASSERT macros need a
    // function that returns void. The caller then gets a null pointer.
    std::shared_ptr<UsercertificateViewController> openCertificate(const std::string& row)
    {
        tapRow(row);
        advance(1);
        auto screen = top<UsercertificateViewController>();
        EXPECT_TRUE(screen);
        return screen;
    }
    std::shared_ptr<UITextField> nameField() const { return textFieldWithPlaceholder("请填写您的真实姓名"); }
    std::shared_ptr<UITextField> numberField() const { return textFieldWithPlaceholder("与证件类型一致,必填"); }
    void fill(const std::string& name, const std::string& number)
    {
        // Both fields are emptied first because typing adds to the text already there. A reopened
        // form starts with the bound name and number, which would otherwise stay in front of the
        // new ones.
        nameField()->setText("");
        numberField()->setText("");
        tapAndType(nameField(), name);
        tapAndType(numberField(), number);
    }
    // A tap on the type row, where its title shows.
    void tapTypeRow()
    {
        // Layout has to be up to date before the title's frame is read, or the tap could land
        // where the row used to be.
        window->layoutIfNeeded();
        auto title = label("证件类型");
        ASSERT_TRUE(title);
        const CGRect frame = title->convertRectToView(title->bounds(), window.get());
        tapAt({CGRectGetMidX(frame), CGRectGetMidY(frame)});
    }
    void chooseType(const std::string& name)
    {
        // The sheet must be open before the type's label is looked up and gone afterwards, so that
        // later taps reach the form and not the sheet.
        tapTypeRow();
        ASSERT_TRUE(find<CommonSheetView>());
        tap(label(name));
        settle();
        ASSERT_FALSE(find<CommonSheetView>());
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
    EXPECT_EQ(numberField()->text(), "");
    EXPECT_TRUE(label("二代身份证"));

    struct Case {
        const char* name;
        const char* number;
        const char* toast;
    };
    // The form still has its first type, the identity card, in all four cases. The third shows
    // that a single Chinese character passes as a name, since the complaint moves on to the empty
    // number. The last number has the form of another certificate type and is refused for this
    // one.
    const Case cases[] = {
        {"", "110105199003071239", "请填写您的真实姓名"},
        {"王a", "110105199003071239", "请填写正确的姓名"},
        {"王", "", "请填写证件号"},
        {"王小明", "H12345678", "请填写正确的证件号"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        fill(c.name, c.number);
        confirm();
        EXPECT_TRUE(waitForText(c.toast));
        // Gives the toast time to leave before the next case looks for its own.
        advance(2.5);
    }
    // The four refusals came from the form itself: nothing was sent to the binding service.
    EXPECT_TRUE(requestsTo("/user/updateCredentianlsNo").empty());

    // With this type chosen, H12345678 is accepted, the same number that was refused for the
    // identity card.
    chooseType("港澳通行证");
    EXPECT_TRUE(label("港澳通行证"));
    fill("王小明", "H12345678");
    confirm();
    ASSERT_TRUE(waitFor([&] { return top<PersonalUserInfoViewController>() != nullptr; }));
    // The whole object is compared, so a surplus or missing key fails too. A first binding carries
    // a "type" key, which the change further down does not send.
    EXPECT_EQ(lastParameters("/user/updateCredentianlsNo"), (nlohmann::json{{"userId", "1"},
                                                                            {"type", "1"},
                                                                            {"credentialsNo", "H12345678"},
                                                                            {"credentialsType", "11"},
                                                                            {"name", "王小明"}}));
    EXPECT_EQ(rowValue("证件号"), "H12345678");
    // The account is read again after the save, to show that the stored user was updated and not
    // just the row on screen.
    const auto archived = AccountManager::signedInUser();
    EXPECT_EQ(archived->credentialType, "11");
    EXPECT_EQ(archived->realname, "王小明");

    // Reopened: a change of the bound certificate, starting from its own type.
    window->setRootViewController(nullptr);
    openProfile("1", "1");
    screen = openCertificate("证件号");
    EXPECT_EQ(screen->title(), "修改证件号");
    EXPECT_TRUE(label("港澳通行证"));
    EXPECT_EQ(numberField()->text(), "H12345678");
    EXPECT_EQ(nameField()->text(), "王小明");
    chooseType("护照");
    fill("WangXiaoming", "E12345678");
    confirm();
    ASSERT_TRUE(waitFor([&] { return top<PersonalUserInfoViewController>() != nullptr; }));
    // The change goes to the path ending in New, and the type sent follows the new choice: 03 for
    // the passport in place of 11. The name in Latin letters passes the form's check.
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
    EXPECT_EQ(nameField()->text(), "李娜");
    // For the tour guide the type row does not react, so no sheet opens and the save below sends
    // 01 without a choice being made.
    tapTypeRow();
    EXPECT_FALSE(find<CommonSheetView>());
    fill("李娜", "110105198611030022");
    confirm();
    ASSERT_TRUE(waitFor([&] { return top<PersonalUserInfoViewController>() != nullptr; }));
    EXPECT_EQ(lastParameters("/user/updateCredentianlsNoNew")["credentialsType"], "01");
    EXPECT_EQ(rowValue("身份证号"), "110105198611030022");
    // The guide's own card number is a separate row and must not change with the identity card.
    EXPECT_EQ(rowValue("导游证号"), "D-1234-567890");
}

TEST_F(CertificateScreenTest, ARefusedSaveKeepsTheScreenAndItsFields)
{
    openProfile("1", "1");
    auto screen = openCertificate("证件号");
    // Sets the server's reply before the save is tapped. The input itself is valid, so the form
    // sends it and the refusal comes from the reply.
    answerWith(R"({"resultCode":"1","resultMsg":"证件号已被使用"})");
    fill("王小明", "110105199003071239");
    confirm();
    EXPECT_TRUE(waitForText("证件号已被使用"));
    // Compares the controller with the one opened at the start, so a closed and newly opened form
    // would not pass.
    EXPECT_EQ(top<UsercertificateViewController>(), screen);
    EXPECT_EQ(numberField()->text(), "110105199003071239");
    EXPECT_EQ(rowValue("证件号"), "未绑定");
}

} // namespace

/*
 * Opens the policy holder's form on the test screen, types into its rows, confirms, and checks
 * both what the order form is told and what the sandbox is sent. A personal holder goes to the
 * server first, and the delegate hears of it only after a successful answer. A company, or an
 * order that can no longer change, is handed to the delegate without a request. Each test signs in
 * before it opens the form, and reads the result from the shared recorder, the top screen and the
 * last request.
 */
#include "SubFormScreenTest.h"

#include "UIImageView.h"
#include "common/NXDates.h"
#include "orderform/GuaranteeAddInsureViewController.h"
#include "orderform/GuaranteeAddInsuredViewController.h"
#include "scan/CertificateType.h"
#include "ui/CommonSheetView.h"

#include "PeopleStore.h"
#include "SandboxState.h"

#include <cstdio>

namespace {

// Stands in for the order form. Holders pile up, one for each confirmation, so a test can count
// them, while the persons are replaced by those of the latest one.
class HolderRecorder : public GuaranteeAddInsureViewControllerDelegate {
public:
    void reloadInsuredInfoDic(const PolicyHolder& holder,
                              const std::vector<std::shared_ptr<InsuredModel>>& insured) override
    {
        holders.push_back(holder);
        persons = insured;
    }
    std::vector<PolicyHolder> holders;
    std::vector<std::shared_ptr<InsuredModel>> persons;
};

// Passes the form's checks as it stands, so a test can spoil one field and know which check
// answers. The birth date must agree with digits 7 to 14 of the number, here 19900307; change one
// and the other has to follow.
PolicyHolder validHolder()
{
    return {.insuredType = "1",
            .name = "张伟",
            .docType = "01",
            .docNo = "110101199003071233",
            .birth = "1990-03-07",
            .telephone = "13800138000",
            .email = "zhangwei@example.com"};
}

// "yyyy-MM-dd" of today moved by whole years and days.
std::string dayFromToday(int years, int days)
{
    const auto today = NXDates::getCurrentTime();
    auto date = NXDates::stringToDate(today, "yyyy-MM-dd");
    // The days are moved first, as seconds, and the years afterwards in the written date. From
    // 2027-01-31, (-18, 1) gives 2027-02-01 and then 2009-02-01: somebody who turns eighteen
    // tomorrow.
    auto moved = NXDates::dateToString(*date + days * 86400.0, "yyyy-MM-dd");
    int y = 0, m = 0, d = 0;
    std::sscanf(moved.c_str(), "%d-%d-%d", &y, &m, &d);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y + years, m, d);
    return text;
}

class HolderFormTest : public SubFormScreenTest {
protected:
    // With person false the form is a company's, whatever type the holder itself carries. With
    // canEdit false it belongs to an order that can no longer change.
    void open(std::optional<PolicyHolder> holder, bool canEdit = true, bool person = true)
    {
        form = GuaranteeAddInsureViewController::create(
            {.holder = std::move(holder), .canEdit = canEdit, .insuredType = person});
        form->setDelegate(recorder);
        push(form);
    }
    void save()
    {
        // A failed assertion leaves only this helper, and the calling test goes on. The server's
        // answer is not awaited here; a test that expects one waits for it itself.
        ASSERT_TRUE(tap("确定"));
        settle();
    }

    std::shared_ptr<HolderRecorder> recorder = std::make_shared<HolderRecorder>();
    std::shared_ptr<GuaranteeAddInsureViewController> form;
};

TEST_F(HolderFormTest, EachCheckShowsItsTextAndSendsNothing)
{
    signIn("1", "1");
    // The pointer to member lets one table spoil a different field in each case.
    struct Case {
        std::string PolicyHolder::*field;
        std::string value;
        const char* text;
    };
    // Each value misses its rule narrowly: the identity number has 17 digits instead of 18, the
    // 8th of March disagrees with the 7th in the number, and the last birth date is one day short
    // of eighteen years.
    const Case cases[] = {
        {&PolicyHolder::telephone, "12800138000", "请输入正确的手机号码"},
        {&PolicyHolder::email, "zhangwei@example", "请输入正确的邮箱"},
        {&PolicyHolder::birth, "", "请补全信息"},
        {&PolicyHolder::name, "Z", "请输入正确的姓名"},
        {&PolicyHolder::docNo, "11010119900307123", "请输入正确的身份证号"},
        {&PolicyHolder::birth, "1990-03-08", "请检查您的出生日期"},
        {&PolicyHolder::birth, dayFromToday(-18, 1), GuaranteeAddInsureViewController::kUnderAgeText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto holder = validHolder();
        holder.*c.field = c.value;
        // The under-age case needs a passport. With the identity card its birth date would
        // disagree with the number, and that check's text would show instead.
        if (c.field == &PolicyHolder::birth && !c.value.empty() && c.value != "1990-03-08") {
            holder.docType = "03";
            holder.docNo = "E12345678";
        }
        open(holder);
        save();
        EXPECT_TRUE(showsText(c.text));
        EXPECT_EQ(top(), form);
        // The form is closed and time moved on, so that the next case does not find this one's
        // form or text.
        navigation->popToRootViewControllerAnimated(false);
        advance(2.5);
    }
    // Passports and travel permits have their own checks.
    const std::pair<const char*, const char*> certificates[] = {{"03", "请输入正确的护照号"},
                                                                {"11", "请输入正确的港澳通行证号"}};
    // The same short number is refused under both codes, and the code alone decides which text
    // shows.
    for (const auto& [code, text] : certificates) {
        auto holder = validHolder();
        holder.docType = code;
        holder.docNo = "X1234";
        open(holder);
        EXPECT_EQ(rowText("证件类型"), std::string(code) == "03" ? "护照" : "港澳通行证");
        save();
        EXPECT_TRUE(showsText(text)) << text;
        navigation->popToRootViewControllerAnimated(false);
        advance(2.5);
    }
    // Asked once at the end, this covers all nine forms opened above.
    EXPECT_TRUE(lastCallTo("addPolicyUserTegether").is_null());
}

TEST_F(HolderFormTest, NothingReachesTheOrderFormWhileALaterCheckFails)
{
    signIn("1", "1");
    auto holder = validHolder();
    holder.name = "Z";
    open(holder);
    // Both new values are valid, so only the name stops the save. They must still stay out of the
    // form's holder, which is written only when the checks have passed.
    retype("联系电话", "13912345678");
    retype("邮      箱", "new@example.com");
    save();
    EXPECT_TRUE(showsText("请输入正确的姓名"));
    EXPECT_TRUE(recorder->holders.empty());
    EXPECT_EQ(form->holder(), holder);
}

TEST_F(HolderFormTest, AHolderWhoTurnsEighteenTodayIsSavedAndTheFormClosesOnTheAnswer)
{
    signIn("1", "1");
    auto holder = validHolder();
    holder.docType = "03";
    holder.docNo = "E87654321";
    // The youngest birth date accepted; one day later is the under-age case of the first test. The
    // passport keeps the date free of any identity number.
    holder.birth = dayFromToday(-18, 0);
    open(holder);
    save();
    // The form closes only on the server's answer, which a quick server may already have given.
    EXPECT_TRUE(top() == form || !recorder->holders.empty()) << "the form closed before the server answered";
    // The delegate is told first and the closing is animated, so the animations have to finish
    // before the top screen is compared.
    ASSERT_TRUE(waitFor([&] { return !recorder->holders.empty(); }));
    finishAnimations();
    EXPECT_EQ(top(), root);
    auto expected = holder;
    EXPECT_EQ(recorder->holders[0], expected);
    // The delegate also receives the holder as an insured person, recognised here by the document
    // number.
    ASSERT_EQ(recorder->persons.size(), 1u);
    EXPECT_EQ(recorder->persons[0]->docNo, "E87654321");
    const auto sent = lastCallTo("addPolicyUserTegether");
    EXPECT_EQ(sent["appliRelation"], "99");
    EXPECT_EQ(sent["phoneNo"], "13800138000");
    // Sent empty even though this holder's certificate is a passport.
    EXPECT_EQ(sent["passportcode"], "");
    EXPECT_EQ(sent["birthDate"], holder.birth);
}

TEST_F(HolderFormTest, TheStoredHolderConfirmedAgainIsUpdatedNotRefused)
{
    signIn("1", "1");
    // The first round confirms the holder as stored, the second corrects the name under the same
    // document number. Neither may be refused as a duplicate.
    for (const char* name : {"张伟", "张卫"}) {
        auto holder = validHolder();
        holder.name = name;
        // The recorder keeps the earlier round's holder, so the wait is for one more than before,
        // not for any.
        const size_t before = recorder->holders.size();
        open(holder);
        save();
        ASSERT_TRUE(waitFor([&] { return recorder->holders.size() == before + 1; })) << name;
        finishAnimations();
        EXPECT_EQ(top(), root) << name;
        EXPECT_EQ(recorder->holders.back().name, name);
    }
    // Reads the sandbox's own store, as the form's callback alone would not prove that the name
    // was saved. An unknown document gives an empty string, which fails the comparison.
    const std::string stored = sandbox->withState([](SandboxState& state) {
        const auto* person = state.store<PeopleStore>().personWithDocument("1", "110101199003071233");
        return person ? person->value("name", "") : std::string();
    });
    EXPECT_EQ(stored, "张卫") << "the correction reached the server";
}

TEST_F(HolderFormTest, ARefusedSaveKeepsTheFormWithWhatWasTypedAndSaysWhy)
{
    signIn("1", "1");
    open(validHolder());
    retype("投保人名称", "李雷");
    // Set before the save, so that the save meets this refusal.
    answerWith(R"({"resultCode":"1","resultMsg":"该证件号码的被保险人已存在"})");
    save();
    // A refused save neither tells the delegate nor closes the form, so the end of saving is the
    // only thing to wait for.
    ASSERT_TRUE(waitFor([&] { return !form->isSaving(); }));
    settle();
    EXPECT_TRUE(showsText("该证件号码的被保险人已存在"));
    EXPECT_EQ(top(), form);
    EXPECT_EQ(rowText("投保人名称"), "李雷");
    EXPECT_TRUE(recorder->holders.empty());
}

TEST_F(HolderFormTest, ACompanyChangesOnlyTelephoneAndEmailWithoutAServerCall)
{
    signIn("9", "3");
    open(PolicyHolder{.insuredType = "2",
                      .name = "旅途科技有限公司",
                      .docType = "13",
                      .docNo = "91310000MA1FL0000X",
                      .telephone = "13800138000",
                      .email = "corp@example.com"},
         true, false);
    EXPECT_EQ(rowText("投保人类型"), "企业");
    EXPECT_EQ(rowText("证件类型"), "统一社会信用代码");
    EXPECT_FALSE(formRow("出生日期"));
    EXPECT_FALSE(imageButton("guarantee_addInsurance_scan")) << "no scan for a company";
    // The tap fails because the row is locked: a company's name and number cannot be edited here.
    EXPECT_FALSE(tap(rowField("投保人名称")));
    EXPECT_FALSE(tap(rowField("证件号码")));
    retype("邮      箱", "office@example.com");
    save();
    // There is no reply to wait for, only the closing animation.
    finishAnimations();
    EXPECT_EQ(top(), root);
    ASSERT_EQ(recorder->holders.size(), 1u);
    EXPECT_EQ(recorder->holders[0].email, "office@example.com");
    EXPECT_EQ(recorder->holders[0].name, "旅途科技有限公司");
    EXPECT_TRUE(lastCallTo("addPolicyUserTegether").is_null());
}

TEST_F(HolderFormTest, AnOrderThatCannotChangeLetsOnlyTheEmailChange)
{
    signIn("1", "1");
    open(validHolder(), false);
    EXPECT_EQ(rowText("投保人类型"), "个人");
    EXPECT_FALSE(tap(rowField("投保人名称")));
    EXPECT_FALSE(tap(rowField("联系电话")));
    // Proves that the e-mail row still takes a tap, in contrast to the two locked rows above.
    ASSERT_TRUE(tap(rowField("邮      箱")));
    retype("邮      箱", "other@example.com");
    save();
    finishAnimations();
    EXPECT_EQ(top(), root);
    ASSERT_EQ(recorder->holders.size(), 1u);
    EXPECT_EQ(recorder->holders[0].email, "other@example.com");
    EXPECT_TRUE(lastCallTo("addPolicyUserTegether").is_null());
}

TEST_F(HolderFormTest, TheEighteenthDigitFillsTheBirthRowOnlyForAnIdentityCard)
{
    signIn("1", "1");
    open(PolicyHolder{});
    EXPECT_EQ(rowText("证件类型"), "二代身份证");
    // Seventeen digits already contain the whole date, yet the row stays empty until the
    // eighteenth is typed. Then digits 7 to 14, 19851120, become 1985-11-20.
    retype("证件号码", "31010119851120332");
    EXPECT_EQ(rowText("出生日期"), "");
    ASSERT_TRUE(tapAndType(rowField("证件号码"), "6"));
    EXPECT_EQ(rowText("出生日期"), "1985-11-20");

    // A number whose date part is no real day fills nothing.
    for (const char* malformed : {"123456789012345678", "110101199002301234", "11010119x0030712X4"}) {
        // Their date parts are 7890-12-34, the 30th of February 1990, and a year with a letter in
        // it.
        SCOPED_TRACE(malformed);
        // Cleared first, or the date filled in earlier would still stand there and hide the
        // result.
        rowField("出生日期")->setText("");
        retype("证件号码", malformed);
        EXPECT_EQ(rowText("出生日期"), "");
    }

    // Another certificate chosen on the sheet: the number no longer fills the birth row.
    ASSERT_TRUE(tapOver(label("证件类型")));
    ASSERT_NE(find<CommonSheetView>(), nullptr);
    ASSERT_TRUE(tapOver(label("护照")));
    EXPECT_EQ(rowText("证件类型"), "护照");
    // This numbering differs from the holder's docType, where a passport is "03" and "13" is a
    // company's credit code. The two must not be mixed.
    EXPECT_EQ(form->certificate()->typeCode(), 13);
    rowField("出生日期")->setText("");
    // Under an identity card this number would fill in 1990-03-07.
    retype("证件号码", "110101199003071233");
    EXPECT_EQ(rowText("出生日期"), "");
}

TEST_F(HolderFormTest, AnUnknownCertificateCodeShowsTheIdentityCard)
{
    signIn("1", "1");
    auto holder = validHolder();
    // A code the form does not know falls back to the identity card instead of leaving the row
    // blank.
    holder.docType = "99";
    open(holder);
    EXPECT_EQ(rowText("证件类型"), "二代身份证");
}

TEST_F(HolderFormTest, TheScanHintShowsOnceForBothPersonForms)
{
    signIn("1", "1");
    // The flag outlives a single form, so it is removed to make the hint due again.
    NSUserDefaults::standardUserDefaults().removeObjectForKey(PersonFormViewController::kScanHintKey);
    // A company holder's form has no scan button: no hint points at one, and it stays to come.
    open(validHolder(), true, false);
    EXPECT_FALSE(imageView("saomiaotishi"));
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults().stringForKey(PersonFormViewController::kScanHintKey));
    navigation->popViewControllerAnimated(false);

    open(validHolder());
    ASSERT_NE(imageView("saomiaotishi"), nullptr);
    // The flag is stored as soon as the hint shows, before anybody taps it away.
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey(PersonFormViewController::kScanHintKey), "1");
    ASSERT_TRUE(tap(imageView("saomiaotishi")));
    EXPECT_FALSE(imageView("saomiaotishi"));

    // The insured person's form reads the same flag, so the hint seen on the holder's form is not
    // repeated here.
    auto insuredForm = GuaranteeAddInsuredViewController::create({});
    push(insuredForm);
    EXPECT_FALSE(imageView("saomiaotishi"));
}

} // namespace

/*
 * Drives the form for one insured person from the outside: the tests type into rows, tap, let the
 * answer arrive, then read the texts on screen, the request sent and what the delegate was given.
 * The fixture holds the current form and one recorder, which outlives the forms that open()
 * pushes. A saving test opens the form, fills it and goes through saveAndWait(), because checks
 * made sooner would run ahead of the reply. The capture device keeps static state, so it is reset
 * before and after each test.
 */
#include "SubFormScreenTest.h"

#include "AVCaptureDevice.h"
#include "Dispatch.h"
#include "NSBundle.h"
#include "catalogue/GuaranteeWebViewController.h"
#include "orderform/GuaranteeAddInsuredViewController.h"
#include "scan/CameraViewController.h"

namespace {

class SavedRecorder : public GuaranteeAddInsuredViewControllerDelegate {
public:
    void reloadInsuredArrayWithModel(const InsuredModel& model, bool isEdit) override
    {
        saved.push_back({model, isEdit});
    }
    // Pairs the model with the edit flag, so a test can tell an addition (false) from an edit.
    std::vector<std::pair<InsuredModel, bool>> saved;
};

class InsuredFormTest : public SubFormScreenTest {
protected:
    void SetUp() override
    {
        SubFormScreenTest::SetUp();
        AVCaptureDevice::reset();
    }
    void TearDown() override
    {
        // Background work is drained before the base tears down and again after it, so that no
        // late block meets a half-dismantled screen or touches the device once it is reset.
        dispatch_background_wait_idle();
        SubFormScreenTest::TearDown();
        dispatch_background_wait_idle();
        AVCaptureDevice::reset();
    }
    void open(bool passport = false)
    {
        form = GuaranteeAddInsuredViewController::create({.isShowPassport = passport});
        form->setDelegate(recorder);
        push(form);
    }
    void fill(const std::string& name, const std::string& number)
    {
        retype("被保险人姓名", name);
        retype("证件号码", number);
    }
    void saveAndWait()
    {
        // A failed ASSERT here leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(tap("确定"));
        ASSERT_TRUE(waitFor([&] { return !form->isSaving(); }));
        settle();
    }

    std::shared_ptr<SavedRecorder> recorder = std::make_shared<SavedRecorder>();
    std::shared_ptr<GuaranteeAddInsuredViewController> form;
};

TEST_F(InsuredFormTest, AScannedIdentityCardFillsTheFormAndTheAdditionIsSaved)
{
    signIn("1", "1");
    open();
    EXPECT_EQ(form->title(), "新增被保险人");
    EXPECT_EQ(rowText("证件类型"), "二代身份证");
    EXPECT_EQ(rowText("受益人"), "法定");
    EXPECT_FALSE(formRow("护照号"));

    auto picture = NSBundle::mainBundle().pathForResource("idcard", "png");
    ASSERT_TRUE(picture);
    // The picture has to be in the scene before the scan button opens the camera that looks at it.
    AVCaptureDevice::setScenePictures({*picture});
    ASSERT_TRUE(tap(imageButton("guarantee_addInsurance_scan")));
    finishAnimations();
    auto camera = std::dynamic_pointer_cast<CameraViewController>(top());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->certificate()->typeCode(), CertificateType::kIDCard);
    dispatch_background_wait_idle();
    // Gives the scan at most 30 frames of 1/30 s, one second in all, and stops once the camera has
    // given way to the form.
    for (int i = 0; i < 30 && top() != form; ++i) {
        clock->advance(1.0 / 30);
        dispatch_background_wait_idle();
        settle();
    }
    finishAnimations();
    ASSERT_EQ(top(), form);
    EXPECT_EQ(rowText("被保险人姓名"), "王晓明");
    EXPECT_EQ(rowText("证件号码"), "110101199003071233");
    // The birth date matches digits 7 to 14 of the number: 110101 19900307 1233.
    EXPECT_EQ(rowText("出生日期"), "1990-03-07");

    // The sample card's holder is saved already under that number: the sandbox refuses it.
    saveAndWait();
    EXPECT_TRUE(showsText("该证件号码的被保险人已存在"));
    EXPECT_EQ(top(), form);
    // Gives the message time to go, so that a later text check cannot be met by an old one.
    advance(2.5);

    retype("证件号码", "110101201001011237");
    EXPECT_EQ(rowText("出生日期"), "2010-01-01");
    saveAndWait();
    finishAnimations();
    EXPECT_EQ(top(), root) << "a minor is accepted; the form closes on the answer";
    ASSERT_EQ(recorder->saved.size(), 1u);
    EXPECT_FALSE(recorder->saved[0].second);
    EXPECT_EQ(recorder->saved[0].first.name, "王晓明");
    const auto sent = lastCallTo("addPolicyUserTegether");
    EXPECT_EQ(sent["phoneNo"], "");
    EXPECT_EQ(sent["appliRelation"], "99");
    EXPECT_EQ(sent["docType"], "01");
    EXPECT_EQ(sent["birthDate"], "2010-01-01");
}

TEST_F(InsuredFormTest, APassportProductDemandsAnIdentityCardAndAPassportNumber)
{
    signIn("1", "1");
    open(true);
    ASSERT_NE(formRow("护照号"), nullptr);
    ASSERT_NE(imageButton("checkGuaPro"), nullptr);
    fill("刘洋", "E12345678");
    // A passport number carries no birth date, so it is typed by hand.
    rowField("出生日期")->setText("1988-02-02");
    ASSERT_TRUE(tapOver(label("证件类型")));
    ASSERT_TRUE(tapOver(label("护照")));
    saveAndWait();
    EXPECT_TRUE(showsText("证件类型请选择二代身份证"));
    advance(2.5);

    ASSERT_TRUE(tapOver(label("证件类型")));
    ASSERT_TRUE(tapOver(label("二代身份证")));
    // This number encodes 1988-02-02 and the type is now right, which leaves the empty passport
    // number as the next thing to be refused.
    retype("证件号码", "110101198802024324");
    saveAndWait();
    EXPECT_TRUE(showsText("请输入正确的护照号"));
    advance(2.5);

    retype("护照号", "E87654321");
    saveAndWait();
    finishAnimations();
    EXPECT_EQ(top(), root);
    EXPECT_EQ(lastCallTo("addPolicyUserTegether")["passportcode"], "E87654321");
}

TEST_F(InsuredFormTest, RefusalsOfAnAdditionAreShownTheWayTheyCome)
{
    signIn("1", "1");
    const std::pair<const char*, const char*> cases[] = {{"500", "被保人已存在"}, {"请稍后再试", "请稍后再试"}};
    for (const auto& [reply, shown] : cases) {
        // The reply is pasted into the JSON unescaped, so a case must not contain a quote or a
        // backslash. The text "500" is shown as a message of its own, other text as it came.
        answerWith(std::string(R"({"resultCode":"1","resultMsg":")") + reply + "\"}");
        open();
        fill("刘洋", "110101198802024324");
        saveAndWait();
        EXPECT_TRUE(showsText(shown)) << shown;
        EXPECT_EQ(top(), form);
        EXPECT_TRUE(recorder->saved.empty());
        navigation->popToRootViewControllerAnimated(false);
        advance(2.5);
    }
}

TEST_F(InsuredFormTest, AnIdentityNumberNeedsARealPastBirthDateAndItsCheckDigit)
{
    signIn("1", "1");
    open();
    // Each has the right check digit but the first, so only what is named is wrong.
    const std::pair<const char*, const char*> refused[] = {
        {"110105199003071231", "wrong check digit"}, {"110105203001011231", "born in 2030"},
        {"110105199013071232", "month 13"},          {"110105199003321234", "day 32"},
        {"110105199000071233", "month 00"},          {"110105199004311230", "31 April"},
        {"110105202302291236", "29 February 2023"},
    };
    for (const auto& [number, fault] : refused) {
        SCOPED_TRACE(fault);
        // One form serves all rounds, so the date left by the round before is cleared first.
        rowField("出生日期")->setText("");
        fill("刘洋", number);
        saveAndWait();
        EXPECT_TRUE(showsText("请输入正确的身份证号"));
        // Null means that no such request has gone out in this test: the form refuses the number
        // itself.
        EXPECT_TRUE(lastCallTo("addPolicyUserTegether").is_null());
        advance(2.5);
    }

    // A lowercase x is the check digit X.
    fill("刘洋", "11010519491231002x");
    EXPECT_EQ(rowText("出生日期"), "1949-12-31");
    saveAndWait();
    finishAnimations();
    EXPECT_EQ(top(), root);
    // The x is typed in lower case but sent as a capital.
    EXPECT_EQ(lastCallTo("addPolicyUserTegether")["docNo"], "11010519491231002X");
}

TEST_F(InsuredFormTest, TheServiceLinkOpensTheValueAddedNote)
{
    open(true);
    ASSERT_TRUE(tap(imageButton("checkGuaPro")));
    finishAnimations();
    auto note = std::dynamic_pointer_cast<GuaranteeWebViewController>(top());
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isService());
    EXPECT_EQ(note->title(), "增值服务");
}

} // namespace

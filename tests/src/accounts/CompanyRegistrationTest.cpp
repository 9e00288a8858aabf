/*
 * Walks the four company registration screens with simulated typing and taps against the sandbox,
 * with one picture in a temporary folder standing for the photo library. The reachStep2, passStep2
 * and passStep3 helpers must run in that order, because each starts on the screen the one before
 * it left on top; each returns the next screen, or null when it was not reached. The tests follow
 * one registration record from screen to screen and then look at the account and picture the
 * sandbox stored. They also cover the checks of each step, failed uploads, refused registrations
 * and going back.
 */
#include "RegistrationScreenTest.h"

#include "ImagePickerListController.h"
#include "UIAlertView.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImagePickerController.h"
#include "UIImageView.h"
#include "accounts/CompanyRegistModel.h"
#include "accounts/RegisterForthViewController.h"
#include "accounts/RegisterSecondViewController.h"
#include "accounts/RegisterThirdViewController.h"
#include "net/UploadFileCore.h"

#include <httplib.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A PNG of `width` x `height` pixels that compresses as a phone's photo does: soft gradients with
// the sensor's grain in every pixel.
std::string photoPNG(uint32_t width, uint32_t height)
{
    std::string raw;
    // Each row is one filter byte, zero for unfiltered, followed by three bytes a pixel: 4000 x
    // 3000 pixels take 12001 * 3000 = 36003000 bytes.
    raw.reserve(static_cast<size_t>(width * 3 + 1) * height);
    // The fixed seed gives the same picture on every run.
    uint32_t grain = 12345;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back('\0');
        for (uint32_t x = 0; x < width; ++x) {
            for (uint32_t channel = 0; channel < 3; ++channel) {
                // The multiplication wraps modulo 2^32, which is defined for unsigned values. The
                // grain is taken from the upper bits, as the low bits of such a generator repeat
                // quickly.
                grain = grain * 1103515245u + 12345u;
                // The base runs from 28 to 227 and the grain adds -12 to 12, so a value stays
                // within 16 to 239 and never wraps round in its byte. For x = 370, y = 290 and
                // channel 0 the base is 10 + 30 + 28 = 68.
                const int base = static_cast<int>((x * (channel + 1) / 37 + y * (3 - channel) / 29) % 200) + 28;
                raw.push_back(static_cast<char>(base + static_cast<int>((grain >> 16) % 25) - 12));
            }
        }
    }
    // compressBound gives the largest size the packed data can need; compress2 then overwrites
    // packedSize with the real size, to which the buffer is cut. Without the cut the IDAT chunk
    // would end in stray zeros.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 1);
    packed.resize(packedSize);
    // PNG stores its integers with the highest byte first, whatever the machine's own order: 4000
    // becomes 00 00 0F A0.
    const auto bigEndian = [](uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    // The length counts the body alone, while the checksum covers the type and the body. An empty
    // body, as for IEND, still gets a length of 0 and a checksum.
    const auto chunk = [&](const std::string& type, const std::string& body) {
        const std::string typed = type + body;
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
        return bigEndian(static_cast<uint32_t>(body.size())) + typed + bigEndian(static_cast<uint32_t>(crc));
    };
    // The explicit length 5 keeps the zero bytes, at the first of which a plain literal would end.
    // With the two sizes the header comes to the 13 bytes that IHDR must have.
    const std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

// The company registration walked step by step against the sandbox, with a picture folder for the
// photo picker.
class CompanyRegistrationTest : public RegistrationScreenTest {
protected:
    void SetUp() override
    {
        RegistrationScreenTest::SetUp();
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folders.
        pictures = std::filesystem::temp_directory_path() / ("travonix-licence-" + std::to_string(::getpid()));
        std::filesystem::create_directories(pictures);
        const std::string png =
            UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::rgb(200, 40, 40), CGSizeMake(160, 100)));
        std::ofstream(pictures / "licence.png", std::ios::binary) << png;
        UIImagePickerController::setPictureFolder(pictures.string());
    }
    void TearDown() override
    {
        // The picture folder and the camera setting are static and would outlive the test, so both
        // are put back here, even for tests that never touched the camera.
        UIImagePickerController::setPictureFolder("");
        UIImagePickerController::setSourceTypeAvailable(UIImagePickerControllerSourceType::Camera, std::nullopt);
        std::filesystem::remove_all(pictures);
        RegistrationScreenTest::TearDown();
    }

    template <class T> std::shared_ptr<T> top() const
    {
        // Null when the top screen is of another type, which is how the helpers report that a step
        // was not passed.
        return std::dynamic_pointer_cast<T>(navigation->topViewController());
    }
    // Undoes pointAtClosedPort() by naming the running sandbox as the server again.
    void useSandbox() { NXServerConfig::setOverride(sandbox->host(), std::to_string(sandbox->port())); }

    // Step 1 passed with a checked e-mail code; the travel agency's type when one is given.
    std::shared_ptr<RegisterSecondViewController> reachStep2(const std::string& email,
                                                             const std::string& travelType = "分社")
    {
        open(1);
        tapAndType(field("请输入邮箱账号"), email);
        askForCode();
        tapAndType(field("请输入验证码"), sentCode(email));
        tap(field("企业类型"));
        // An empty travelType registers a company that is no travel agency, for which the second
        // type field does not exist. Otherwise choose("") accepts the wheel's first row, the
        // travel agency, and that brings up the field tapped next.
        if (travelType.empty()) {
            choose("非旅行社法人或组织");
        } else {
            choose("");
            tap(field("旅行社类型"));
            choose(travelType);
        }
        tap(button("下一步"));
        // The result of the wait is not looked at: if the code was refused, the return below
        // yields null and the caller's assertion stops the test.
        waitFor([&] { return top<RegisterSecondViewController>() != nullptr; });
        advance(1);
        return top<RegisterSecondViewController>();
    }
    // Picks the folder's picture from the photo sheet's library row and waits for the upload's toast.
    void uploadLicence(RegisterSecondViewController& step2, const std::string& toast)
    {
        tap(step2.creditImageView());
        tap(label("本地相册"));
        advance(1);
        auto picker = std::dynamic_pointer_cast<UIImagePickerController>(step2.presentedViewController());
        ASSERT_TRUE(picker);
        EXPECT_TRUE(picker->allowsEditing());
        ASSERT_EQ(picker->availablePictures().size(), 1u);
        // The person taps the folder's one picture in the list.
        auto list = std::dynamic_pointer_cast<ImagePickerListController>(picker->topViewController());
        ASSERT_TRUE(list);
        // The row's place is known only after layout, and it is in the table's coordinates, while
        // the tap goes to the window; hence the conversion before its middle is taken.
        window->layoutIfNeeded();
        auto table = list->tableView();
        const CGRect row = table->convertRectToView(table->rectForRowAtIndexPath({0, 0}), window.get());
        tapAt({CGRectGetMidX(row), CGRectGetMidY(row)});
        advance(1);
        EXPECT_EQ(step2.presentedViewController(), nullptr);
        EXPECT_TRUE(waitForText(toast));
        advance(2.5);
    }
    std::shared_ptr<RegisterThirdViewController> passStep2(RegisterSecondViewController& step2)
    {
        tapAndType(field("请输入企业名称"), "新创旅行社");
        tap(field("所在地区"));
        // Done without moving the wheels takes their first rows, which the tests later read back
        // as 北京市 and 东城区.
        tap("完成");
        tapAndType(field("请输入详细地址"), "深南大道1号");
        tapAndType(field("统一社会信用代码"), "91440300MA5FXXXX1X");
        // This uploads the licence even when the test has already done so, and the later upload's
        // address is the one that goes on to step 3.
        uploadLicence(step2, "上传成功");
        tap(button("下一步"));
        advance(1);
        return top<RegisterThirdViewController>();
    }
    void fillStep3(const std::string& name, const std::string& mobile, const std::string& area,
                   const std::string& landline)
    {
        tap(field("性别"));
        tap(label("女"));
        tap(field("出生日期"));
        advance(0.5);
        tap("完成");
        // retype lets this run again over the values of an earlier try, as the table of wrong
        // inputs does.
        retype("请输入法人姓名", name);
        retype("请输入手机号码", mobile);
        retype("区号", area);
        retype("请输入座机号码", landline);
    }
    std::shared_ptr<RegisterForthViewController> passStep3()
    {
        fillStep3("张法人", "13900000001", "0755", "12345678");
        tap(button("下一步"));
        advance(1);
        return top<RegisterForthViewController>();
    }
    void fillPasswords(const std::string& password, const std::string& again)
    {
        retype("请输入密码", password);
        retype("请再次输入密码", again);
    }
    nlohmann::json storedAccount(const std::string& email)
    {
        return sandbox->withState([&](SandboxState& state) {
            for (const auto& user : state.store<AccountStore>().users())
                if (user.value("email", "") == email)
                    return user;
            // An address without an account gives a null JSON value, on which value() throws, so a
            // missing account fails the test.
            return nlohmann::json();
        });
    }

    std::filesystem::path pictures;
};

TEST_F(CompanyRegistrationTest, StepOneAsksForTheCompanyTypeAndTheTravelAgencysType)
{
    open(1);
    EXPECT_EQ(registration->title(), "企业注册(1)");
    EXPECT_EQ(field("请输入邮箱账号")->keyboardType(), UIKeyboardType::EmailAddress);
    ASSERT_TRUE(field("企业类型"));
    EXPECT_EQ(field("旅行社类型"), nullptr);
    EXPECT_FALSE(imageButton("Login_Selected")) << "no agreement box on the first step";
    EXPECT_FALSE(button("注册"));
    ASSERT_TRUE(button("下一步"));

    tapAndType(field("请输入邮箱账号"), "company@travonix.test");
    askForCode("该邮箱已注册");
    retype("请输入邮箱账号", "13800138001");
    // A phone number in the e-mail field is turned down with a toast, and the test waits for no
    // reply here.
    tap(codeButton());
    EXPECT_TRUE(showsText("请输入正确的邮箱账号"));
    advance(2.5);
    retype("请输入邮箱账号", "newco@travonix.test");
    tapAndType(field("请输入验证码"), "123456");

    // "完成" without moving the wheel takes the first row, the travel agency.
    tap(field("企业类型"));
    EXPECT_FALSE(field("企业类型")->isFirstResponder());
    choose("");
    EXPECT_EQ(field("企业类型")->text(), "旅行社");
    ASSERT_TRUE(field("旅行社类型"));
    EXPECT_FALSE(button("下一步")->isEnabled());
    // With the travel agency's row on screen the button's place is noted: choosing the agency
    // again must neither add a second row nor move the button, and another company type must move
    // it up.
    const double buttonTop = button("下一步")->frame().origin.y;
    tap(field("企业类型"));
    choose("旅行社");
    EXPECT_EQ(findAll<UITextField>([](UITextField& f) { return f.placeholder() == "旅行社类型"; }).size(), 1u);
    EXPECT_EQ(button("下一步")->frame().origin.y, buttonTop);
    tap(field("旅行社类型"));
    choose("分社（独立许可证）");
    EXPECT_EQ(field("旅行社类型")->text(), "分社（独立许可证）");
    EXPECT_TRUE(button("下一步")->isEnabled());

    tap(field("企业类型"));
    choose("非旅行社法人或组织");
    EXPECT_EQ(field("旅行社类型"), nullptr);
    EXPECT_EQ(registration->travelLineview(), nullptr);
    EXPECT_LT(button("下一步")->frame().origin.y, buttonTop);
    EXPECT_TRUE(button("下一步")->isEnabled());

    // A wrong code keeps the screen as it was.
    tap(button("下一步"));
    // No code was requested after this address was typed, so "123456" is answered with the demand
    // to get one first.
    ASSERT_TRUE(waitForText("请先获取验证码"));
    EXPECT_EQ(navigation->topViewController(), registration);
    EXPECT_EQ(field("企业类型")->text(), "非旅行社法人或组织");
}

TEST_F(CompanyRegistrationTest, AllFourStepsRegisterAPendingCompanyAndReturnToTheLoginScreen)
{
    auto step2 = reachStep2("newco@travonix.test");
    ASSERT_TRUE(step2);
    const CompanyRegistModel& first = step2->input().model;
    EXPECT_EQ(first.email, "newco@travonix.test");
    EXPECT_EQ(first.enterprisetype, "旅行社");
    EXPECT_EQ(first.travelagenttype, "分社");

    auto step3 = passStep2(*step2);
    ASSERT_TRUE(step3);
    const CompanyRegistModel& second = step3->input().model;
    EXPECT_EQ(second.email, "newco@travonix.test");
    EXPECT_EQ(second.province, "北京市");
    EXPECT_EQ(second.region, "东城区");
    EXPECT_EQ(second.creditcode, "91440300MA5FXXXX1X");
    // A search backwards from position 0 can match only there, so a result of 0 means that the
    // text begins with "upload/".
    EXPECT_EQ(second.creditcodepicture.rfind("upload/", 0), 0u);

    auto step4 = passStep3();
    ASSERT_TRUE(step4);
    const CompanyRegistModel& model = step4->input().model;
    EXPECT_EQ(model.email, "newco@travonix.test");
    EXPECT_EQ(model.creditcode, "91440300MA5FXXXX1X");
    // The choice 女 is stored as "2". The landline goes into phone, its area code joined by a
    // hyphen, and the mobile number into telephone.
    EXPECT_EQ(model.corporategender, "2");
    EXPECT_EQ(model.phone, "0755-12345678");
    EXPECT_EQ(model.telephone, "13900000001");
    EXPECT_EQ(model.birthday.size(), 10u);

    EXPECT_FALSE(button("注册")->isEnabled());
    fillPasswords("company1", "company1");
    EXPECT_TRUE(button("注册")->isEnabled());
    // However the stack stands, the registration returns to the screen that opened it.
    auto stack = navigation->viewControllers();
    // The extra screen in the middle of the stack would mislead a return that counts screens; only
    // one that looks for the login screen itself arrives there.
    stack.insert(stack.begin() + 3, UIViewController::create());
    navigation->setViewControllers(stack);
    settle();

    tap("注册");
    ASSERT_TRUE(waitForText("提交成功"));
    EXPECT_TRUE(showsText("尊敬的用户，您的企业资料已经提交，工作人员将在24小时内完成审核，请耐心等待"));
    EXPECT_FALSE(AccountManager::loginStatus());
    tap("确定");
    advance(0.5);
    advance(1);
    EXPECT_EQ(navigation->topViewController(), login);
    EXPECT_FALSE(AccountManager::loginStatus());

    const auto account = storedAccount("newco@travonix.test");
    EXPECT_EQ(account.value("status", ""), "2") << "a new company waits for approval";
    EXPECT_EQ(account.value("creditcodepicture", ""), model.creditcodepicture);
    httplib::Client http(sandbox->host(), sandbox->port());
    // The stored address is relative to the server's /travonix/ path. The picked file was a PNG,
    // yet the picture comes back as a JPEG.
    auto picture = http.Get("/travonix/" + model.creditcodepicture);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/jpeg");

    // 0 means still waiting, 1 success and 2 failure, so a refused login ends the wait at once and
    // shows as a wrong value. A company that waits for approval can sign in.
    int done = 0;
    LoginCore::loginAppWithEmail("newco@travonix.test", "company1",
                                 [&](const Expected<Done>& reply) { done = reply ? 1 : 2; });
    ASSERT_TRUE(waitFor([&] { return done != 0; }));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(AccountManager::signedInUser()->role, "3");
}

TEST_F(CompanyRegistrationTest, StepTwoChecksTheCodeThePhotoAndTheRegion)
{
    auto step2 = reachStep2("newco2@travonix.test", "");
    ASSERT_TRUE(step2);
    EXPECT_EQ(step2->title(), "企业注册(2)");
    EXPECT_EQ(step2->input().model.travelagenttype, "");
    EXPECT_FALSE(field("上传社会信用代码证照片")->isEnabled());

    // Only ASCII letters and digits, at most 18 of them; a pasted text holding anything else is
    // refused whole.
    auto code = field("统一社会信用代码");
    // Typing arrives key by key, so only the hyphen and the space are dropped and the digits
    // around them stay.
    tapAndType(code, "9144-03 00");
    EXPECT_EQ(code->text(), "91440300");
    for (const char* refused : {"9144-0300", "9144 0300"}) {
        paste(code, refused);
        EXPECT_EQ(code->text(), "91440300") << refused;
    }
    // An acceptable paste is added at the end: eight characters and two make ten. Of the twenty
    // digits typed next, the first eighteen remain.
    paste(code, "12");
    EXPECT_EQ(code->text(), "9144030012");
    retype("统一社会信用代码", "12345678901234567890");
    EXPECT_EQ(field("统一社会信用代码")->text(), "123456789012345678");

    // The company's name takes any text.
    tap(field("请输入企业名称"));
    paste(field("请输入企业名称"), "新 创-");
    EXPECT_EQ(field("请输入企业名称")->text(), "新 创-");
    retype("请输入企业名称", "新创");
    tapAndType(field("请输入详细地址"), "深南大道1号");
    EXPECT_FALSE(button("下一步")->isEnabled()) << "the region is missing";
    tap(field("所在地区"));
    tap(label("天津市"));
    advance(0.5);
    tap("完成");
    // The text joins province, city and county without a separator; here the province and the city
    // have the same name, so it appears twice.
    EXPECT_EQ(field("所在地区")->text(), "天津市天津市和平区");
    EXPECT_TRUE(button("下一步")->isEnabled());

    struct Case {
        const char* name;
        const char* code;
        const char* toast;
    };
    // Each case passes the check that stopped the one before, so the table also fixes the order:
    // name, code, photo. The second code has the full 18 characters, so its length is not why it
    // is refused.
    for (const Case& c : {Case{"新创 旅行", "91440300MA5FXXXX1X", "请输入正确的企业名称"},
                          Case{"新创旅行", "012345678901234567", "请输入正确的社会信用代码证号码"},
                          Case{"新创旅行", "91440300MA5FXXXX1X", "请上传社会信用代码证照片"}}) {
        SCOPED_TRACE(c.toast);
        retype("请输入企业名称", c.name);
        retype("统一社会信用代码", c.code);
        tap(button("下一步"));
        EXPECT_TRUE(showsText(c.toast));
        advance(2.5);
    }

    // Without a camera the sheet offers the library and "取消", and "取消" does nothing.
    UIImagePickerController::setSourceTypeAvailable(UIImagePickerControllerSourceType::Camera, false);
    tap(step2->creditImageView());
    EXPECT_FALSE(step2->cameraStatus());
    EXPECT_EQ(label("相机拍照"), nullptr);
    tap(label("取消"));
    advance(1);
    EXPECT_EQ(step2->presentedViewController(), nullptr);
    // Setting the camera to present, not leaving it to the machine, lets the second half run alike
    // everywhere.
    UIImagePickerController::setSourceTypeAvailable(UIImagePickerControllerSourceType::Camera, true);
    tap(step2->creditImageView());
    EXPECT_TRUE(step2->cameraStatus());
    EXPECT_TRUE(label("相机拍照"));
    tap(label("取消"));

    uploadLicence(*step2, "上传成功");
    const std::string stored = step2->cardImageUrl();
    EXPECT_EQ(stored.rfind("upload/", 0), 0u);
    EXPECT_TRUE(waitFor([&] { return step2->creditImageView()->image() != nullptr; }));

    // A failed upload forgets the earlier photo and tells why.
    pointAtClosedPort();
    uploadLicence(*step2, "未能连接到服务器。");
    EXPECT_EQ(step2->cardImageUrl(), "");
    // The server is back before the button is tapped, so the toast can come only from the
    // forgotten photo and not from the lost connection.
    useSandbox();
    tap(button("下一步"));
    EXPECT_TRUE(showsText("请上传社会信用代码证照片"));
    advance(2.5);
    EXPECT_EQ(navigation->topViewController(), step2);
}

TEST_F(CompanyRegistrationTest, RegionWithoutCountyMakesTheProvinceTheCity)
{
    auto step2 = reachStep2("newco3@travonix.test", "");
    ASSERT_TRUE(step2);
    // The picker's callback is called directly. With a blank county the second value moves down to
    // the region and the province serves as the city as well: 九龙 becomes the region.
    step2->cityPickerView(nullptr, "香港特别行政区", "九龙", " ");
    EXPECT_EQ(step2->input().model.province, "香港特别行政区");
    EXPECT_EQ(step2->input().model.city, "香港特别行政区");
    EXPECT_EQ(step2->input().model.region, "九龙");
    // A full choice afterwards must replace all that the special case had set.
    step2->cityPickerView(nullptr, "广东省", "深圳市", "南山区");
    EXPECT_EQ(step2->input().model.city, "深圳市");
    EXPECT_EQ(step2->input().model.region, "南山区");
}

TEST_F(CompanyRegistrationTest, StepsThreeAndFourCheckInOrderAndGoingBackKeepsTheSharedModel)
{
    auto step2 = reachStep2("newco4@travonix.test");
    ASSERT_TRUE(step2);
    auto step3 = passStep2(*step2);
    ASSERT_TRUE(step3);
    EXPECT_EQ(step3->title(), "企业注册(3)");

    struct Case {
        const char* name;
        const char* mobile;
        const char* area;
        const char* landline;
        const char* toast;
    };
    // The faults are a Latin name part, a mobile number of ten digits and an area code of two.
    // Each case corrects the fault before it, which shows the order of the checks.
    for (const Case& c : {Case{"张Li", "13900000001", "0755", "12345678", "请输入正确的姓名"},
                          Case{"张法人", "1390000000", "0755", "12345678", "请输入正确的手机号码"},
                          Case{"张法人", "13900000001", "07", "12345678", "请输入正确的区号或座机号码"}}) {
        SCOPED_TRACE(c.toast);
        fillStep3(c.name, c.mobile, c.area, c.landline);
        // The button needs only filled fields; whether their contents are valid is checked when it
        // is tapped.
        ASSERT_TRUE(button("下一步")->isEnabled());
        tap(button("下一步"));
        EXPECT_TRUE(showsText(c.toast));
        advance(2.5);
        EXPECT_EQ(field("请输入法人姓名")->text(), c.name);
    }
    auto step4 = passStep3();
    ASSERT_TRUE(step4);
    EXPECT_EQ(step4->title(), "企业注册(4)");
    // "abc12" is too short and also differs from its repetition, yet the format message appears,
    // so the format is checked before the match. "abc 123" has a fitting length and fails for its
    // space.
    for (const auto& [password, again, toast] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"abc12", "abc13", "密码由6-16位数组、字母和特殊符号组成"},
             {"abc 123", "abc 123", "密码由6-16位数组、字母和特殊符号组成"},
             {"abc123", "abc1234", "您输入的密码不一致"}}) {
        SCOPED_TRACE(toast);
        fillPasswords(password, again);
        tap("注册");
        EXPECT_TRUE(showsText(toast));
        advance(2.5);
    }
    fillPasswords("company1", "company1");
    // The agreement box starts out ticked, and without the tick even two good passwords do not
    // enable the button.
    tap(imageButton("Login_Selected"));
    EXPECT_FALSE(button("注册")->isEnabled());
    tap(imageButton("Login_Unselected"));
    EXPECT_TRUE(button("注册")->isEnabled());

    // A refused registration keeps the screen and the record.
    sandbox->withState([](SandboxState& state) {
        // The address is taken behind the screens' back after its code was checked in step 1, so
        // the refusal can come only at the final request.
        state.store<AccountStore>().add({{"id", "999"}, {"role", "3"}, {"email", "newco4@travonix.test"}});
        return true;
    });
    tap("注册");
    ASSERT_TRUE(waitForText("该邮箱已注册"));
    EXPECT_EQ(navigation->topViewController(), step4);
    EXPECT_EQ(step4->input().model.password, "company1");
    EXPECT_EQ(field("请输入密码")->text(), "company1");
    advance(2.5);

    // Back to step 3, another gender, on again: the same record with the new value.
    navigation->popViewControllerAnimated(true);
    advance(1);
    EXPECT_EQ(navigation->topViewController(), step3);
    tap(field("性别"));
    tap(label("男"));
    tap(button("下一步"));
    advance(1);
    auto again = top<RegisterForthViewController>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->input().model.creditcode, step4->input().model.creditcode);
    EXPECT_EQ(again->input().model.corporategender, "1");

    // Back to step 2 from step 4 and 3, another region, on again.
    navigation->popViewControllerAnimated(true);
    advance(1);
    navigation->popViewControllerAnimated(true);
    advance(1);
    EXPECT_EQ(navigation->topViewController(), step2);
    EXPECT_EQ(field("请输入企业名称")->text(), "新创旅行社");
    tap(field("所在地区"));
    tap(label("天津市"));
    advance(0.5);
    tap("完成");
    // No new photo is picked: the step 2 screen still holds the uploaded address and its other
    // fields, so it passes with just the region changed.
    tap(button("下一步"));
    advance(1);
    auto step3again = top<RegisterThirdViewController>();
    ASSERT_TRUE(step3again);
    EXPECT_EQ(step3again->input().model.creditcode, step4->input().model.creditcode);
    EXPECT_EQ(step3again->input().model.province, "天津市");
    EXPECT_EQ(step3again->input().model.corporategender, "1") << "step 3's values stay until it is passed again";
}

// A photo as a phone takes it, 4000 x 3000, picked for the licence: it is uploaded, tried again from
// the same address, and registers the company.
TEST_F(CompanyRegistrationTest, APhonesPhotoOfTheLicenceRegistersTheCompany)
{
    // The large photo replaces the small one under the same name, because uploadLicence expects
    // exactly one picture in the folder.
    std::ofstream(pictures / "licence.png", std::ios::binary | std::ios::trunc) << photoPNG(4000, 3000);
    auto step2 = reachStep2("photo@travonix.test");
    ASSERT_TRUE(step2);
    uploadLicence(*step2, "上传成功");
    const std::string first = step2->cardImageUrl();
    auto step3 = passStep2(*step2);
    ASSERT_TRUE(step3) << "a second try from the same address";
    const std::string second = step3->input().model.creditcodepicture;
    EXPECT_EQ(first.rfind("upload/", 0), 0u) << first;
    EXPECT_EQ(second.rfind("upload/", 0), 0u) << second;
    // Each upload gets an address of its own, even for the same file, and the account checked
    // below must hold the second.
    EXPECT_NE(first, second);

    auto step4 = passStep3();
    ASSERT_TRUE(step4);
    fillPasswords("company1", "company1");
    tap("注册");
    ASSERT_TRUE(waitForText("提交成功"));
    EXPECT_EQ(storedAccount("photo@travonix.test").value("creditcodepicture", ""), second);
    httplib::Client http(sandbox->host(), sandbox->port());
    const auto picture = http.Get("/travonix/" + second);
    ASSERT_TRUE(picture);
    // Decoding the bytes the server returns checks the stored picture itself. From 4000 x 3000
    // pixels it must have become a square with sides of kMostLicencePixels.
    const auto shown = UIImage::imageWithData(picture->body);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size().width, RegisterSecondViewController::kMostLicencePixels) << "the photo's square, bounded";
    EXPECT_EQ(shown->size().height, RegisterSecondViewController::kMostLicencePixels);
}

} // namespace

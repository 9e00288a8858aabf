/*
 * Checks the registration calls below the screens: what each one sends to the sandbox and how the
 * reply comes back as success or as an error text. The calls answer later through a callback, so a
 * test passes them to run(), which waits for the reply and returns the outcome as a plain value. A
 * registration first needs a code requested for its phone or e-mail address, and a company also a
 * stored licence picture and a checked address.
 */
#include "AccountServiceTest.h"

#include "accounts/CompanyRegistModel.h"
#include "accounts/LoginCore.h"
#include "accounts/RegisterCore.h"
#include "common/AccountManager.h"

#include <optional>
#include <string>

namespace {

// The outcome of one call. The callback made by answer() writes through `this`, so the object must
// stay in place until the reply has come; `message` is filled only on failure.
struct Answer {
    bool done = false;
    bool succeeded = false;
    std::string message;

    RegisterCore::Answer answer()
    {
        return [this](const Expected<Done>& reply) {
            done = true;
            succeeded = reply.has_value();
            if (!succeeded)
                message = reply.error().localizedDescription;
        };
    }
};

class RegisterCoreTest : public AccountServiceTest {
protected:
    // Hands `call` an empty Answer to start a request with, then turns the loop until the reply
    // has filled it. After a timeout the expectation fails and the result reads as not succeeded
    // with an empty message.
    Answer run(const std::function<void(Answer&)>& call)
    {
        Answer answer;
        call(answer);
        EXPECT_TRUE(waitFor([&] { return answer.done; }));
        return answer;
    }
    // Requests a code for a number that has no account yet and returns it. It always asks as a
    // traveller, and the guide test shows that such a code also serves a guide's registration.
    std::string codeFor(const std::string& phone)
    {
        auto sent = run([&](Answer& a) {
            RegisterCore::getCheckCodeWithTelephone(phone, CodePurpose::Unregistered, UserRole::PersonalTraveller, "",
                                                    a.answer());
        });
        EXPECT_TRUE(sent.succeeded) << sent.message;
        return sentCode(phone);
    }
};

TEST_F(RegisterCoreTest, TravellerRegistersWithTheSentCodeAndCanThenSignIn)
{
    const std::string code = codeFor("13700000001");
    auto wrong = run([&](Answer& a) {
        // The wrong code is 000000 unless that happens to be the one sent, in which case it is
        // 111111.
        RegisterCore::touristRegisterWithTelephone("13700000001", "000000" == code ? "111111" : "000000", "pass1234",
                                                   "新旅客", UserRole::PersonalTraveller, a.answer());
    });
    EXPECT_EQ(wrong.message, "验证码错误");
    // The failed attempt has not used up the code, so the same one works now.
    auto done = run([&](Answer& a) {
        RegisterCore::touristRegisterWithTelephone("13700000001", code, "pass1234", "新旅客",
                                                   UserRole::PersonalTraveller, a.answer());
    });
    ASSERT_TRUE(done.succeeded) << done.message;
    auto sent = lastParameters("/user/register.action");
    EXPECT_EQ(sent.size(), 5u);
    // The password leaves the app in a changed form, yet the sign-in below still accepts the plain
    // one.
    EXPECT_NE(sent["password"], "pass1234");
    EXPECT_FALSE(AccountManager::loginStatus()); // registering signs nobody in

    EXPECT_EQ(sent["type"], "1");

    // Set only by a successful reply, so a refused sign-in shows up as a timeout.
    bool signedIn = false;
    LoginCore::loginAppWithAccount("13700000001", "pass1234", UserRole::PersonalTraveller,
                                   [&](const Expected<Done>& reply) { signedIn = reply.has_value(); });
    EXPECT_TRUE(waitFor([&] { return signedIn; }));
}

// The kind of user a code is asked for reaches the server as its text, and none as an empty one.
TEST_F(RegisterCoreTest, ACodeRequestNamesTheRoleByTheServersText)
{
    const struct {
        std::optional<UserRole> role;
        const char* phone;
        const char* text;
    } cases[] = {
        {UserRole::PersonalTraveller, "13700000011", "1"},
        {UserRole::TourGuide, "13700000012", "2"},
        {UserRole::Company, "13700000013", "3"},
        {std::nullopt, "13700000014", ""},
    };
    for (const auto& c : cases) {
        auto sent = run([&](Answer& a) {
            RegisterCore::getCheckCodeWithTelephone(c.phone, CodePurpose::Unregistered, c.role, "", a.answer());
        });
        EXPECT_TRUE(sent.succeeded) << sent.message;
        EXPECT_EQ(lastParameters("/user/getCheckCode")["role"], c.text) << c.phone;
    }
}

TEST_F(RegisterCoreTest, GuideRegistrationSendsTheCardNumberAndDuplicatesAreRefused)
{
    // This number already has an account, and the refusal comes at the code request, before any
    // registration is tried.
    auto duplicate = run([&](Answer& a) {
        RegisterCore::getCheckCodeWithTelephone("13800138001", CodePurpose::Unregistered, UserRole::PersonalTraveller,
                                                "", a.answer());
    });
    EXPECT_EQ(duplicate.message, "该手机号已注册");

    const std::string code = codeFor("13700000002");
    auto done = run([&](Answer& a) {
        RegisterCore::guideRegisterWithTelephone("13700000002", code, "pass1234", "王导", UserRole::TourGuide,
                                                 "D-1111-222222", a.answer());
    });
    ASSERT_TRUE(done.succeeded) << done.message;
    auto sent = lastParameters("/user/register.action");
    // One more than the traveller's five parameters: the card number.
    EXPECT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent["guidenum"], "D-1111-222222");
    EXPECT_EQ(sent["type"], "2");
}

// Only `msg` decides: the third body passes although its resultCode is 1 and its text speaks of a
// wrong code, while the fourth fails with resultCode 0 because it has no `msg`. A body that is not
// JSON fails too.
TEST_F(RegisterCoreTest, EmailCodeCheckGoesByTheSuccessTextAlone)
{
    struct Case {
        const char* body;
        bool accepted;
    } cases[] = {
        {R"({"resultCode":"0","resultMsg":"验证成功","msg":"success"})", true},
        {R"({"resultCode":"0","resultMsg":"验证码错误","msg":"fail"})", false},
        {R"({"resultCode":"1","resultMsg":"验证码错误","msg":"success"})", true},
        {R"({"resultCode":"0","resultMsg":"验证成功"})", false},
        {R"(not json)", false},
    };
    for (const auto& c : cases) {
        answerWith(c.body);
        auto answer = run([](Answer& a) { RegisterCore::checkCodeWithEmail("a@b.cn", "123456", a.answer()); });
        EXPECT_EQ(answer.succeeded, c.accepted) << c.body;
    }
}

TEST_F(RegisterCoreTest, CompanyRegistrationSendsTheModelWithoutNicknameOrPlainPassword)
{
    CompanyRegistModel model;
    model.enterprisename = "新创旅行社";
    // Set on purpose, to show further down that it is sent as an empty text.
    model.enterprisenickname = "新创";
    model.email = "newco@travonix.test";
    model.password = "company1";
    model.creditcode = "91440300MA5FXXXX1X";
    // The server keeps only a registration whose licence picture it stores and whose address was checked.
    auto refused = [&] {
        // The model is captured by reference, so each call registers with what it holds at that
        // moment, including the picture added after the first refusal.
        return run([&](Answer& a) { RegisterCore::companyRegisterWithModel(model, a.answer()); }).message;
    };
    EXPECT_EQ(refused(), "请上传社会信用代码证照片");
    // The picture is put straight into the sandbox's uploads, and what store() returns is the
    // value the registration has to carry.
    model.creditcodepicture = sandbox->withState([](SandboxState& state) {
        return state.uploads().store("licence.png", "picture bytes", "image/png", "127.0.0.1", state.clock().now());
    });
    EXPECT_EQ(refused(), "请先验证邮箱");

    // A code has to be requested and checked for this very address before the server accepts the
    // company.
    auto sent = run([](Answer& a) {
        RegisterCore::getCheckCodeWithEmail("newco@travonix.test", CodePurpose::Unregistered, a.answer());
    });
    ASSERT_TRUE(sent.succeeded) << sent.message;
    // A check leaves the code valid, so that passing the first step again still works.
    for (int pass = 0; pass < 2; ++pass) {
        auto checked = run([&](Answer& a) {
            RegisterCore::checkCodeWithEmail("newco@travonix.test", sentCode("newco@travonix.test"), a.answer());
        });
        ASSERT_TRUE(checked.succeeded) << checked.message;
    }
    auto done = run([&](Answer& a) { RegisterCore::companyRegisterWithModel(model, a.answer()); });
    ASSERT_TRUE(done.succeeded) << done.message;
    auto parameters = lastParameters("/company/register.action");
    EXPECT_EQ(parameters.size(), 17u);
    EXPECT_EQ(parameters["enterprisenickname"], "");
    // The eight characters of the password go out as 32, so the length alone already shows that it
    // is not the plain text.
    EXPECT_EQ(parameters["password"].get<std::string>().size(), 32u);
    EXPECT_NE(parameters["password"], "company1");

    // The new company waits for approval; a second registration of the address is refused.
    auto again = run([&](Answer& a) { RegisterCore::companyRegisterWithModel(model, a.answer()); });
    EXPECT_EQ(again.message, "该邮箱已注册");
}

} // namespace

// E-mail addresses of the running server: one mailbox whatever the case of its letters.
#include "FairLimitsSandboxTest.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using SandboxEmailCaseTest = FairLimitsSandboxTest;

// One mailbox is one address whatever its letters' case: the company's address written in capitals
// is taken, and signs in to the company.
TEST_F(SandboxEmailCaseTest, AnEmailAddressIsOneWhateverItsCase)
{
    struct Case {
        const char* what;
        std::function<httplib::Result()> attempt;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"a code to register the address in capitals",
         [&] {
             return postSigned(path("getEmailCode"), {{"email", "COMPANY@travonix.test"}, {"type", "1"}});
         },
         "该邮箱已注册"},
        {"a registration of it in capitals",
         [&] { return postCompanyRegistration("COMPANY@TRAVONIX.TEST", "13900000066", "upload/none.png"); },
         "该邮箱已注册"},
        {"a sign-in with it in capitals",
         [&] {
             return postSigned(path("loginOfCompany"),
                               {{"email", "Company@Travonix.test"}, {"password", md5Hex("abc12345")}});
         },
         "登录成功"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answerOf(c.attempt()), c.answer) << c.what;
}

} // namespace

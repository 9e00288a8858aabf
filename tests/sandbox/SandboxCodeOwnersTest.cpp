// Verification codes of the running server: asked for and guessed at from forty addresses, the
// owner's code is sent again, never replaced nor voided.
#include "FairLimitsSandboxTest.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using SandboxCodeOwnersTest = FairLimitsSandboxTest;

// Forty strangers ask for the owner's code and guess it from addresses of their own: the owner still
// gets the code and signs in with it, and no stranger gets in.
TEST_F(SandboxCodeOwnersTest, StrangersNeverSpendOrVoidTheOwnersCode)
{
    const std::string phone = "13800138001";
    const std::string home = address(5, 1);
    ASSERT_TRUE(succeeded(askCode(home, phone))) << answerOf(askCode(home, phone));
    const std::string code = printedCode(phone, 1);
    ASSERT_EQ(code.size(), 6u);
    const std::string wrong = code == "000000" ? "111111" : "000000";

    struct Step {
        const char* what;
        std::function<httplib::Result(const std::string& stranger)> attempt;
        std::string answer; // of the stranger's attempt
    };
    const std::vector<Step> steps = {
        {"a stranger asks for the owner's code", [&](const std::string& s) { return askCode(s, phone); }, kCodeSent},
        {"a stranger's wrong codes",
         [&](const std::string& s) {
             for (int i = 1; i < AccountStore::kMostCodeTries; ++i)
                 EXPECT_EQ(answerOf(codeSignIn(s, phone, wrong)), "验证码错误") << s;
             return codeSignIn(s, phone, wrong);
         },
         "验证码错误次数过多，请重新获取"},
        {"the stranger asks again within its minute", [&](const std::string& s) { return askCode(s, phone); },
         "验证码发送过于频繁，请稍后再试"},
    };
    for (const auto& step : steps)
        for (int n = 1; n <= 40; ++n)
            EXPECT_EQ(answerOf(step.attempt(address(6, n))), step.answer) << step.what << " from " << address(6, n);

    // Each stranger's request sent the owner's code again, the same one: never replaced.
    EXPECT_EQ(printedCode(phone, 41), code);
    EXPECT_EQ(printedCodes(phone), std::vector<std::string>(41, code));
    // Within the owner's minute the owner's address waits; the owner signs in with the code received.
    EXPECT_EQ(answerOf(askCode(home, phone)), "验证码发送过于频繁，请稍后再试");
    const auto owner = codeSignIn(home, phone, code);
    EXPECT_EQ(answerOf(owner), "登录成功");
    EXPECT_EQ(sessionOf(owner).userId, "1");
}

// Guessed at from more addresses than any owner's trouble needs, a code is void once its odds would
// pass 1 in 1,000: every wrong try, from every address, counts.
TEST_F(SandboxCodeOwnersTest, ACodeGuessedAtFromEverywhereIsVoidBeforeItsOddsGrow)
{
    const std::string phone = "13800138001";
    ASSERT_TRUE(succeeded(askCode(address(5, 1), phone)));
    const std::string code = printedCode(phone, 1);
    ASSERT_EQ(code.size(), 6u);
    int tried = 0;
    std::string last;
    for (int n = 0; last != "请先获取验证码" && n < 2 * AccountStore::kMostCodeGuesses; ++n) {
        const std::string guess = std::to_string(100000 + (std::stoi(code) - 99999 + n) % 900000);
        last = answerOf(codeSignIn(address(12 + n / 5 / 250, 1 + n / 5 % 250), phone, guess));
        tried += last != "请先获取验证码";
        EXPECT_NE(last, "登录成功") << guess;
    }
    EXPECT_EQ(tried, AccountStore::kMostCodeGuesses) << "wrong tries before the code is void";
    EXPECT_LE(AccountStore::kMostCodeGuesses * 1000, 900000) << "in 1,000 of the codes there are";
    EXPECT_EQ(answerOf(codeSignIn(address(5, 1), phone, code)), "请先获取验证码");
}

} // namespace

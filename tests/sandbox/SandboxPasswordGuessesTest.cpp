// Password sign-ins of the running server: wrong passwords count per account and address, and many
// addresses guess at one account no faster than one.
#include "FairLimitsSandboxTest.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using SandboxPasswordGuessesTest = FairLimitsSandboxTest;

// Wrong passwords count per account and address: an address's guesses never close another account, nor
// code sign-in; guesses at one account from many addresses are slowed for that account alone.
TEST_F(SandboxPasswordGuessesTest, PasswordGuessesNeverLockOutOthers)
{
    // One address guesses at the guide's account and at numbers of nobody, eleven times each.
    const std::string shared = address(7, 1);
    for (int i = 0; i < 11; ++i) {
        passwordSignIn(shared, "13800138002", "guess" + std::to_string(i), "2");
        passwordSignIn(shared, "139000020" + std::to_string(10 + i), "guess", "1");
    }
    // Forty addresses guess at the company's password, four times each, at once.
    std::atomic<int> checked{0};
    std::vector<std::thread> guessers;
    for (int n = 1; n <= 40; ++n)
        guessers.emplace_back([&, n] {
            for (int i = 0; i < 4; ++i)
                if (answerOf(passwordSignIn(address(8, n), "13800138003", "guess" + std::to_string(i), "3")) ==
                    "密码错误")
                    ++checked;
        });
    for (auto& guesser : guessers)
        guesser.join();
    // Past the free ones, each further guess waits twice as long as the one before (2 s, 4 s...): a
    // few more are checked on a slow machine.
    EXPECT_LE(checked.load(), AccountStore::kFreePasswordFailures + 5) << "guesses checked against one account";
    EXPECT_EQ(answerOf(passwordSignIn(address(9, 1), "13800138003", "abc12345", "3")), kTriedTooOften)
        << "the company by password while it is guessed at";

    ASSERT_TRUE(succeeded(askCode(address(9, 1), "13800138003", "3")));
    ASSERT_TRUE(
        succeeded(postFrom(shared, path("getCheckCode"), {{"phone", "13800138001"}, {"type", "2"}, {"role", "1"}})));
    struct Case {
        const char* what;
        std::function<httplib::Result()> attempt;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"the traveller by password from the guessing address",
         [&] { return passwordSignIn(shared, "13800138001", "abc12345"); }, "登录成功"},
        {"the traveller by code from the guessing address",
         [&] { return codeSignIn(shared, "13800138001", printedCode("13800138001", 1)); }, "登录成功"},
        {"the guide by password from another address",
         [&] { return passwordSignIn(address(9, 2), "13800138002", "abc12345", "2"); }, "登录成功"},
        {"the company by code while its password is guessed at",
         [&] { return codeSignIn(address(9, 1), "13800138003", printedCode("13800138003", 1), "3"); }, "登录成功"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answerOf(c.attempt()), c.answer) << c.what;
}

} // namespace

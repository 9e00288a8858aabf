// The sandbox's modules and its "today": a module is seeded once, when the server has its address,
// and the dates of the sample data and the server's checks follow the clock a test sets.
#include "SandboxFixture.h"

#include "AccountStore.h"
#include "OrderStore.h"
#include "SandboxClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Builds a SandboxServer and a SandboxClock on their own in the first two tests, then in the last
// two hands startSandbox a moment on 2030-03-10 and reads the seeded stores inside withState. The
// expected dates are literal offsets from that day, so they hold on whatever day the tests run.
class SandboxModulesTest : public WithSandbox<PlatformTest> {};

TEST_F(SandboxModulesTest, AModuleIsSeededOnceWhenTheServerStarts)
{
    SandboxServer server;
    std::vector<std::string> seeds; // the base URL each seed was given
    int routes = 0;
    // The callbacks hold seeds and routes by reference and report to them separately, which shows
    // the two moments apart: routes are made in addModule, while seeding waits until the server
    // has an address.
    const auto module = [&](const char* name) {
        return SandboxModule{name, [&](SandboxState&, const std::string& baseURL) { seeds.push_back(baseURL); },
                             [&](SandboxServer&) { ++routes; }};
    };
    server.addModule(module("first"));
    EXPECT_EQ(routes, 1);
    EXPECT_TRUE(seeds.empty()) << "nothing is seeded before the server has its address";
    ASSERT_TRUE(server.start());
    // Comparing the whole list checks two things at once: one seed ran, and it was given the
    // address the running server answers at.
    EXPECT_EQ(seeds, std::vector<std::string>{server.baseURL()});
    server.addModule(module("later"));
    EXPECT_EQ(routes, 2);
    EXPECT_EQ(seeds.size(), 2u) << "a module added to a running server is seeded at once";
    server.stop();
}

TEST_F(SandboxModulesTest, TheClockSetsAndStepsByLocalDates)
{
    SandboxClock clock;
    // Besides the empty text, these are a day February lacks, a thirteenth month, a good date with
    // a character after it, and the fields in another order.
    for (const char* refused : {"", "2030-02-30", "2030-13-01", "2030-03-10x", "10.03.2030"})
        EXPECT_FALSE(clock.setToday(refused)) << refused;
    ASSERT_TRUE(clock.setToday("2030-03-10"));
    EXPECT_EQ(clock.today(), "2030-03-10");
    // From 10 March, 21 days reach the 31st and one more is 1 April; ten days back is 28 February,
    // as 2030 is no leap year.
    EXPECT_EQ(clock.date(22), "2030-04-01");
    EXPECT_EQ(clock.date(-10), "2030-02-28");
    EXPECT_EQ(clock.date(0, "%Y%m%d"), "20300310");
    clock.advance(86400);
    EXPECT_EQ(clock.today(), "2030-03-11");
    EXPECT_FALSE(clock.setToday("2030-02-30"));
    EXPECT_EQ(clock.today(), "2030-03-11") << "a refused date changes nothing";
}

TEST_F(SandboxModulesTest, SampleOrdersAndCodesFollowTheSandboxToday)
{
    SandboxClock day;
    ASSERT_TRUE(day.setToday("2030-03-10"));
    startSandbox(day.now());
    sandbox->withState([&](SandboxState& state) {
        EXPECT_EQ(state.clock().today(), "2030-03-10");
        // Unpaid sample orders start from three days on; paid ones started a month back.
        const auto firstOfState = [&](const std::string& wanted) {
            for (const auto& order : state.store<OrderStore>().all())
                if (order.value("userId", "") == "1" && order.value("state", "") == wanted)
                    return order;
            // With no match this is a null value, on which value() throws a type_error, so a
            // missing sample order cannot pass as an empty date.
            return nlohmann::json();
        };
        EXPECT_EQ(firstOfState("0").value("startDate", ""), "2030-03-13");
        EXPECT_EQ(firstOfState("0").value("buyDate", ""), "2030-03-08");
        EXPECT_EQ(firstOfState("3").value("startDate", ""), "2030-03-10") << "in force: started on the day seeded";

        // A verification code lives five minutes of the sandbox's clock.
        auto& accounts = state.store<AccountStore>();
        accounts.issueCode("13800138000");
        const std::string code = accounts.codeSentTo("13800138000");
        ASSERT_EQ(code.size(), 6u);
        // 299 of the 300 seconds are gone and the code is still accepted. That check does not use
        // it up: two seconds later, at 301, the answer is that it expired.
        state.clock().advance(299);
        EXPECT_EQ(accounts.checkCode("13800138000", code, "127.0.0.1"), std::nullopt);
        state.clock().advance(2);
        EXPECT_EQ(accounts.checkCode("13800138000", code, "127.0.0.1"), "验证码已过期，请重新获取");
    });
}

TEST_F(SandboxModulesTest, SampleOrdersFirstReadDaysLaterAreDatedFromTheDayTheServerStarted)
{
    SandboxClock day;
    ASSERT_TRUE(day.setToday("2030-03-10"));
    startSandbox(day.now());
    sandbox->withState([&](SandboxState& state) {
        // Ten days pass before this test first reads the orders. Dates counted from the reading
        // would make the start 2030-03-23, not 2030-03-13.
        state.clock().advance(10 * 86400);
        const auto& orders = state.store<OrderStore>().all();
        const auto unpaid = std::find_if(orders.begin(), orders.end(), [](const nlohmann::json& order) {
            return order.value("userId", "") == "1" && order.value("state", "") == "0";
        });
        ASSERT_NE(unpaid, orders.end());
        EXPECT_EQ(unpaid->value("startDate", ""), "2030-03-13");
        EXPECT_EQ(unpaid->value("buyDate", ""), "2030-03-08");
    });
}

} // namespace

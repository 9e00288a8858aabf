// Points, goods, gold, the profile's points and the Mall's activities behind a proxy that damages
// their numbers and dates: every such reply is a failed reply, so no screen shows the damage as data.
#include "BehindDamagingProxy.h"
#include "SandboxFixture.h"

#include "NSError.h"
#include "common/SaneValues.h"
#include "flights/AirTicketNetCore.h"
#include "net/ServiceFailure.h"
#include "rewards/IntegralCore.h"
#include "rewards/MyTeamAndGoldCore.h"
#include "usercenter/UserInfoCore.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace {

class DamagedNumbersTest : public BehindDamagingProxy<SandboxFixture> {
protected:
    void SetUp() override
    {
        // Inside the class the bare template name means the base with its argument,
        // BehindDamagingProxy<SandboxFixture>.
        BehindDamagingProxy::SetUp();
        signIn("2", "2");
    }

    // Calls `call` (success and failure both end it) and answers the failure, if any.
    std::optional<NSError> outcomeOf(const std::function<void(std::function<void()>, ServiceFailure)>& call)
    {
        bool done = false;
        std::optional<NSError> failure;
        call([&] { done = true; },
             [&](const NSError& error) {
                 // The failure is stored before `done` is set, so it is complete when the wait
                 // ends. A call that never answers fails the expectation below and returns an
                 // empty optional, just as a success does.
                 failure = error;
                 done = true;
             });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return failure;
    }
};

// A service's answer told as `done` or `failed`.
auto answered(std::function<void()> done, ServiceFailure failed)
{
    // The generic parameter lets one wrapper serve services with different reply types; a reply
    // need only test as true or false and offer error(). The early return makes sure that exactly
    // one of the two callbacks runs.
    return [done = std::move(done), failed = std::move(failed)](const auto& reply) {
        if (reply)
            return done();
        failed(reply.error());
    };
}

TEST_F(DamagedNumbersTest, ARepliedNumberOrDateOutOfBoundsIsABadReply)
{
    struct Service {
        const char* name;
        const char* path;
        std::set<std::string> damagesThatReachIt; // empty: every damaged number
        std::function<void(std::function<void()>, ServiceFailure)> call;
    };
    // Each path names the reply to be damaged, and each call asks for it as user 2 where the
    // service wants a user. Mall activities alone lists its damages, so the others are expected to
    // pass through it unnoticed.
    const std::vector<Service> services = {
        {"available points",
         "/getIntegralsByUserId",
         {},
         [](auto done, auto failed) { IntegralCore::getUserAvailIntergralWithUserId("2", answered(done, failed)); }},
        {"goods stock and price",
         "/getIntegraProduct",
         {},
         [](auto done, auto failed) { IntegralCore::getIntegralProductWithType("0", answered(done, failed)); }},
        {"gold",
         "/queryMoney.do",
         {},
         [](auto done, auto failed) { MyTeamAndGoldCore::getMyGoldDataWithUserId("2", "1", answered(done, failed)); }},
        {"the profile's points",
         "/getUserInfo",
         {},
         [](auto done, auto failed) {
             UserInfoCore::requestUserInfoWithUserId("2", UserRole::TourGuide, answered(done, failed));
         }},
        {"Mall activities",
         "/getActivityList",
         {"dates in 2286", "counts the smallest 64-bit number"},
         [](auto done, auto failed) {
             AirTicketNetCore::requestActivityPage(
                 1, [done, failed](const auto& reply) { reply ? done() : failed(reply.error()); });
         }},
    };
    for (const auto& service : services) {
        // Takes away the damage left by the previous service. Each one must first succeed
        // undamaged, or a failure further down would prove nothing about the damage.
        proxy->damage("", {"", {}});
        EXPECT_FALSE(outcomeOf(service.call)) << service.name << " answers undamaged";
        for (const auto& damage : DamagingProxy::damagedNumbers()) {
            // For "gold" the set is empty, so everything but "dates in 2286" reaches it. For "Mall
            // activities" count gives 1 for the two listed names and 0 for the rest.
            const bool reaches = service.damagesThatReachIt.empty() ? damage.name != std::string("dates in 2286")
                                                                    : service.damagesThatReachIt.count(damage.name);
            proxy->damage(service.path, damage);
            const auto failure = outcomeOf(service.call);
            if (!reaches) {
                // Damage that does not concern a service must leave its reply accepted, so a check
                // that refuses too much fails here as well.
                EXPECT_FALSE(failure) << service.name << ", " << damage.name;
                continue;
            }
            // Has to be fatal, because the next line reads the failure through the optional.
            ASSERT_TRUE(failure) << service.name << ", " << damage.name;
            // Not just any failure will do: the domain shows that the reply was refused for its
            // content.
            EXPECT_EQ(failure->domain, ServiceError::kBadReplyDomain) << service.name << ", " << damage.name;
        }
    }
}

TEST(SaneValues, CountsAmountsAndDatesWithinBounds)
{
    using nlohmann::json;
    // The limit is inclusive: 1e12 passes as a number and as digits, while 1000000000001 is
    // refused below. A floating number is fine as long as it is whole.
    for (const json& count : {json(0), json(1200), json("1200"), json(1e12), json("1000000000000")})
        EXPECT_TRUE(SaneValues::countOf(count)) << count.dump();
    // Text must be plain digits, so "1e3" is refused although it would mean 1000. The 40-digit
    // text is far beyond 64 bits and must be refused, not wrapped round to some smaller count.
    for (const json& count : {json(-1), json("-1200"), json(1.5), json("12.5"), json(1e40), json(""), json("1e3"),
                              json("1234567890123456789012345678901234567890"), json(true), json(nullptr),
                              json(std::numeric_limits<int64_t>::min()), json(1000000000001)})
        EXPECT_FALSE(SaneValues::countOf(count)) << count.dump();
    // Unlike counts, amounts may have a fraction, as a number or as text; negative ones are
    // refused from -0.01 on.
    for (const json& amount : {json(0), json(2500), json(12.5), json("58.50"), json("2500")})
        EXPECT_TRUE(SaneValues::isAmount(amount)) << amount.dump();
    for (const json& amount :
         {json(-0.01), json(1.7e308), json("1.7e+308"), json("-1200"), json("1.2.3"), json("abc"), json(nullptr)})
        EXPECT_FALSE(SaneValues::isAmount(amount)) << amount.dump();
    // Seconds since 1970: this one falls on 30 June 2016 in UTC. The "/Date(1467302400000)/" text
    // below is the same moment in milliseconds.
    EXPECT_TRUE(SaneValues::isDate(1467302400.0));
    EXPECT_FALSE(SaneValues::isDate(9999999999.999)); // November 2286
    EXPECT_FALSE(SaneValues::isDate(-3e9));           // before 1900
    // Text that names no date, such as "无" or nothing at all, is accepted.
    for (const char* date : {"2027-01-15", "1950-03-07", "/Date(1467302400000)/", "无", ""})
        EXPECT_TRUE(SaneValues::isDateText(date)) << date;
    // The bare digits, taken as milliseconds, are the same moment in 2286 that isDate refuses
    // above. 1899-12-31 is the last day before the lower bound.
    for (const char* date : {"2286-11-20", "1899-12-31 10:00", "9999999999999"})
        EXPECT_FALSE(SaneValues::isDateText(date)) << date;
}

} // namespace

#pragma once

#include "net/Expected.h"

#include "SandboxFixture.h"

#include "flights/FlightCaches.h"

#include "KeyValueCache.h"
#include "NSError.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// 2027-01-15 08:00 UTC: the manual clock's start, and the sandbox's "today" in flight tests.
inline constexpr double kFlightTestNow = 1'800'000'000.0;
inline constexpr const char* kFlightTestToday = "2027-01-15";

// Service tests of the air-ticket road: the sandbox with today fixed, and an empty cache.
class FlightServiceTest : public WithSandbox<PlatformTest> {
protected:
    void SetUp() override
    {
        WithSandbox::SetUp();
        startSandbox(kFlightTestNow);
        FlightCaches::cache().removeAllObjects();
    }
    void TearDown() override
    {
        FlightCaches::cache().removeAllObjects();
        WithSandbox::TearDown();
    }

public:
    static std::string envelope(const nlohmann::json& msg, const std::string& code = "0",
                                const std::string& message = "服务器说明")
    {
        nlohmann::json body = {{"resultCode", code}, {"resultMsg", message}};
        if (!msg.is_null())
            body["msg"] = msg;
        return body.dump();
    }
};

// A seat record of a flight query reply.
inline nlohmann::json testSeat(const std::string& code, const nlohmann::json& fare, const std::string& discount = "1",
                               const std::string& cabin = "经济舱", const std::string& status = "A")
{
    return {{"seatCode", code},
            {"seatStatus", status},
            {"discount", discount},
            {"parPrice", fare},
            {"seatMsg", cabin},
            {"seatType", "1"},
            {"policyData", {{{"policyId", "P" + code}}}}};
}

// A flight record of a flight query reply.
inline nlohmann::json testFlight(const std::string& number, nlohmann::json seats,
                                 const std::string& date = "2027-01-20", long dep = 830, long arr = 1045)
{
    return {{"flightNo", number},
            {"depTime", dep},
            {"arriTime", arr},
            {"orgCity", "PEK"},
            {"dstCity", "SHA"},
            {"param1", date},
            {"seatItems", std::move(seats)}};
}

// The body of a flight query reply with these flight items.
inline std::string testQueryReply(const nlohmann::json& flightItems, const std::string& returnCode = "S")
{
    const nlohmann::json inner = {
        {"availableFlightWithPriceAndCommisionReply", {{"returnCode", returnCode}, {"flightItems", flightItems}}}};
    return FlightServiceTest::envelope(inner.dump());
}

// What a call answered: its value, or its failure.
template <class Value> struct FlightAnswer {
    bool done = false;
    std::optional<Value> value;
    std::optional<NSError> failure;
    int calls = 0;

    auto success()
    {
        return [this](const Value& received) {
            value = received;
            done = true;
            ++calls;
        };
    }
    auto failed()
    {
        return [this](const NSError& error) {
            failure = error;
            done = true;
            ++calls;
        };
    }
    // A service's one answer: its value (any value for a call that answers only that it was done) or
    // its failure.
    template <class Reply = Value> auto answered()
    {
        return [this](Expected<Reply> reply) {
            if (!reply)
                return failed()(reply.error());
            if constexpr (std::is_same_v<Reply, Value>)
                success()(*reply);
            else
                success()(Value{});
        };
    }
};

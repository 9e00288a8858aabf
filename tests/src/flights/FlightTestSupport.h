#pragma once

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
};

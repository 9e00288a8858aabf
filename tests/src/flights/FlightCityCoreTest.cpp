// The flight-city service against the sandbox.
#include "SandboxFixture.h"

#include "flights/FlightCityCore.h"

#include <gtest/gtest.h>

namespace {

using FlightCityCoreTest = SandboxFixture;

TEST_F(FlightCityCoreTest, FlightCitiesFromTheSandbox)
{
    bool done = false;
    std::optional<std::vector<FlightCityModel>> cities;
    FlightCityCore::getFlightLocationPortSuccess([&](Expected<std::vector<FlightCityModel>> list) {
        if (list)
            cities = std::move(*list);
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_TRUE(cities);
    ASSERT_FALSE(cities->empty());
    EXPECT_FALSE(cities->front().szm.empty());
    // The empty "name" is sent but left out of the signature, which the sandbox accepted.
    const auto request = sandbox->receivedRequests().back();
    EXPECT_TRUE(request.signatureValid);
    EXPECT_EQ(request.parameters["name"], "");
}

} // namespace

#pragma once

#include <gtest/gtest.h>

#include "Clock.h"
#include "NSRunLoop.h"

#include <memory>

// Base fixture: an empty main run loop driven by a manual clock.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSRunLoop::mainRunLoop().reset();
        clock = ManualClock::install();
    }
    void TearDown() override { NSRunLoop::mainRunLoop().reset(); }

    // Turns the main loop until `condition` holds (network replies), failing the test after `limit` seconds.
    bool waitFor(const std::function<bool()>& condition, double limit = 10.0)
    {
        return NSRunLoop::mainRunLoop().runUntil(condition, limit);
    }

    std::shared_ptr<ManualClock> clock;
};

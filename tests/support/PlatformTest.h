#pragma once

#include <gtest/gtest.h>

#include "Clock.h"
#include "Dispatch.h"
#include "NSLog.h"
#include "NSRunLoop.h"
#include "NSURLSession.h"

#include <memory>
#include <string>
#include <vector>

// Collects the programmer errors reported while it lives, instead of failing the test: for tests
// that check the platform refuses a misuse loudly.
//   CaughtProgrammerErrors caught; navigation->pushViewController(same, false); EXPECT_EQ(caught.count(), 1u);
class CaughtProgrammerErrors {
public:
    CaughtProgrammerErrors()
        : m_previous(NSSetProgrammerErrorHandler([this](const std::string& message) { messages.push_back(message); }))
    {
    }
    ~CaughtProgrammerErrors() { NSSetProgrammerErrorHandler(m_previous); }
    CaughtProgrammerErrors(const CaughtProgrammerErrors&) = delete;
    CaughtProgrammerErrors& operator=(const CaughtProgrammerErrors&) = delete;

    size_t count() const { return messages.size(); }
    std::vector<std::string> messages;

private:
    NSProgrammerErrorHandler m_previous;
};

// Base fixture: an empty main run loop driven by a manual clock.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSRunLoop::mainRunLoop().reset();
        clock = ManualClock::install();
    }
    void TearDown() override
    {
        // Background work a test started ends within it: workers yield the processor to any other
        // thread, so on a busy machine such work could otherwise land in the next test.
        EXPECT_TRUE(dispatch_background_wait_idle_for(kPatience)) << "background work still running";
        NSRunLoop::mainRunLoop().reset();
    }

    // How long a test waits for what it checks before it fails: a machine several times oversubscribed
    // (a two-processor CI beside other builds) takes over ten seconds for work that takes one alone.
    static constexpr double kPatience = 30.0;

    // Turns the main loop until `condition` holds (network replies), failing the test after `limit` seconds.
    bool waitFor(const std::function<bool()>& condition, double limit = kPatience)
    {
        return NSRunLoop::mainRunLoop().runUntil(condition, limit);
    }
    // Lets every request on its way arrive and every background block end, however long the machine
    // takes, and runs what they posted to the main queue. Once no transfer is in flight and no
    // background work runs, every completion is on the main queue and one turn runs them all; what
    // they start (another request, a picture's decoding) is waited for in turn. Fails the test if a
    // reply never comes.
    bool letRepliesArrive()
    {
        const auto quiet = [] { return NSURLSession::transfersInFlight() == 0 && dispatch_background_idle(); };
        do {
            if (!waitFor(quiet)) {
                ADD_FAILURE() << "a reply never came";
                return false;
            }
            runPostedWork();
        } while (!quiet());
        return true;
    }
    // Runs what is due now on the manual clock (posted blocks, timers due); a screen fixture also lays
    // its window out, which may start more work.
    virtual void runPostedWork() { clock->advance(0); }

    std::shared_ptr<ManualClock> clock;
};

/*
 * Drives the one shared reachability manager through a whole monitoring session and collects what
 * its status block receives. Statuses are set by hand, and each drain of the main run loop
 * delivers the reports queued so far. The reported list should therefore grow only between start
 * and stop, by one entry per real change.
 */
#include "PlatformTest.h"

#include "Reachability.h"

#include <vector>

using ReachabilityTest = PlatformTest;

TEST_F(ReachabilityTest, MonitoringReportsTheStatusAndEachChangeOnTheMainQueue)
{
    Reachability& reachability = Reachability::sharedManager();
    std::vector<Reachability::Status> reported;
    reachability.setReachabilityStatusChangeBlock([&](Reachability::Status status) { reported.push_back(status); });

    reachability.setStatus(Reachability::Status::NotReachable); // not monitoring yet: nothing reported
    reachability.setStatus(Reachability::Status::ReachableViaWiFi);
    NSRunLoop::mainRunLoop().drain();
    EXPECT_TRUE(reported.empty());

    reachability.startMonitoring();
    EXPECT_EQ(reachability.networkReachabilityStatus(), Reachability::Status::ReachableViaWiFi);
    EXPECT_TRUE(reachability.isReachable());
    EXPECT_TRUE(reported.empty()); // the block runs on a later turn
    NSRunLoop::mainRunLoop().drain();
    EXPECT_EQ(reported, std::vector{Reachability::Status::ReachableViaWiFi});

    // Two changes are queued before one drain. Both must arrive in order, so the drain may not
    // merge them into the latest status.
    reachability.setStatus(Reachability::Status::NotReachable);
    reachability.setStatus(Reachability::Status::NotReachable); // no change, no report
    reachability.setStatus(Reachability::Status::ReachableViaWWAN);
    NSRunLoop::mainRunLoop().drain();
    EXPECT_EQ(reported, (std::vector{Reachability::Status::ReachableViaWiFi, Reachability::Status::NotReachable,
                                     Reachability::Status::ReachableViaWWAN}));
    EXPECT_TRUE(reachability.isReachable());

    reachability.stopMonitoring();
    reachability.setStatus(Reachability::Status::NotReachable);
    NSRunLoop::mainRunLoop().drain();
    EXPECT_EQ(reported.size(), 3u);

    // The manager outlives this test, while the block refers to the local list, so the block must
    // go before the test returns.
    reachability.setReachabilityStatusChangeBlock(nullptr);
    reachability.setStatus(Reachability::Status::ReachableViaWiFi);
}

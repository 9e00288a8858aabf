// Signing and sending 1,000 requests to the in-process sandbox: requests per second, and the share of
// the sending time that signing takes.
#include "NSRunLoop.h"
#include "SandboxModules.h"
#include "SandboxServer.h"
#include "net/AFNetworkCore.h"
#include "net/NXServerConfig.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRequests = 1000;

std::vector<nlohmann::json> requestParameters()
{
    std::vector<nlohmann::json> parameters;
    for (int i = 0; i < kRequests; ++i)
        parameters.push_back({{"versionno", "1.0." + std::to_string(i)},
                              {"clientType", "1"},
                              {"userId", std::to_string(100000 + i)},
                              {"note", "旅行保障 " + std::to_string(i)},
                              {"empty", ""}});
    return parameters;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SignAndSendToSandbox(benchmark::State& state)
{
    NSRunLoop::mainRunLoop().setMainThread();
    SandboxServer sandbox;
    registerAllModules(sandbox);
    if (!sandbox.start()) {
        state.SkipWithError("the sandbox could not start");
        return;
    }
    NXServerConfig::setOverride(sandbox.host(), std::to_string(sandbox.port()));
    const auto parameters = requestParameters();
    const std::string url = AFNetworkCore::baseURLString() + "/application/retrieveVersion";

    double signingSeconds = 0;
    double sendingSeconds = 0;
    int failures = 0;
    for (auto _ : state) {
        // Signing alone: the signed set and both headers, as each request makes them.
        auto start = std::chrono::steady_clock::now();
        for (const auto& p : parameters) {
            benchmark::DoNotOptimize(AFNetworkCore::handleParamsForSign(p));
            benchmark::DoNotOptimize(AFNetworkCore::securityCode(p));
            benchmark::DoNotOptimize(AFNetworkCore::generateXOxbelReq(url));
        }
        signingSeconds += secondsSince(start);

        // Signing and sending, until every reply has arrived on the main queue.
        start = std::chrono::steady_clock::now();
        int pending = kRequests;
        for (const auto& p : parameters) {
            AFNetworkCore::sharedCore()
                .dataTaskWithMethod(
                    "POST", url, p, true, true,
                    [&pending](const std::string&, const NXResponseHeaderInfo&) { --pending; },
                    [&pending, &failures](const NSError&) {
                        --pending;
                        ++failures;
                    })
                ->resume();
        }
        NSRunLoop::mainRunLoop().runUntil([&pending] { return pending == 0; }, 120.0);
        sendingSeconds += secondsSince(start);
    }
    sandbox.stop();
    NXServerConfig::clearOverride();

    const double iterations = static_cast<double>(state.iterations());
    state.counters["requests_per_second"] = kRequests * iterations / sendingSeconds;
    state.counters["signing_share"] = signingSeconds / sendingSeconds;
    state.counters["failures"] = failures;
}

BENCHMARK(BM_SignAndSendToSandbox)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

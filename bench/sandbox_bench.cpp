// Parallel clients on kept-alive connections against the sandbox, each asking for a web page of its
// sample data: requests per second, connection errors (there should be none) and the time each
// request took (median, 99th percentile and slowest), against 100 ms at the 99th percentile.
#include <benchmark/benchmark.h>

#include "NSBundle.h"
#include "SandboxModules.h"
#include "SandboxServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

void BM_KeptAliveClients(benchmark::State& state)
{
    NSBundle::setMainBundlePath(TRAVONIX_RESOURCES_PATH);
    SandboxServer sandbox;
    registerAllModules(sandbox);
    if (!sandbox.start()) {
        state.SkipWithError("the sandbox did not start");
        return;
    }
    const int clientCount = static_cast<int>(state.range(0));
    const int requestsEach = static_cast<int>(state.range(1));
    long requests = 0, errors = 0;
    double elapsed = 0;
    std::vector<double> latencies; // milliseconds, every request of every run
    std::mutex latencyMutex;
    for (auto _ : state) {
        std::atomic<long> ok{0}, failed{0};
        std::atomic<int> ready{0};
        std::vector<std::thread> clients;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < clientCount; ++i) {
            clients.emplace_back([&] {
                httplib::Client client("127.0.0.1", sandbox.port());
                client.set_keep_alive(true);
                client.set_connection_timeout(1, 0);
                std::vector<double> own;
                own.reserve(static_cast<size_t>(requestsEach));
                ++ready;
                while (ready < clientCount)
                    std::this_thread::yield();
                for (int r = 0; r < requestsEach; ++r) {
                    const auto sent = std::chrono::steady_clock::now();
                    auto result = client.Get("/travonixweb/activity/spring.html");
                    own.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
                    (result && result->status == 200 ? ok : failed)++;
                }
                std::lock_guard lock(latencyMutex);
                latencies.insert(latencies.end(), own.begin(), own.end());
            });
        }
        for (auto& client : clients)
            client.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        elapsed += seconds;
        requests += ok + failed;
        errors += failed;
    }
    sandbox.stop();
    std::sort(latencies.begin(), latencies.end());
    const auto percentile = [&](double share) {
        return latencies.empty() ? 0.0
                                 : latencies[static_cast<size_t>(share * static_cast<double>(latencies.size() - 1))];
    };
    state.counters["requests_per_second"] = elapsed > 0 ? static_cast<double>(requests) / elapsed : 0;
    state.counters["connection_errors"] = static_cast<double>(errors);
    state.counters["clients"] = clientCount;
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["max_ms"] = percentile(1.0);
}
BENCHMARK(BM_KeptAliveClients)
    ->Args({64, 200})
    ->Args({256, 50})
    ->Args({256, 200})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();

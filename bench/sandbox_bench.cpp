// Sixty-four parallel clients on kept-alive connections against the sandbox, each asking for a
// web page of its sample data: requests per second and connection errors (there should be none).
#include <benchmark/benchmark.h>

#include "NSBundle.h"
#include "SandboxModules.h"
#include "SandboxServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

void BM_SixtyFourParallelClients(benchmark::State& state)
{
    NSBundle::setMainBundlePath(TRAVONIX_RESOURCES_PATH);
    SandboxServer sandbox;
    registerAllModules(sandbox);
    if (!sandbox.start()) {
        state.SkipWithError("the sandbox did not start");
        return;
    }
    constexpr int kClients = 64, kRequestsEach = 200;
    long requests = 0, errors = 0;
    double elapsed = 0;
    for (auto _ : state) {
        std::atomic<long> ok{0}, failed{0};
        std::atomic<int> ready{0};
        std::vector<std::thread> clients;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kClients; ++i) {
            clients.emplace_back([&] {
                httplib::Client client("127.0.0.1", sandbox.port());
                client.set_keep_alive(true);
                client.set_connection_timeout(1, 0);
                ++ready;
                while (ready < kClients)
                    std::this_thread::yield();
                for (int r = 0; r < kRequestsEach; ++r) {
                    auto result = client.Get("/travonixweb/activity/spring.html");
                    (result && result->status == 200 ? ok : failed)++;
                }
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
    state.counters["requests_per_second"] = elapsed > 0 ? static_cast<double>(requests) / elapsed : 0;
    state.counters["connection_errors"] = static_cast<double>(errors);
    state.counters["clients"] = kClients;
}
BENCHMARK(BM_SixtyFourParallelClients)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();

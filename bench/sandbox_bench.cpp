// Parallel clients on kept-alive connections against the sandbox: requests per second, failed
// requests (there should be none), the time each request took (median, 99th percentile and slowest)
// against 100 ms at the 99th percentile, and the server's threads once the load is over. A client
// asks either for a web page of the sample data or, as the application does, for the home banners
// through the signed JSON interface (its own request id, signed on the wall clock). The server runs
// in this process and keeps its state in memory; both replies are read from the sample data, so
// neither reaches a store or the state's lock: this measures the HTTP front and the signing check,
// not what a request that changes something costs.
#include <benchmark/benchmark.h>

#include "Digest.h"
#include "NSBundle.h"
#include "SandboxModules.h"
#include "SandboxServer.h"
#include "net/AppSecrets.h"
#include "net/RequestSigning.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

enum class Ask { WebPage = 0, SignedJSON = 1 };

// The threads of this process, as the kernel counts them.
long threadCount()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0)
            return std::stol(line.substr(8));
    return -1;
}

// One request of the given kind; true when the server answered it as asked.
bool ask(httplib::Client& client, Ask kind, const std::string& bannersPath, const std::string& secret)
{
    if (kind == Ask::WebPage) {
        auto result = client.Get("/travonixweb/activity/spring.html");
        return result && result->status == 200;
    }
    const nlohmann::json signedParameters = RequestSigning::handleParamsForSign({{"pictureType", "1"}}, secret);
    httplib::Params params;
    for (const auto& [key, value] : signedParameters.items())
        params.emplace(key, RequestSigning::valueText(value));
    const httplib::Headers identity = {{"x-travonix-req", "200/1/1/1/0/bench/" + randomUUIDString() + "/"}};
    auto result = client.Post(bannersPath, identity, params);
    if (!result || result->status != 200)
        return false;
    const auto reply = nlohmann::json::parse(result->body, nullptr, false);
    return reply.is_object() && reply.value("resultCode", std::string()) == "0";
}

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
    const auto kind = static_cast<Ask>(state.range(2));
    const std::string bannersPath = "/travonix" + sandbox.pathForKey("getCircleImage");
    const std::string secret = AppSecrets::newerCoreAppSecret();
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
                client.set_tcp_nodelay(true); // as libcurl does: no wait for a delayed acknowledgement
                client.set_connection_timeout(1, 0);
                std::vector<double> own;
                own.reserve(static_cast<size_t>(requestsEach));
                ++ready;
                while (ready < clientCount)
                    std::this_thread::yield();
                for (int r = 0; r < requestsEach; ++r) {
                    const auto sent = std::chrono::steady_clock::now();
                    const bool answered = ask(client, kind, bannersPath, secret);
                    own.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
                    (answered ? ok : failed)++;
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
    // The server's threads once the load is over (the clients' have ended): its workers stay bounded.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long threadsAfter = threadCount();
    sandbox.stop();
    std::sort(latencies.begin(), latencies.end());
    const auto percentile = [&](double share) {
        return latencies.empty() ? 0.0
                                 : latencies[static_cast<size_t>(share * static_cast<double>(latencies.size() - 1))];
    };
    state.counters["requests_per_second"] = elapsed > 0 ? static_cast<double>(requests) / elapsed : 0;
    state.counters["failed_requests"] = static_cast<double>(errors);
    state.counters["clients"] = clientCount;
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["max_ms"] = percentile(1.0);
    state.counters["goal_p99_ms"] = 100;
    state.counters["threads_after_load"] = static_cast<double>(threadsAfter);
}
BENCHMARK(BM_KeptAliveClients)
    ->ArgNames({"clients", "requests", "signed_json"})
    ->Args({64, 200, 0})
    ->Args({256, 50, 0})
    ->Args({256, 200, 0})
    ->Args({64, 200, 1})
    ->Args({256, 50, 1})
    ->Args({256, 200, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();

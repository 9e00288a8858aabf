// Signing and sending 1,000 requests to the in-process sandbox: requests per second, and the share of
// the sending time that signing takes. Then one request at a time over a kept connection, through the
// session and through bare libcurl with the same signed bytes: the time and context switches (of all
// the process's threads, the server's included) of each request.
#include "NSRunLoop.h"
#include "NSURLSession.h"
#include "SandboxModules.h"
#include "SandboxServer.h"
#include "net/AFNetworkCore.h"
#include "net/AppSecrets.h"
#include "net/NXServerConfig.h"
#include "net/RequestSigning.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <dirent.h>

#include <chrono>
#include <fstream>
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

// Context switches of every thread of this process, voluntary and not.
long processContextSwitches()
{
    long total = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream status(std::string("/proc/self/task/") + entry->d_name + "/status");
            std::string line;
            while (std::getline(status, line))
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                    total += std::stol(line.substr(line.find(':') + 1));
        }
        closedir(dir);
    }
    return total;
}

// One signed request, as the application sends it, to an in-process sandbox.
struct OneRequest {
    OneRequest()
    {
        NSRunLoop::mainRunLoop().setMainThread();
        registerAllModules(sandbox);
        started = sandbox.start();
        NXServerConfig::setOverride(sandbox.host(), std::to_string(sandbox.port()));
        const nlohmann::json parameters{{"versionno", "1.0.0"}, {"clientType", "1"}};
        const std::string url = AFNetworkCore::baseURLString() + "/application/retrieveVersion";
        request = RequestSigning::signedRequest("POST", url, parameters, AppSecrets::newerCoreAppSecret());
        request.setValue(AFNetworkCore::generateXOxbelReq(url), "x-travonix-req");
        request.setValue(AFNetworkCore::securityCode(parameters), "x-travonix-sec");
    }
    ~OneRequest()
    {
        sandbox.stop();
        NXServerConfig::clearOverride();
    }

    SandboxServer sandbox;
    bool started = false;
    NSURLRequest request;
};

// Sends requests one after another with `send` (true when the reply came), after a few to warm the
// connection, and reports the time and context switches a request.
void measureOneAtATime(benchmark::State& state, const std::function<bool()>& send)
{
    for (int i = 0; i < 20; ++i)
        send();
    long failures = 0, requests = 0;
    const long switches = processContextSwitches();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!send())
            ++failures;
        ++requests;
    }
    const double seconds = secondsSince(start);
    state.counters["ms_per_request"] = requests ? 1000 * seconds / static_cast<double>(requests) : 0;
    state.counters["switches_per_request"] =
        requests ? static_cast<double>(processContextSwitches() - switches) / static_cast<double>(requests) : 0;
    state.counters["failures"] = static_cast<double>(failures);
}

void BM_OneAtATimeThroughTheSession(benchmark::State& state)
{
    OneRequest one;
    if (!one.started) {
        state.SkipWithError("the sandbox could not start");
        return;
    }
    measureOneAtATime(state, [&] {
        bool done = false, ok = false;
        NSURLSession::sharedSession()
            .dataTaskWithRequest(
                one.request,
                [&](const std::string& body, const NSHTTPURLResponse*, const std::optional<NSError>& error) {
                    ok = !error && !body.empty();
                    done = true;
                })
            ->resume();
        NSRunLoop::mainRunLoop().runUntil([&] { return done; }, 10);
        return ok;
    });
}
BENCHMARK(BM_OneAtATimeThroughTheSession)->Unit(benchmark::kMicrosecond)->Iterations(2000)->UseRealTime();

void BM_OneAtATimeThroughBareCurl(benchmark::State& state)
{
    OneRequest one;
    if (!one.started) {
        state.SkipWithError("the sandbox could not start");
        return;
    }
    // The same bytes as the session sends (its headers, and the encodings it accepts), and the work a
    // caller of libcurl does for each new signed request: its address, body and header list.
    CURL* easy = curl_easy_init();
    auto sent = one.request.headers; // the request's own headers, then the session's, as the session orders them
    for (const auto& header : NSURLSession::sharedSession().defaultHeaders()) {
        if (!one.request.valueForHTTPHeaderField(header.first))
            sent.push_back(header);
    }
    std::string body;
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(
        easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* into) {
            static_cast<std::string*>(into)->append(data, size * count);
            return size * count;
        });
    measureOneAtATime(state, [&] {
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : sent)
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        curl_easy_setopt(easy, CURLOPT_URL, one.request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(one.request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, one.request.body.c_str());
        body.clear();
        long status = 0;
        const bool sent = curl_easy_perform(easy) == CURLE_OK;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(headers);
        return sent && status == 200 && !body.empty();
    });
    curl_easy_cleanup(easy);
}
BENCHMARK(BM_OneAtATimeThroughBareCurl)->Unit(benchmark::kMicrosecond)->Iterations(2000)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

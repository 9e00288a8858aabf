// Signing and sending 1,000 requests to the in-process sandbox: requests per second, and the share of
// the sending time that signing takes. Then one request at a time over a kept connection, through the
// session and through bare libcurl with the same signed bytes, in turns: the time and context
// switches (of all the process's threads, the server's included) of each request.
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
#include <functional>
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

// Sends one request and returns whether its reply came.
using Send = std::function<bool()>;

// A request as the application sends it: through the session, its reply on the main queue.
Send throughTheSession(const OneRequest& one)
{
    return [&one] {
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
    };
}

// The same bytes through bare libcurl on the calling thread (the session's headers, and the
// encodings it accepts), with the work a caller of libcurl does for each new signed request: its
// address, body and header list.
class BareCurl {
public:
    explicit BareCurl(const OneRequest& one) : m_one(one), m_sent(one.request.headers)
    {
        // The request's own headers, then the session's, as the session orders them.
        for (const auto& header : NSURLSession::sharedSession().defaultHeaders()) {
            if (!one.request.valueForHTTPHeaderField(header.first))
                m_sent.push_back(header);
        }
        curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, &m_body);
        curl_easy_setopt(
            m_easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* into) {
                static_cast<std::string*>(into)->append(data, size * count);
                return size * count;
            });
    }
    ~BareCurl() { curl_easy_cleanup(m_easy); }
    BareCurl(const BareCurl&) = delete;
    BareCurl& operator=(const BareCurl&) = delete;

    bool send()
    {
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : m_sent)
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        const NSURLRequest& request = m_one.request;
        curl_easy_setopt(m_easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, request.body.c_str());
        m_body.clear();
        long status = 0;
        const bool sent = curl_easy_perform(m_easy) == CURLE_OK;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(headers);
        return sent && status == 200 && !m_body.empty();
    }

private:
    const OneRequest& m_one;
    std::vector<std::pair<std::string, std::string>> m_sent;
    CURL* m_easy = curl_easy_init();
    std::string m_body;
};

// Time and context switches of requests sent one after another.
struct Tally {
    double seconds = 0;
    long switches = 0;
    long requests = 0;
    long failures = 0;

    void add(const Send& send, int count)
    {
        const long before = processContextSwitches();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            if (!send())
                ++failures;
            ++requests;
        }
        seconds += secondsSince(start);
        switches += processContextSwitches() - before;
    }
    double microsecondsPerRequest() const { return requests ? 1e6 * seconds / static_cast<double>(requests) : 0; }
    double switchesPerRequest() const
    {
        return requests ? static_cast<double>(switches) / static_cast<double>(requests) : 0;
    }
};

// One request at a time over a kept connection, through the session and through bare libcurl, in
// turns of 100 requests each way (which goes first alternates), so that both meet the machine's
// load alike. Reports each way's time and switches a request, and the session's time over bare
// libcurl's.
void BM_OneAtATimeSessionAgainstBareCurl(benchmark::State& state)
{
    OneRequest one;
    if (!one.started) {
        state.SkipWithError("the sandbox could not start");
        return;
    }
    const Send session = throughTheSession(one);
    BareCurl bare(one);
    const Send bareCurl = [&bare] { return bare.send(); };
    for (int i = 0; i < 20; ++i) { // both connections warm
        session();
        bareCurl();
    }
    Tally sessionTally, bareTally;
    bool sessionFirst = true;
    for (auto _ : state) {
        constexpr int kTurn = 100;
        if (sessionFirst)
            sessionTally.add(session, kTurn);
        bareTally.add(bareCurl, kTurn);
        if (!sessionFirst)
            sessionTally.add(session, kTurn);
        sessionFirst = !sessionFirst;
    }
    state.counters["session_us"] = sessionTally.microsecondsPerRequest();
    state.counters["bare_us"] = bareTally.microsecondsPerRequest();
    state.counters["session_vs_bare"] = bareTally.seconds > 0 ? sessionTally.seconds / bareTally.seconds : 0;
    state.counters["session_switches"] = sessionTally.switchesPerRequest();
    state.counters["bare_switches"] = bareTally.switchesPerRequest();
    state.counters["failures"] = static_cast<double>(sessionTally.failures + bareTally.failures);
}
BENCHMARK(BM_OneAtATimeSessionAgainstBareCurl)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

// Signing and sending 1,000 requests to the in-process sandbox: requests per second, and the share of
// the sending time that signing takes. Then one request at a time over a kept connection, through the
// application's whole request core (each request signed with its own time and headers, its reply
// header read) and through bare libcurl on the calling thread with each request signed afresh and its
// reply header read the same way, in turns, against an in-process and a separately started sandbox: the time, this
// process's processor time and context switches (of all its threads, the in-process server's included) of each request,
// and the share of that processor time spent on the thread that sends. Apart, the same bare libcurl requests handed
// to a thread of their own and back, with nothing else: what a worker thread alone costs.
// Only answers whose envelope says success count; any other answer is a failure.
#include "NSHTTPURLResponse.h"
#include "NSRunLoop.h"
#include "NSURLSession.h"
#include "SandboxModules.h"
#include "SandboxProgram.h"
#include "SandboxServer.h"
#include "WakeWord.h"
#include "net/AFNetworkCore.h"
#include "net/AppSecrets.h"
#include "net/NXServerConfig.h"
#include "net/ReplyEnvelope.h"
#include "net/RequestSigning.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <dirent.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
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

// Whether a reply's body is an envelope that says success: a refused request (a signature the server
// has seen, a stale time) answers with a body too.
bool succeeded(const std::string& body)
{
    const auto envelope = ReplyEnvelope::read(body);
    return envelope && envelope->succeeded();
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
            benchmark::DoNotOptimize(RequestSigning::handleParamsForSign(p, AppSecrets::newerCoreAppSecret()));
            benchmark::DoNotOptimize(RequestSigning::securityCode(p));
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
                    [&pending, &failures](const std::string& body, const NXResponseHeaderInfo&) {
                        --pending;
                        failures += succeeded(body) ? 0 : 1;
                    },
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

// The sandbox the requests go to: one in this process, or the travonix-sandbox program started for
// the bench.
class Server {
public:
    explicit Server(bool separate)
    {
        NSRunLoop::mainRunLoop().setMainThread();
        if (separate) {
            m_program = std::make_unique<SandboxProgram>();
            m_host = m_program->host();
            m_port = m_program->port();
        } else {
            m_inProcess = std::make_unique<SandboxServer>();
            registerAllModules(*m_inProcess);
            if (m_inProcess->start()) {
                m_host = m_inProcess->host();
                m_port = m_inProcess->port();
            }
        }
        if (m_port > 0)
            NXServerConfig::setOverride(m_host, std::to_string(m_port));
    }
    ~Server()
    {
        if (m_inProcess)
            m_inProcess->stop();
        m_program.reset();
        NXServerConfig::clearOverride();
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool started() const { return m_port > 0; }

private:
    std::unique_ptr<SandboxServer> m_inProcess;
    std::unique_ptr<SandboxProgram> m_program;
    std::string m_host;
    int m_port = 0;
};

const nlohmann::json& oneRequestParameters()
{
    static const nlohmann::json parameters{{"versionno", "1.0.0"}, {"clientType", "1"}};
    return parameters;
}

std::string oneRequestURL()
{
    return AFNetworkCore::baseURLString() + "/application/retrieveVersion";
}

// Sends one request and returns whether its answer said success.
using Send = std::function<bool()>;

// A request as a screen's call sends it: signed with its own time, both headers made, sent through
// the session, its reply header read and the answer delivered on the main queue.
Send throughTheRequestCore()
{
    return [] {
        bool done = false, ok = false;
        AFNetworkCore::sharedCore()
            .dataTaskWithMethod(
                "POST", oneRequestURL(), oneRequestParameters(), true, true,
                [&](const std::string& body, const NXResponseHeaderInfo&) {
                    ok = succeeded(body);
                    done = true;
                },
                [&](const NSError&) { done = true; })
            ->resume();
        NSRunLoop::mainRunLoop().runUntil([&] { return done; }, 10);
        return ok;
    };
}

// One such request sent through bare libcurl on the calling thread, with the work a caller of libcurl
// does for each request: signed afresh with its own time and both headers, as the core signs it (so
// the server sees a new request each time, never a replay), its address, body and header list set,
// the session's headers (and the encodings it accepts) added in the session's order. It asks libcurl
// for what the session asks of it for every request (HTTP only, redirects followed within a bound, a
// bounded reply), keeps the reply's header lines and reads the reply header "x-travonix-res" the way
// the core does: both sides do the same work, and the row measures the core's own cost.
class BareCurl {
public:
    BareCurl()
    {
        curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, 16L);
        curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, &m_body);
        curl_easy_setopt(
            m_easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* into) {
                static_cast<std::string*>(into)->append(data, size * count);
                return size * count;
            });
        curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, &m_response);
        curl_easy_setopt(
            m_easy, CURLOPT_HEADERFUNCTION, +[](char* data, size_t size, size_t count, void* into) {
                const std::string_view line(data, size * count);
                auto& response = *static_cast<NSHTTPURLResponse*>(into);
                if (line.starts_with("HTTP/"))
                    response.headers.clear();
                else if (const size_t colon = line.find(':'); colon != std::string_view::npos)
                    response.headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
                return size * count;
            });
    }
    ~BareCurl() { curl_easy_cleanup(m_easy); }
    BareCurl(const BareCurl&) = delete;
    BareCurl& operator=(const BareCurl&) = delete;

    bool send()
    {
        const std::string url = oneRequestURL();
        NSURLRequest request =
            RequestSigning::signedRequest("POST", url, oneRequestParameters(), AppSecrets::newerCoreAppSecret());
        request.setValue(AFNetworkCore::generateXOxbelReq(url), "x-travonix-req");
        request.setValue(RequestSigning::securityCode(oneRequestParameters()), "x-travonix-sec");
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : request.headers)
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        for (const auto& [name, value] : NSURLSession::sharedSession().defaultHeaders())
            if (!request.valueForHTTPHeaderField(name))
                headers = curl_slist_append(headers, (name + ": " + value).c_str());
        curl_easy_setopt(m_easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maximumResponseSize));
        curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, request.body.c_str());
        m_body.clear();
        m_response.headers.clear();
        const bool sent = curl_easy_perform(m_easy) == CURLE_OK;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &m_response.statusCode);
        curl_slist_free_all(headers);
        const NXResponseHeaderInfo header(m_response.valueForHTTPHeaderField("x-travonix-res").value_or(""));
        return sent && m_response.statusCode == 200 && header.resCode() == 0 && succeeded(m_body);
    }

private:
    static std::string_view trimmed(std::string_view text)
    {
        const size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos)
            return {};
        return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    }

    CURL* m_easy = curl_easy_init();
    std::string m_body;
    NSHTTPURLResponse m_response;
};

// The same bare libcurl requests, each handed to a thread of its own and its answer handed back,
// with nothing else: a thread that sleeps until it is handed a request and a caller that sleeps
// until the answer is back. What this costs over the calling thread's own requests is the least
// that any core which sends on a worker thread and answers on the calling one can cost.
class HandedOverCurl {
public:
    HandedOverCurl()
        : m_thread([this] {
              for (uint32_t seen = 0;;) {
                  while (m_asked.seen() == seen)
                      m_asked.sleepWhileUnchanged(seen);
                  seen = m_asked.seen();
                  if (m_ending)
                      return;
                  m_ok = m_bare.send();
                  m_answered.change();
              }
          })
    {
    }
    ~HandedOverCurl()
    {
        m_ending = true;
        m_asked.change();
        m_thread.join();
    }
    HandedOverCurl(const HandedOverCurl&) = delete;
    HandedOverCurl& operator=(const HandedOverCurl&) = delete;

    bool send()
    {
        const uint32_t answered = m_answered.seen();
        m_asked.change();
        while (m_answered.seen() == answered)
            m_answered.sleepWhileUnchanged(answered);
        return m_ok;
    }

private:
    BareCurl m_bare;
    WakeWord m_asked, m_answered;
    std::atomic<bool> m_ending{false};
    bool m_ok = false; // written before the answer is counted, read after
    std::thread m_thread;
};

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double processCPUSeconds()
{
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// The processor time of the thread that sends the requests (and, through the core, gets the answers).
double callingThreadCPUSeconds()
{
    return cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

// Time, processor time and context switches of requests sent one after another.
struct Tally {
    double seconds = 0;
    double cpuSeconds = 0;
    double callingThreadCPUSeconds = 0;
    long switches = 0;
    long requests = 0;
    long failures = 0;

    void add(const Send& send, int count)
    {
        const long before = processContextSwitches();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCPUSeconds();
        const double threadStart = ::callingThreadCPUSeconds();
        for (int i = 0; i < count; ++i) {
            if (!send())
                ++failures;
            ++requests;
        }
        callingThreadCPUSeconds += ::callingThreadCPUSeconds() - threadStart;
        cpuSeconds += processCPUSeconds() - cpuStart;
        seconds += secondsSince(start);
        switches += processContextSwitches() - before;
    }
    double microsecondsPerRequest() const { return microsecondsPerRequest(seconds); }
    double microsecondsPerRequest(double total) const
    {
        return requests ? 1e6 * total / static_cast<double>(requests) : 0;
    }
    double switchesPerRequest() const
    {
        return requests ? static_cast<double>(switches) / static_cast<double>(requests) : 0;
    }
};

// Both ways' connections warmed by 20 requests each, then the benchmark's iterations as turns of 100
// requests each way, `one` first in every other iteration, so that both ways meet the machine's load alike.
void inTurns(benchmark::State& state, const Send& one, Tally& oneTally, const Send& other, Tally& otherTally)
{
    for (int i = 0; i < 20; ++i) {
        one();
        other();
    }
    bool oneFirst = true;
    for (auto _ : state) {
        constexpr int kTurn = 100;
        if (oneFirst)
            oneTally.add(one, kTurn);
        otherTally.add(other, kTurn);
        if (!oneFirst)
            oneTally.add(one, kTurn);
        oneFirst = !oneFirst;
    }
}

// One request at a time over a kept connection, through the application's request core and through
// bare libcurl, in turns of 100 requests each way (which goes first alternates), so that both meet
// the machine's load alike; against the in-process sandbox (argument 0) and the separately started
// program (1). Reports each way's time, processor time and switches a request, and the core's time
// and processor time over bare libcurl's against the goal of 1.2 (with the separate program, this
// process's processor time is the client's alone, which a busy machine disturbs less than the clock).
void BM_OneAtATimeCoreAgainstBareCurl(benchmark::State& state)
{
    Server server(state.range(0) == 1);
    if (!server.started()) {
        state.SkipWithError("the sandbox could not start");
        return;
    }
    const Send core = throughTheRequestCore();
    BareCurl bare;
    const Send bareCurl = [&bare] { return bare.send(); };
    Tally coreTally, bareTally;
    inTurns(state, core, coreTally, bareCurl, bareTally);
    state.SetLabel(state.range(0) == 1 ? "separate travonix-sandbox" : "in-process sandbox");
    state.counters["core_us"] = coreTally.microsecondsPerRequest();
    state.counters["bare_us"] = bareTally.microsecondsPerRequest();
    state.counters["core_vs_bare"] = bareTally.seconds > 0 ? coreTally.seconds / bareTally.seconds : 0;
    state.counters["core_cpu_us"] = coreTally.requests ? 1e6 * coreTally.cpuSeconds / coreTally.requests : 0;
    state.counters["bare_cpu_us"] = bareTally.requests ? 1e6 * bareTally.cpuSeconds / bareTally.requests : 0;
    // Of the processor time, the calling thread's (the core's main thread) and the rest (its worker).
    state.counters["core_calling_thread_cpu_us"] = coreTally.microsecondsPerRequest(coreTally.callingThreadCPUSeconds);
    state.counters["core_other_threads_cpu_us"] =
        coreTally.microsecondsPerRequest(coreTally.cpuSeconds - coreTally.callingThreadCPUSeconds);
    state.counters["bare_calling_thread_cpu_us"] = bareTally.microsecondsPerRequest(bareTally.callingThreadCPUSeconds);
    state.counters["core_vs_bare_cpu"] = bareTally.cpuSeconds > 0 ? coreTally.cpuSeconds / bareTally.cpuSeconds : 0;
    state.counters["goal_core_vs_bare"] = 1.2;
    state.counters["core_switches"] = coreTally.switchesPerRequest();
    state.counters["bare_switches"] = bareTally.switchesPerRequest();
    state.counters["failures"] = static_cast<double>(coreTally.failures + bareTally.failures);
}
BENCHMARK(BM_OneAtATimeCoreAgainstBareCurl)
    ->ArgName("separate")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

// The same bare libcurl requests on the calling thread and handed to a thread of their own and back,
// in turns, against the separately started sandbox: what a worker thread alone costs over the
// calling thread, in time and in this process's processor time. A bench of its own, so that its
// turns change nothing of the core's.
void BM_OneAtATimeHandedOverAgainstBareCurl(benchmark::State& state)
{
    Server server(true);
    if (!server.started()) {
        state.SkipWithError("the sandbox could not start");
        return;
    }
    BareCurl bare;
    const Send bareCurl = [&bare] { return bare.send(); };
    HandedOverCurl handedOver;
    const Send handedOverCurl = [&handedOver] { return handedOver.send(); };
    Tally handedOverTally, bareTally;
    inTurns(state, handedOverCurl, handedOverTally, bareCurl, bareTally);
    state.counters["handed_over_us"] = handedOverTally.microsecondsPerRequest();
    state.counters["bare_us"] = bareTally.microsecondsPerRequest();
    state.counters["handed_over_vs_bare"] = bareTally.seconds > 0 ? handedOverTally.seconds / bareTally.seconds : 0;
    state.counters["handed_over_cpu_us"] = handedOverTally.microsecondsPerRequest(handedOverTally.cpuSeconds);
    state.counters["bare_cpu_us"] = bareTally.microsecondsPerRequest(bareTally.cpuSeconds);
    state.counters["handed_over_vs_bare_cpu"] =
        bareTally.cpuSeconds > 0 ? handedOverTally.cpuSeconds / bareTally.cpuSeconds : 0;
    state.counters["handed_over_switches"] = handedOverTally.switchesPerRequest();
    state.counters["bare_switches"] = bareTally.switchesPerRequest();
    state.counters["failures"] = static_cast<double>(handedOverTally.failures + bareTally.failures);
}
BENCHMARK(BM_OneAtATimeHandedOverAgainstBareCurl)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

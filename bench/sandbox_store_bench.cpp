// The stand-in server as its own program with a store (travonix-sandbox --store DIR), reached over
// HTTP by 256 clients on kept-alive connections, each a signed-in user of its own: reads (their
// profile, their travellers, their insured persons) and writes (a traveller added, then deleted)
// measured apart, on a store with the sample data and on one with 10,000 users' records besides
// (each an account, a session, two insured persons, three insurance orders with their payments and
// a trip order), both made by a seeding step through the stores' own operations. Also the program's
// start-up on the store of 10,000 users: until it listens (its stores are read behind), and until
// its first write is answered (which waits for every store).
#include <benchmark/benchmark.h>

#include "AccountStore.h"
#include "CatalogueStore.h"
#include "Digest.h"
#include "FlightOrderStore.h"
#include "NSBundle.h"
#include "OrderStore.h"
#include "PeopleStore.h"
#include "PropertyList.h"
#include "RecordStore.h"
#include "SandboxModules.h"
#include "SandboxProgram.h"
#include "SandboxServer.h"
#include "SandboxSessions.h"
#include "SandboxStoreFile.h"
#include "SandboxText.h"
#include "net/AppSecrets.h"
#include "net/RequestSigning.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kClients = 256;
constexpr int kManyUsers = 10000;

struct BenchUser {
    std::string userId;
    std::string sessionId;
};

// A store folder seeded once: the sample data, and `users` users with their records; the clients'
// users are the first kClients of them.
struct SeededStore {
    fs::path folder;
    std::vector<BenchUser> clients;
};

void addRecordsOf(SandboxState& state, const std::string& userId, int index, const json& product)
{
    auto& people = state.store<PeopleStore>();
    std::vector<std::string> persons;
    for (int p = 0; p < 2; ++p) {
        const json& added = people.addPerson(userId, {{"name", "旅客" + std::to_string(p)},
                                                      {"docType", "02"},
                                                      {"docNo", "G" + std::to_string(10000000 + index * 2 + p)},
                                                      {"birthDate", "1990-03-07"}});
        persons.push_back(sandboxText(added, "id"));
    }
    const std::string plan = sandboxText(sandboxField(product, "productplans")[0], "id");
    for (int o = 0; o < 3; ++o) {
        const json& order =
            state.store<OrderStore>().add({{"policyNo", "B" + std::to_string(index) + "-" + std::to_string(o)},
                                           {"userId", userId},
                                           {"productId", sandboxText(product, "id")},
                                           {"productPlanId", plan},
                                           {"startDate", state.clock().date(1)},
                                           {"endDate", state.clock().date(8)},
                                           {"price", "19.74"},
                                           {"status", o == 0 ? "0" : "2"},
                                           {"name", "旅客"},
                                           {"policyUserIdJson", "[" + persons[0] + "]"}});
        if (o > 0)
            state.store<RecordStore>().paid(userId, sandboxText(order, "policyNo"), 1974);
    }
    state.store<FlightOrderStore>().add({{"userid", userId},
                                         {"orderstatus", 1},
                                         {"date", state.clock().date(3)},
                                         {"flightnumber", "MU5101"},
                                         {"totalprice", "1250"},
                                         {"creattime", state.clock().now() * 1000.0},
                                         {"flightuser", json::array({{{"name", "旅客"}, {"cardno", "G1"}}})}});
}

// The seeded stores, removed when the bench ends.
struct SeededStores {
    std::map<int, SeededStore> byUsers;
    ~SeededStores()
    {
        for (const auto& [users, store] : byUsers)
            fs::remove_all(store.folder);
    }
};

const SeededStore& seededStore(int users)
{
    static SeededStores seeded;
    auto& stores = seeded.byUsers;
    if (auto found = stores.find(users); found != stores.end())
        return found->second;
    SeededStore& made = stores[users];
    made.folder = fs::temp_directory_path() /
                  ("travonix-store-bench-" + std::to_string(::getpid()) + "-" + std::to_string(users));
    fs::remove_all(made.folder);
    std::string error;
    SandboxServer::Options options;
    options.store = SandboxStoreFile::open(made.folder.string(), error);
    SandboxServer server(options);
    registerAllModules(server);
    if (!options.store || !server.start())
        return made;
    const int count = std::max(users, kClients);
    server.withState([&](SandboxState& state) {
        const json product = state.store<CatalogueStore>().products().at(0);
        auto& accounts = state.store<AccountStore>();
        for (int i = 0; i < count; ++i) {
            json account = accounts.newAccount("1");
            account["telephone"] = std::to_string(15000000000LL + i);
            account["nickname"] = "用户" + std::to_string(i);
            const std::string userId = sandboxText(accounts.add(std::move(account)), "id");
            const std::string sessionId = state.store<SandboxSessions>().open(userId);
            if (i < kClients)
                made.clients.push_back({userId, sessionId});
            if (users > 0)
                addRecordsOf(state, userId, i, product);
        }
        // Written whole, in one transaction.
        state.markAllChanged();
    });
    server.stop();
    return made;
}

std::string pathOf(const char* urlKey)
{
    static const json keys =
        PropertyList::readFile(std::string(TRAVONIX_RESOURCES_PATH) + "/api_address.plist").value_or(json::object());
    return "/travonix" + keys.value(urlKey, std::string());
}

// One signed request as the user; true when it was answered as done. `answer` gets its "msg".
bool ask(httplib::Client& client, const BenchUser& user, const std::string& path, json parameters, long serial,
         json* answer = nullptr)
{
    parameters["n"] = std::to_string(serial); // no two of one session carry one signature
    const json signedParameters = RequestSigning::handleParamsForSign(parameters, AppSecrets::newerCoreAppSecret());
    httplib::Params params;
    for (const auto& [key, value] : signedParameters.items())
        params.emplace(key, RequestSigning::valueText(value));
    const httplib::Headers identity = {
        {"x-travonix-req", "200/1/1/1/" + user.userId + "/bench/" + randomUUIDString() + "/" + user.sessionId}};
    auto result = client.Post(path, identity, params);
    if (!result || result->status != 200)
        return false;
    const auto reply = json::parse(result->body, nullptr, false);
    if (!reply.is_object() || reply.value("resultCode", std::string()) != "0")
        return false;
    if (answer)
        *answer = reply.value("msg", json());
    return true;
}

// Waits until the program answers a write, which waits for every store to be read: a traveller
// added, then deleted again. False when it failed.
bool firstWrite(const SandboxProgram& program, const BenchUser& user)
{
    httplib::Client client(program.host(), program.port());
    client.set_read_timeout(120, 0);
    json id;
    if (!ask(client, user, pathOf("addCommonInfoTourist"),
             {{"userId", user.userId},
              {"name", "王小明"},
              {"usertype", "1"},
              {"cardtype", "2"},
              {"cardno", "E7654321"},
              {"birthday", "1990-03-07"}},
             1000001, &id))
        return false;
    return ask(client, user, pathOf("deleteCommonInfoTourist"), {{"id", sandboxText(id)}}, 1000002);
}

struct Figures {
    double p50 = 0, p99 = 0, perSecond = 0;
    // Each client's first request (its connection opened, its session read from the file), all at
    // once, apart from the others: the cause named when the p99 misses its goal.
    double firstP50 = 0, laterP99 = 0;
    long failed = 0;
};

double percentileOf(std::vector<double>& values, double share)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[static_cast<size_t>(share * static_cast<double>(values.size() - 1))];
}

// The clients' requests against the program on the store: reads, or writes (add and delete pairs).
Figures load(const SeededStore& store, bool writes, int requestsEach)
{
    SandboxProgram program(store.folder.string());
    Figures figures;
    // Its stores are read behind its start: the load begins once they are (timed apart).
    if (!program.started() || !firstWrite(program, store.clients[0]))
        return figures;
    std::vector<double> latencies, firsts, laters;
    std::mutex latencyMutex;
    std::atomic<long> failed{0}, done{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> clients;
    const auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            const BenchUser& user = store.clients[static_cast<size_t>(c)];
            httplib::Client client(program.host(), program.port());
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(30, 0);
            std::vector<double> own;
            ++ready;
            while (ready < kClients)
                std::this_thread::yield();
            for (long r = 0; r < requestsEach; ++r) {
                const auto sent = std::chrono::steady_clock::now();
                bool ok = false;
                if (writes && r % 2 == 0) {
                    json id;
                    ok = ask(client, user, pathOf("addCommonInfoTourist"),
                             {{"userId", user.userId},
                              {"name", "王小明"},
                              {"usertype", "1"},
                              {"cardtype", "2"},
                              {"cardno", "E" + std::to_string(1000000 + r)},
                              {"birthday", "1990-03-07"}},
                             r, &id);
                    if (ok) {
                        own.push_back(
                            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
                        const auto removed = std::chrono::steady_clock::now();
                        ok = ask(client, user, pathOf("deleteCommonInfoTourist"), {{"id", sandboxText(id)}}, r + 1);
                        own.push_back(
                            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - removed)
                                .count());
                        ++r;
                        done += 2;
                        if (!ok)
                            ++failed;
                        continue;
                    }
                } else {
                    static const char* const reads[] = {"getUserInfo", "getCommonInfoTourist", "getAcciInsuredList"};
                    const char* key = reads[r % 3];
                    json parameters = {{"userId", user.userId}};
                    if (r % 3 == 1)
                        parameters = {{"userid", user.userId}};
                    ok = ask(client, user, pathOf(key), parameters, r);
                    // A user without travellers or insured persons is answered "no data": still a read
                    // that reached the store.
                    ok = ok || r % 3 != 0;
                }
                own.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
                ++done;
                if (!ok)
                    ++failed;
            }
            std::lock_guard lock(latencyMutex);
            latencies.insert(latencies.end(), own.begin(), own.end());
            if (!own.empty()) {
                firsts.push_back(own.front());
                laters.insert(laters.end(), own.begin() + 1, own.end());
            }
        });
    for (auto& client : clients)
        client.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.p50 = percentileOf(latencies, 0.5);
    figures.p99 = percentileOf(latencies, 0.99);
    figures.firstP50 = percentileOf(firsts, 0.5);
    figures.laterP99 = percentileOf(laters, 0.99);
    figures.perSecond = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    figures.failed = failed;
    return figures;
}

void BM_StoredServer(benchmark::State& state)
{
    NSBundle::setMainBundlePath(TRAVONIX_RESOURCES_PATH);
    const bool writes = state.range(0) == 1;
    const int requestsEach = writes ? 40 : 100;
    const SeededStore& sample = seededStore(0);
    const SeededStore& many = seededStore(kManyUsers);
    if (sample.clients.size() < kClients || many.clients.size() < kClients) {
        state.SkipWithError("the stores could not be seeded");
        return;
    }
    Figures withSample, withMany;
    for (auto _ : state) {
        withSample = load(sample, writes, requestsEach);
        withMany = load(many, writes, requestsEach);
        state.SetIterationTime(1);
    }
    state.counters["sample_p50_ms"] = withSample.p50;
    state.counters["sample_p99_ms"] = withSample.p99;
    state.counters["sample_per_s"] = withSample.perSecond;
    state.counters["users_p50_ms"] = withMany.p50;
    state.counters["users_p99_ms"] = withMany.p99;
    state.counters["users_per_s"] = withMany.perSecond;
    state.counters["worst_p99_ms"] = std::max(withSample.p99, withMany.p99);
    state.counters["first_p50_ms"] = std::max(withSample.firstP50, withMany.firstP50);
    state.counters["later_p99_ms"] = std::max(withSample.laterP99, withMany.laterP99);
    state.counters["median_ratio"] = withSample.p50 > 0 ? withMany.p50 / withSample.p50 : 0;
    // 2,000 requests a second or more is at most one second for 2,000 of them.
    const double slowest = std::min(withSample.perSecond, withMany.perSecond);
    state.counters["seconds_per_2000"] = slowest > 0 ? 2000 / slowest : 1e9;
    state.counters["failed_requests"] = static_cast<double>(withSample.failed + withMany.failed);
}
BENCHMARK(BM_StoredServer)
    ->ArgName("writes")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_StoredServerStart(benchmark::State& state)
{
    NSBundle::setMainBundlePath(TRAVONIX_RESOURCES_PATH);
    const SeededStore& many = seededStore(kManyUsers);
    if (many.clients.empty()) {
        state.SkipWithError("the store could not be seeded");
        return;
    }
    std::vector<double> times, untilWritten;
    const auto since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SandboxProgram program(many.folder.string());
        const double ms = since(start);
        if (!program.started()) {
            state.SkipWithError("the program did not start on the store");
            return;
        }
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
        if (!firstWrite(program, many.clients[0])) {
            state.SkipWithError("the first write after the start failed");
            return;
        }
        untilWritten.push_back(since(start));
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0 : values[values.size() / 2];
    };
    state.counters["startup_ms"] = median(times);
    state.counters["first_write_ms"] = median(untilWritten);
}
BENCHMARK(BM_StoredServerStart)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

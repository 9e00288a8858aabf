// The stand-in server as its own program with a store (travonix-sandbox --store DIR), reached over
// HTTP by 256 clients on kept-alive connections, each a signed-in user of its own, every reply checked
// against what it must say:
// - reads: the user's profile, the user's unpaid insurance orders (the order list's first page) and
//   insured persons;
// - writes: payments, each an insured person added, an insurance order for that person, the payment
//   signed, the payment provider's notification, and the order asked whether it is paid.
// Measured on a store of the sample data and the clients' users, and on one where 10,000 users more
// have their records. Every user is made through the routes, as a person makes one, against the
// program itself: a code asked for (read from the program's log, where the text message would go),
// the account registered, signed in, and, with records, an insured person and two insurance orders
// added and the first paid. Codes may be asked for from one address five times a minute, so the
// seeding clients take a loopback address of their own for each five users.
// Also the program's start-up on the store of 10,000 users: until it listens, and until its first
// write is answered; its memory once each of those users has signed in; and a payment of a user with
// 2,000 payments before it against a new user's.
#include <benchmark/benchmark.h>

#include "Digest.h"
#include "NSBundle.h"
#include "PaymentProvider.h"
#include "PropertyList.h"
#include "SandboxProgram.h"
#include "net/AppSecrets.h"
#include "net/RequestSigning.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 256;
constexpr int kManyUsers = 10000;
constexpr int kSeedingClients = 48;
constexpr int kUsersPerAddress = 5;
// The loop-back addresses the load's clients take, after the seeding's.
constexpr int kLoadAddresses = 50000;
const std::string kPassword = md5Hex("abc12345");

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string pathOf(const char* urlKey)
{
    static const json keys =
        PropertyList::readFile(std::string(TRAVONIX_RESOURCES_PATH) + "/api_address.plist").value_or(json::object());
    return "/travonix" + keys.value(urlKey, std::string());
}

// A date `days` from today on this machine's clock, which the program shares.
std::string dateIn(int days)
{
    const std::time_t when = std::time(nullptr) + static_cast<std::time_t>(days) * 86400;
    std::tm local{};
    localtime_r(&when, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

struct BenchUser {
    std::string phone;
    std::string userId;
    std::string sessionId;
    int index = 0;
};

// A signed request's answer: the reply's fields, or why there was none.
struct Answer {
    bool replied = false;
    std::string resultCode;
    json msg;
    std::string session; // of the reply header
    std::string text;    // the reply's "resultMsg", or what went wrong
    bool done() const { return replied && resultCode == "0"; }
};

// One signed request as `user` (signed out when its id is empty).
Answer ask(httplib::Client& client, const BenchUser& user, const std::string& path, json parameters)
{
    static std::atomic<long> serial{0};
    parameters["n"] = std::to_string(++serial); // no two of one session carry one signature
    const json signedParameters = RequestSigning::handleParamsForSign(parameters, AppSecrets::newerCoreAppSecret());
    httplib::Params params;
    for (const auto& [key, value] : signedParameters.items())
        params.emplace(key, RequestSigning::valueText(value));
    const httplib::Headers identity = {
        {"x-travonix-req", "200/1/1/1/" + user.userId + "/bench/" + randomUUIDString() + "/" + user.sessionId}};
    Answer answer;
    auto result = client.Post(path, identity, params);
    if (!result) {
        answer.text = "no reply";
        return answer;
    }
    if (result->status != 200) {
        answer.text = "HTTP " + std::to_string(result->status);
        return answer;
    }
    const auto reply = json::parse(result->body, nullptr, false);
    if (!reply.is_object()) {
        answer.text = "not JSON";
        return answer;
    }
    answer.replied = true;
    answer.resultCode = reply.value("resultCode", std::string());
    answer.msg = reply.value("msg", json());
    answer.text = reply.value("resultMsg", std::string());
    // "code/user/device/session/1"
    std::vector<std::string> fields(1);
    for (char c : result->get_header_value("x-travonix-res"))
        if (c == '/')
            fields.emplace_back();
        else
            fields.back() += c;
    if (fields.size() > 3)
        answer.session = fields[3];
    return answer;
}

// A text or number as text; empty for anything else.
std::string textOf(const json& value)
{
    return value.is_string() ? value.get<std::string>() : value.is_number() ? value.dump() : std::string();
}

std::string textOf(const json& value, const char* key)
{
    return value.is_object() && value.contains(key) ? textOf(value[key]) : std::string();
}

// The program's log, where the codes it sends are written: "verification code for TARGET: CODE".
class CodeLog {
public:
    explicit CodeLog(std::string path) : m_path(std::move(path)) {}
    // The code last sent to `target`, waiting for it a few seconds; empty when none came.
    std::string codeFor(const std::string& target)
    {
        const auto until = Clock::now() + std::chrono::seconds(10);
        do {
            {
                std::lock_guard lock(m_mutex);
                readNewLines();
                if (const auto found = m_codes.find(target); found != m_codes.end()) {
                    std::string code = found->second;
                    m_codes.erase(found);
                    return code;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (Clock::now() < until);
        return {};
    }

private:
    void readNewLines()
    {
        std::ifstream file(m_path);
        file.seekg(m_offset);
        std::string line;
        static const std::string marker = "verification code for ";
        while (std::getline(file, line)) {
            if (file.eof()) // a line still being written: read again later
                break;
            m_offset += static_cast<std::streamoff>(line.size() + 1);
            const auto at = line.find(marker);
            const auto colon = line.rfind(": ");
            if (at != std::string::npos && colon != std::string::npos && colon > at)
                m_codes[line.substr(at + marker.size(), colon - at - marker.size())] = line.substr(colon + 2);
        }
    }

    std::string m_path;
    std::mutex m_mutex;
    std::streamoff m_offset = 0;
    std::map<std::string, std::string> m_codes;
};

// A client whose connections come from the loopback address numbered `address` (127.1.x.y), so that
// the program counts its requests apart from other addresses'.
std::unique_ptr<httplib::Client> clientFrom(const SandboxProgram& program, int address)
{
    auto client = std::make_unique<httplib::Client>(program.host(), program.port());
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_read_timeout(60, 0);
    client->set_socket_options([address](int socket) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl((127u << 24) | (1u << 16) | static_cast<unsigned>(address & 0xffff));
        ::bind(socket, reinterpret_cast<const sockaddr*>(&from), sizeof from);
    });
    return client;
}

// A store folder seeded once (with the program's log beside it), and the clients' users.
struct SeededStore {
    fs::path root;
    fs::path folder;
    std::vector<BenchUser> clients;
    std::string failure; // why seeding stopped; empty when it did not
    double seconds = 0;
};

// An insurance order of plan 11 for one adult insured person, a week from `startIn` days on.
json orderOf(const BenchUser& user, const std::string& personId, int startIn)
{
    return {{"userId", user.userId},
            {"productPlanId", "11"},
            {"startDate", dateIn(startIn) + " 00:00:00"},
            {"endDate", dateIn(startIn + 6) + " 23:59:59"},
            {"premium", "19.74"},
            {"policyUserIdJson", "[" + personId + "]"},
            {"count", "1"}};
}

// An insured person of the user's, the `n`th the bench adds for it: its id, empty when refused.
std::string addPerson(httplib::Client& client, const BenchUser& user, int n, std::string& why)
{
    const Answer added = ask(client, user, pathOf("addPolicyUserTegether"),
                             {{"userid", user.userId},
                              {"name", "旅客"},
                              {"docType", "03"},
                              {"docNo", "G" + std::to_string(10000000 + user.index * 1000 + n)},
                              {"birthDate", "1990-03-07"}});
    const std::string id = textOf(added.msg, "id");
    if (!added.done() || id.empty())
        why = "an insured person was not added: " + added.text;
    return added.done() ? id : std::string();
}

// The user's order `policyNo` paid as a person pays it: signed, the provider's notification, and
// the server asked whether it is paid. Each request's milliseconds go to `timed`.
bool pay(httplib::Client& client, const BenchUser& user, const std::string& policyNo, std::string& why,
         const std::function<void(const char*, double)>& timed = nullptr)
{
    auto start = Clock::now();
    const Answer signedPayment =
        ask(client, user, pathOf("doalipayRequest"), {{"policyNo", policyNo}, {"payType", "0"}, {"price", "19.74"}});
    if (timed)
        timed("sign", millisecondsSince(start));
    if (!signedPayment.done() || !signedPayment.msg.is_string()) {
        why = "a payment was not signed: " + signedPayment.text;
        return false;
    }
    start = Clock::now();
    const bool notified = PaymentProvider().notifyAlipayPayment(signedPayment.msg.get<std::string>());
    if (timed)
        timed("notify", millisecondsSince(start));
    if (!notified) {
        why = "the provider's notification was refused";
        return false;
    }
    start = Clock::now();
    const Answer asked = ask(client, user, pathOf("queryPayResult"), {{"policyNo", policyNo}, {"payType", "0"}});
    if (timed)
        timed("query", millisecondsSince(start));
    if (!asked.done() || !asked.msg.is_object() || asked.msg.value("paid", false) != true) {
        why = "a paid order was not paid: " + asked.text;
        return false;
    }
    return true;
}

// User `index` made through the routes and signed in; with records, an insured person and two orders
// of theirs, the first paid. False with `why` when a reply was not the one it must be.
bool makeUser(httplib::Client& client, CodeLog& codes, int index, bool withRecords, BenchUser& user, std::string& why)
{
    user.index = index;
    user.phone = std::to_string(15000000000LL + index);
    const BenchUser guest;
    const Answer asked =
        ask(client, guest, pathOf("getCheckCode"), {{"phone", user.phone}, {"type", "1"}, {"role", "1"}});
    const std::string code = asked.done() ? codes.codeFor(user.phone) : std::string();
    if (code.empty()) {
        why = "no code for " + user.phone + ": " + asked.text;
        return false;
    }
    const Answer registered = ask(client, guest, pathOf("registerAccount"),
                                  {{"phone", user.phone},
                                   {"type", "1"},
                                   {"code", code},
                                   {"password", kPassword},
                                   {"nickname", "用户" + std::to_string(index)}});
    if (!registered.done()) {
        why = "not registered: " + registered.text;
        return false;
    }
    const Answer signedIn =
        ask(client, guest, pathOf("loginAccount"), {{"phone", user.phone}, {"type", "1"}, {"password", kPassword}});
    user.userId = textOf(signedIn.msg, "id");
    user.sessionId = signedIn.session;
    if (!signedIn.done() || user.userId.empty() || user.sessionId.empty()) {
        why = "not signed in: " + signedIn.text;
        return false;
    }
    if (!withRecords)
        return true;
    const std::string person = addPerson(client, user, 0, why);
    if (person.empty())
        return false;
    std::string first;
    for (int startIn : {2, 12}) {
        const Answer ordered = ask(client, user, pathOf("createLocalOrder"), orderOf(user, person, startIn));
        const std::string policyNo = textOf(ordered.msg, "policyNo");
        if (!ordered.done() || policyNo.empty()) {
            why = "an order was not made: " + ordered.text;
            return false;
        }
        if (first.empty())
            first = policyNo;
    }
    return pay(client, user, first, why);
}

// The seeded stores, removed when the bench ends.
struct SeededStores {
    std::map<int, SeededStore> byUsers;
    ~SeededStores()
    {
        for (const auto& [users, store] : byUsers) {
            std::error_code ignored;
            fs::remove_all(store.root, ignored);
        }
    }
};

// The store of the sample data, the clients' users with their records, and `others` users more with
// theirs, made through the routes against the program on a new folder.
const SeededStore& seededStore(int others)
{
    static SeededStores seeded;
    auto& stores = seeded.byUsers;
    if (auto found = stores.find(others); found != stores.end())
        return found->second;
    SeededStore& made = stores[others];
    made.root = fs::temp_directory_path() /
                ("travonix-store-bench-" + std::to_string(::getpid()) + "-" + std::to_string(others));
    made.folder = made.root / "store";
    std::error_code ignored;
    fs::remove_all(made.root, ignored);
    fs::create_directories(made.root);
    const std::string log = (made.root / "program.log").string();
    SandboxProgram program(made.folder.string(), log);
    if (!program.started()) {
        made.failure = "the program did not start";
        return made;
    }
    CodeLog codes(log);
    const int users = kClients + others;
    made.clients.resize(kClients);
    std::atomic<int> next{0};
    std::mutex failureMutex;
    std::vector<std::thread> seeders;
    const auto start = Clock::now();
    for (int s = 0; s < kSeedingClients; ++s)
        seeders.emplace_back([&] {
            std::unique_ptr<httplib::Client> client;
            int address = -1;
            for (int index = next++; index < users; index = next++) {
                // Each five users' codes asked from an address of their own.
                if (index / kUsersPerAddress != address) {
                    address = index / kUsersPerAddress;
                    client = clientFrom(program, address);
                }
                BenchUser user;
                std::string why;
                if (!makeUser(*client, codes, index, true, user, why)) {
                    std::lock_guard lock(failureMutex);
                    made.failure = "user " + std::to_string(index) + ": " + why;
                    next = users;
                    return;
                }
                if (index < kClients)
                    made.clients[static_cast<size_t>(index)] = user;
            }
        });
    for (auto& seeder : seeders)
        seeder.join();
    made.seconds = millisecondsSince(start) / 1000;
    return made;
}

// A write the program answers once its stores are ready: a traveller added, then deleted again.
bool firstWrite(const SandboxProgram& program, const BenchUser& user)
{
    httplib::Client client(program.host(), program.port());
    client.set_read_timeout(120, 0);
    const Answer added = ask(client, user, pathOf("addCommonInfoTourist"),
                             {{"userId", user.userId},
                              {"name", "王小明"},
                              {"usertype", "1"},
                              {"cardtype", "2"},
                              {"cardno", "E7654321"},
                              {"birthday", "1990-03-07"}});
    const std::string id = added.msg.is_object() ? textOf(added.msg, "id") : textOf(added.msg);
    return added.done() && !id.empty() && ask(client, user, pathOf("deleteCommonInfoTourist"), {{"id", id}}).done();
}

double percentileOf(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[static_cast<size_t>(share * static_cast<double>(values.size() - 1))];
}

// What one load measured: each request's milliseconds by kind, the requests a second, the replies
// that were not what they must be (and the first of them).
struct Figures {
    std::map<std::string, std::vector<double>> byKind;
    std::vector<double> all, firsts, laters;
    double perSecond = 0;
    long failed = 0;
    std::string firstFailure;
    double p(double share) const { return percentileOf(all, share); }
    double kindP(const std::string& kind, double share) const
    {
        const auto found = byKind.find(kind);
        return found == byKind.end() ? 0.0 : percentileOf(found->second, share);
    }
};

// A read as `user` and whether its reply is the one it must be: the profile of that user, its one
// unpaid order, its insured persons (the first the seeding added among them).
bool checkedRead(httplib::Client& client, const BenchUser& user, int kind, std::string& why)
{
    if (kind == 0) {
        const Answer profile = ask(client, user, pathOf("getUserInfo"), {{"userId", user.userId}});
        if (profile.done() && textOf(profile.msg, "id") == user.userId &&
            textOf(profile.msg, "telephone") == user.phone)
            return true;
        why = "profile: " + profile.text;
        return false;
    }
    if (kind == 1) {
        const Answer list = ask(client, user, "/travonix/policy/myPolicy",
                                {{"userId", user.userId}, {"type", "0"}, {"pageIndex", "1"}});
        const bool own = list.done() && list.msg.is_array() && !list.msg.empty() &&
                         std::all_of(list.msg.begin(), list.msg.end(),
                                     [&](const json& order) { return textOf(order, "userId") == user.userId; });
        if (own)
            return true;
        why = "order list: " + list.text + " " + list.msg.dump().substr(0, 200);
        return false;
    }
    const Answer persons = ask(client, user, pathOf("getAcciInsuredList"), {{"userid", user.userId}});
    const std::string docNo = "G" + std::to_string(10000000 + user.index * 1000);
    const bool found = persons.done() && persons.msg.is_array() &&
                       std::any_of(persons.msg.begin(), persons.msg.end(),
                                   [&](const json& person) { return textOf(person, "docNo") == docNo; });
    if (found)
        return true;
    why = "insured persons: " + persons.text + " " + persons.msg.dump().substr(0, 200);
    return false;
}

// The clients' requests against the program on the store: reads (profile, order list, insured
// persons in turn, `rounds` of each), or writes (`rounds` payments, five requests each).
Figures load(const SeededStore& store, bool writes, int rounds)
{
    SandboxProgram program(store.folder.string());
    Figures figures;
    // The load begins once the program answers a write (its start-up is timed apart).
    if (!program.started() || !firstWrite(program, store.clients[0])) {
        figures.failed = 1;
        figures.firstFailure = "the program did not answer its first write";
        return figures;
    }
    std::mutex mutex;
    std::atomic<long> done{0}, failed{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> clients;
    const auto start = Clock::now();
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            const BenchUser& user = store.clients[static_cast<size_t>(c)];
            // Each user from an address of its own, as people are: the program takes no more than 256
            // connections from one address, and the payment provider's notices come from 127.0.0.1.
            const auto connection = clientFrom(program, kLoadAddresses + c);
            httplib::Client& client = *connection;
            client.set_read_timeout(30, 0);
            std::map<std::string, std::vector<double>> own;
            std::vector<double> inOrder;
            std::string why;
            long wrong = 0;
            const auto timed = [&](const char* kind, double ms) {
                own[kind].push_back(ms);
                inOrder.push_back(ms);
                ++done;
            };
            ++ready;
            while (ready < kClients)
                std::this_thread::yield();
            for (int round = 0; round < rounds; ++round) {
                if (!writes) {
                    static const char* const kinds[] = {"profile", "order_list", "insured_persons"};
                    for (int kind = 0; kind < 3; ++kind) {
                        const auto sent = Clock::now();
                        const bool ok = checkedRead(client, user, kind, why);
                        timed(kinds[kind], millisecondsSince(sent));
                        wrong += ok ? 0 : 1;
                    }
                    continue;
                }
                auto sent = Clock::now();
                const std::string person = addPerson(client, user, 1 + round, why);
                timed("insured_person", millisecondsSince(sent));
                if (person.empty()) {
                    ++wrong;
                    continue;
                }
                sent = Clock::now();
                const Answer ordered = ask(client, user, pathOf("createLocalOrder"), orderOf(user, person, 2));
                timed("order", millisecondsSince(sent));
                const std::string policyNo = textOf(ordered.msg, "policyNo");
                if (!ordered.done() || policyNo.empty()) {
                    why = "an order was not made: " + ordered.text;
                    ++wrong;
                    continue;
                }
                wrong += pay(client, user, policyNo, why, timed) ? 0 : 1;
            }
            std::lock_guard lock(mutex);
            failed += wrong;
            if (wrong && figures.firstFailure.empty())
                figures.firstFailure = why;
            for (auto& [kind, values] : own) {
                auto& all = figures.byKind[kind];
                all.insert(all.end(), values.begin(), values.end());
                figures.all.insert(figures.all.end(), values.begin(), values.end());
            }
            if (!inOrder.empty()) {
                figures.firsts.push_back(inOrder.front());
                figures.laters.insert(figures.laters.end(), inOrder.begin() + 1, inOrder.end());
            }
        });
    for (auto& client : clients)
        client.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.perSecond = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    figures.failed = failed;
    return figures;
}

void BM_StoredServer(benchmark::State& state)
{
    NSBundle::setMainBundlePath(TRAVONIX_RESOURCES_PATH);
    const bool writes = state.range(0) == 1;
    const int rounds = writes ? 8 : 34;
    const SeededStore& sample = seededStore(0);
    const SeededStore& many = seededStore(kManyUsers);
    for (const SeededStore* store : {&sample, &many})
        if (!store->failure.empty()) {
            state.SkipWithError(("the store was not seeded: " + store->failure).c_str());
            return;
        }
    Figures withSample, withMany;
    for (auto _ : state) {
        withSample = load(sample, writes, rounds);
        withMany = load(many, writes, rounds);
        state.SetIterationTime(1);
    }
    state.counters["seeding_10000_users_s"] = many.seconds;
    state.counters["sample_p50_ms"] = withSample.p(0.5);
    state.counters["sample_p99_ms"] = withSample.p(0.99);
    state.counters["sample_per_s"] = withSample.perSecond;
    state.counters["users_p50_ms"] = withMany.p(0.5);
    state.counters["users_p99_ms"] = withMany.p(0.99);
    state.counters["users_per_s"] = withMany.perSecond;
    state.counters["worst_p99_ms"] = std::max(withSample.p(0.99), withMany.p(0.99));
    for (const auto& [kind, values] : withMany.byKind)
        state.counters[kind + "_p99_ms"] = std::max(withSample.kindP(kind, 0.99), withMany.kindP(kind, 0.99));
    state.counters["first_p50_ms"] = std::max(percentileOf(withSample.firsts, 0.5), percentileOf(withMany.firsts, 0.5));
    state.counters["later_p99_ms"] =
        std::max(percentileOf(withSample.laters, 0.99), percentileOf(withMany.laters, 0.99));
    state.counters["median_ratio"] = withSample.p(0.5) > 0 ? withMany.p(0.5) / withSample.p(0.5) : 0;
    const double slowest = std::min(withSample.perSecond, withMany.perSecond);
    state.counters["per_s"] = slowest;
    // 2,000 requests a second or more is at most one second for 2,000 of them.
    state.counters["seconds_per_2000"] = slowest > 0 ? 2000 / slowest : 1e9;
    state.counters["failed_requests"] = static_cast<double>(withSample.failed + withMany.failed);
    const std::string& firstFailure = withSample.firstFailure.empty() ? withMany.firstFailure : withSample.firstFailure;
    if (!firstFailure.empty())
        state.SetLabel("first wrong reply: " + firstFailure);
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
    if (!many.failure.empty()) {
        state.SkipWithError(("the store was not seeded: " + many.failure).c_str());
        return;
    }
    std::vector<double> times, untilWritten;
    for (auto _ : state) {
        const auto start = Clock::now();
        SandboxProgram program(many.folder.string());
        const double ms = millisecondsSince(start);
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
        untilWritten.push_back(millisecondsSince(start));
    }
    state.counters["startup_ms"] = percentileOf(times, 0.5);
    state.counters["first_write_ms"] = percentileOf(untilWritten, 0.5);
}
BENCHMARK(BM_StoredServerStart)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The resident memory of a process, in MB (VmRSS of /proc/PID/status); 0 when it cannot be read.
double residentMB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// The program's memory after 10,000 users and the clients' have signed in once: started on the store
// of those users (made through the routes), its resident memory once it answers a write, and after
// each user signed in with their password, every reply checked (the user's own id, a session).
void BM_SignInMemory(benchmark::State& state)
{
    constexpr int kSigningClients = 16;
    NSBundle::setMainBundlePath(TRAVONIX_RESOURCES_PATH);
    const SeededStore& many = seededStore(kManyUsers);
    if (!many.failure.empty()) {
        state.SkipWithError(("the store was not seeded: " + many.failure).c_str());
        return;
    }
    double before = 0, after = 0;
    std::atomic<long> failed{0};
    std::string firstFailure;
    std::mutex failureMutex;
    for (auto _ : state) {
        SandboxProgram program(many.folder.string());
        if (!program.started() || !firstWrite(program, many.clients[0])) {
            state.SkipWithError("the program did not answer its first write");
            return;
        }
        before = residentMB(program.pid());
        const int users = kClients + kManyUsers;
        std::atomic<int> next{0};
        std::vector<std::thread> signing;
        for (int c = 0; c < kSigningClients; ++c)
            signing.emplace_back([&, c] {
                const auto client = clientFrom(program, kLoadAddresses + c);
                const BenchUser guest;
                for (int index = next++; index < users; index = next++) {
                    const std::string phone = std::to_string(15000000000LL + index);
                    const Answer signedIn = ask(*client, guest, pathOf("loginAccount"),
                                                {{"phone", phone}, {"type", "1"}, {"password", kPassword}});
                    const std::string id = textOf(signedIn.msg, "id");
                    const bool own = signedIn.done() && !id.empty() && !signedIn.session.empty() &&
                                     (index >= kClients || id == many.clients[static_cast<size_t>(index)].userId);
                    if (own)
                        continue;
                    ++failed;
                    std::lock_guard lock(failureMutex);
                    if (firstFailure.empty())
                        firstFailure = "sign-in of " + phone + ": " + signedIn.text;
                }
            });
        for (auto& thread : signing)
            thread.join();
        after = residentMB(program.pid());
        state.SetIterationTime(1);
    }
    state.counters["start_rss_MB"] = before;
    state.counters["signed_in_rss_MB"] = after;
    state.counters["memory_growth_MB"] = after - before;
    state.counters["failed_requests"] = static_cast<double>(failed);
    if (!firstFailure.empty())
        state.SetLabel("first wrong reply: " + firstFailure);
}
BENCHMARK(BM_SignInMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// An insurance order of the user's made, paid as a person pays it, surrendered (a payment, a refund,
// and their wallet rows), and deleted (a user keeps 300 orders at most): its milliseconds, or a
// negative value with `why`.
double payAndSurrender(httplib::Client& client, const BenchUser& user, const std::string& person, std::string& why,
                       const std::function<void(const char*, double)>& timed = nullptr)
{
    const auto start = Clock::now();
    // One request of the cycle, timed by its kind; false with `why` when its reply is not done.
    const auto step = [&](const char* kind, const std::string& path, json parameters, Answer& answer) {
        const auto sent = Clock::now();
        answer = ask(client, user, path, std::move(parameters));
        if (timed)
            timed(kind, millisecondsSince(sent));
        if (!answer.done())
            why = std::string(kind) + " was refused: " + answer.text;
        return answer.done();
    };
    Answer ordered, surrendered, deleted;
    if (!step("order", pathOf("createLocalOrder"), orderOf(user, person, 2), ordered))
        return -1;
    const std::string policyNo = textOf(ordered.msg, "policyNo");
    const bool ok =
        !policyNo.empty() && pay(client, user, policyNo, why, timed) &&
        step("surrender", "/travonix/policy/surrender", {{"policyNo", policyNo}, {"type", "1"}}, surrendered) &&
        step("delete", "/travonix/policy/deletePolicy", {{"policyNosJson", json::array({policyNo}).dump()}}, deleted);
    return ok ? millisecondsSince(start) : -1;
}

// The wallet rows of a kind ("0" payments, "1" refunds) the user is shown, over every month.
size_t walletRows(httplib::Client& client, const BenchUser& user, const char* kind)
{
    const Answer months =
        ask(client, user, pathOf("selectByTransactionType"), {{"userid", user.userId}, {"type", kind}});
    size_t rows = 0;
    if (months.done() && months.msg.is_array())
        for (const auto& month : months.msg)
            rows += month.is_object() && month.contains("records") ? month["records"].size() : 0;
    return rows;
}

// A user with a long history pays as fast as a new one: 2,000 orders of one user made, paid,
// surrendered and deleted through the routes, then a cycle timed in turn for that user and a new one.
void BM_PaymentHistory(benchmark::State& state)
{
    constexpr int kHistory = 2000;
    constexpr int kTimed = 40;
    NSBundle::setMainBundlePath(TRAVONIX_RESOURCES_PATH);
    const fs::path root = fs::temp_directory_path() / ("travonix-history-bench-" + std::to_string(::getpid()));
    std::error_code ignored;
    fs::remove_all(root, ignored);
    fs::create_directories(root);
    const std::string log = (root / "program.log").string();
    std::vector<double> longer, newer;
    std::map<std::string, std::vector<double>> longerKinds, newerKinds;
    std::string why;
    size_t paidRows = 0, refundRows = 0;
    {
        SandboxProgram program((root / "store").string(), log);
        CodeLog codes(log);
        const auto client = clientFrom(program, 1);
        BenchUser old, fresh;
        std::string oldPerson, freshPerson;
        bool ok = program.started() && makeUser(*client, codes, 0, false, old, why) &&
                  makeUser(*client, codes, 1, false, fresh, why) &&
                  !(oldPerson = addPerson(*client, old, 0, why)).empty() &&
                  !(freshPerson = addPerson(*client, fresh, 0, why)).empty();
        for (int cycle = 0; ok && cycle < kHistory; ++cycle)
            ok = payAndSurrender(*client, old, oldPerson, why) >= 0;
        for (auto _ : state) {
            for (int cycle = 0; ok && cycle < kTimed; ++cycle) {
                const double history = payAndSurrender(*client, old, oldPerson, why, [&](const char* kind, double ms) {
                    longerKinds[kind].push_back(ms);
                });
                const double none = payAndSurrender(*client, fresh, freshPerson, why, [&](const char* kind, double ms) {
                    newerKinds[kind].push_back(ms);
                });
                ok = history >= 0 && none >= 0;
                longer.push_back(history);
                newer.push_back(none);
            }
            state.SetIterationTime(1);
        }
        paidRows = walletRows(*client, old, "0");
        refundRows = walletRows(*client, old, "1");
        if (!ok)
            state.SkipWithError(("a cycle failed: " + why).c_str());
    }
    fs::remove_all(root, ignored);
    const double withHistory = percentileOf(longer, 0.5), withNone = percentileOf(newer, 0.5);
    state.counters["history_payments"] = static_cast<double>(paidRows);
    state.counters["history_refunds"] = static_cast<double>(refundRows);
    state.counters["history_cycle_p50_ms"] = withHistory;
    state.counters["new_cycle_p50_ms"] = withNone;
    state.counters["history_ratio"] = withNone > 0 ? withHistory / withNone : 0;
    const auto expected = static_cast<double>(kHistory + kTimed);
    state.counters["history_wallet_rows_wrong"] =
        std::abs(static_cast<double>(paidRows) - expected) + std::abs(static_cast<double>(refundRows) - expected);
    for (const auto& [kind, values] : longerKinds) {
        const double none = percentileOf(newerKinds[kind], 0.5);
        state.counters[kind + "_ratio"] = none > 0 ? percentileOf(values, 0.5) / none : 0;
    }
    if (paidRows != static_cast<size_t>(kHistory + kTimed) || refundRows != paidRows)
        state.SetLabel("the wallet does not list every payment and refund");
    else if (withHistory > 1.5 * withNone)
        state.SetLabel("a user with a long history pays more slowly than a new one");
}
BENCHMARK(BM_PaymentHistory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

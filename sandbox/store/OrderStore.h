#pragma once

#include "OrderStates.h"

#include "SandboxRows.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class SandboxClock;
class SandboxState;

// The orders module's insurance orders, the one place they are written. Each order is the detail
// record that "/policy/policyDetial" answers ("policyNo", "state", "customer", "productplan", "users",
// ...) plus its owner "userId". An order the order form creates keeps its request parameters too.
// Its "state" and each person's "policystatus" are read and written as PolicyState.
class OrderStore {
public:
    explicit OrderStore(SandboxState& state) : m_state(state) {}

    // Its rows (see SandboxState::store): "orders" by order number, and "policies", the order and
    // owner of each electronic policy number, both read one user at a time on that user's first use;
    // "samples", what the sample orders are built from while they wait.
    static constexpr const char* kStoreName = "orders";
    static std::vector<SandboxTable> tables()
    {
        return {{"orders", "userId", {"productId"}, false, true},
                {"samples", "", {}},
                {"policies", "userId", {"policyNo"}, false, true}};
    }
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const;
    // The row handed to `look` where it is held (a policy's small row made for it).
    void lookAtRow(const std::string& table, const std::string& key, const SandboxRowLook& look) const;
    void loadRow(const std::string& table, const std::string& key, const nlohmann::json& body);
    // Drops the user's orders from memory; they are read again when next needed.
    void forgetRowsOf(const std::string& table, const std::string& userId);

    // Sample orders for the sample users who may buy: every state, both product types, three pages a
    // tab; their electronic policies are served under `baseURL`, dated from today as it is now.
    void seed(const std::string& baseURL);

    // For readers of the committed rows: an order row as kept (throws for one of the wrong shape, or
    // kept under another user than `userId` when one is named), and an order moved on by `today` as
    // the lists and details show it (a move never takes it out of its list's tab).
    static void checkRow(const std::string& key, const nlohmann::json& body, const std::string& userId = {});
    static bool moveOn(nlohmann::json& order, const std::string& today);

    // A user's orders, newest first, each in the state its dates give it today.
    const nlohmann::json& ofUser(const std::string& userId);
    // Every user's orders (each user's newest first): every row is read. For tools and tests; a
    // request reads its user's alone.
    nlohmann::json all();
    // The order of that number handed out for change: its row and its policies' rows are compared at
    // the commit.
    nlohmann::json* find(const std::string& policyNo);
    // The order of that number, to be read only: nothing of it is marked as changed.
    const nlohmann::json* order(const std::string& policyNo);
    // The digest of one of its orders' text (sandboxJSONDigest: what a payment is signed for), kept
    // until the order is next handed out for change or let go of.
    std::string digestOf(const nlohmann::json& order);
    // The order and insured person of an electronic policy number.
    std::optional<std::pair<const nlohmann::json*, const nlohmann::json*>> findPolicy(const std::string& epolicyno);

    // Keeps an order the order form created (its request parameters with "policyNo", "price",
    // "status"), completed into a detail record; answers the record.
    const nlohmann::json& add(nlohmann::json order);
    // Sets changed fields of an order and rebuilds its holder and insured persons from them.
    void change(nlohmann::json& order, const nlohmann::json& fields);
    bool remove(const std::string& policyNo);

    // An unpaid order paid: each insured person gets an electronic policy served under `baseURL`.
    void issue(nlohmann::json& order, const std::string& baseURL);
    // The whole order surrendered.
    void surrender(nlohmann::json& order);
    // The insured persons with these electronic policy numbers surrendered, all or none: each must be
    // the user's own, on an issued order, not surrendered before, and their cover not yet started (a
    // person in force or ended is refused as such). An order whose last person goes is surrendered.
    enum class PolicySurrender { Surrendered, NotFound, AlreadySurrendered, InForce, Ended };
    PolicySurrender surrenderPolicies(const std::string& userId, const std::vector<std::string>& epolicynos);

private:
    // What the sample orders are built from once they are first needed.
    struct Samples {
        std::string baseURL;
        double day = 0; // seconds since 1970 when they were seeded
    };
    // The orders of one user whose rows were read, newest first.
    struct UserOrders {
        nlohmann::json list = nlohmann::json::array();
        std::string followedDay; // the day they were last moved on by
    };

    // A user's orders, their rows read on first use, with the samples built first if they are still
    // waiting, each order and person moved on by today.
    UserOrders& userOrders(const std::string& userId);
    // The order of that number in its user's list (read first when it is not), or null.
    nlohmann::json* located(const std::string& policyNo);
    void buildWaitingSamples();
    // Moves issued orders and persons on by today: in force from their start, ended after their end.
    void followToday(UserOrders& orders);
    void followToday(nlohmann::json& order);
    void buildSamples(const Samples& samples);
    static void surrenderPerson(nlohmann::json& person);
    // An order handed out for change: its row and its policies' rows are compared at the commit.
    nlohmann::json* changing(nlohmann::json* order);
    // The numbers of an order and of its persons' electronic policies, known from now on, or no more.
    void index(const nlohmann::json& order, const std::string& userId);
    void unindex(const nlohmann::json& order);
    void recordSample(const nlohmann::json& order, const SandboxClock& clock, int bought, int start);
    void complete(nlohmann::json& order);

    SandboxState& m_state;
    std::map<std::string, UserOrders> m_byUser;              // the users whose rows were read
    std::unordered_map<std::string, std::string> m_ownerOf;  // an order's number to its user
    std::unordered_map<std::string, std::string> m_policyOf; // an electronic policy number to its order's
    std::unordered_map<std::string, std::string> m_digests;  // an order's number to its text's digest
    std::optional<Samples> m_samples;
};

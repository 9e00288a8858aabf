#pragma once

#include "OrderStates.h"

#include "SandboxRows.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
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

    // Its rows (see SandboxState::store): "orders" by order number, oldest first, and "samples",
    // what the sample orders are built from while they wait; and the older layout's document.
    static constexpr const char* kStoreName = "orders";
    static std::vector<SandboxTable> tables() { return {{"orders", "userId", {"productId"}}, {"samples", "", {}}}; }
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const;
    std::optional<nlohmann::json> row(const std::string& table, const std::string& key) const;
    void loadRow(const std::string& table, const std::string& key, const nlohmann::json& body);
    void loaded();
    void load(const nlohmann::json& document);

    // Sample orders for the sample users who may buy: every state, both product types, three pages a
    // tab; their electronic policies are served under `baseURL`. They are dated from today as it is
    // now, but built the first time the orders are used: no request at launch reads them.
    void seed(const std::string& baseURL);

    const nlohmann::json& all() { return orders(); }
    nlohmann::json* find(const std::string& policyNo);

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

    // The orders, with the samples built into them first if they are still waiting, each order and
    // person in the state its dates give it today.
    nlohmann::json& orders();
    // Moves issued orders and persons on by today: in force from their start, ended after their end.
    void followToday();
    void followToday(nlohmann::json& order);
    void buildSamples(const Samples& samples);
    static void surrenderPerson(nlohmann::json& person);
    // An order handed out for change: its row is compared at the commit.
    nlohmann::json* changing(nlohmann::json* order);
    void recordSample(const nlohmann::json& order, const SandboxClock& clock, int bought, int start);
    void complete(nlohmann::json& order);

    SandboxState& m_state;
    nlohmann::json m_orders = nlohmann::json::array();
    std::optional<Samples> m_samples;
    std::string m_followedDay; // the day every order was last moved on by
};

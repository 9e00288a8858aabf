#pragma once

#include "OrderStates.h"

#include "RecordRows.h"
#include "SandboxRows.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class SandboxReadView;
class SandboxState;

// The rewards module's records, the one place they are written: each user's wallet rows (payments and
// refunds that happened) and points rows, and the points an insurance order earns. Points are whole:
// an order earns one point per whole yuan paid, credited on the day after its policy starts (to the
// account's "availableintegral" and "allintegral"), and a surrender takes them back. Payments and
// refunds reach it from the stores that settle them (OrderStore, FlightOrderStore).
class RecordStore {
public:
    explicit RecordStore(SandboxState& state) : m_state(state) {}

    // Its rows (see SandboxState::store): "payments", "refunds" and "points" (a row per record, by its
    // id, under its user), "earnings" (by order, under its user) and "owed" (by user id), each read one
    // user at a time when that user's rows of it are first needed; "paidAt" (by order).
    static constexpr const char* kStoreName = "records";
    static std::vector<SandboxTable> tables();
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const;
    // The row handed to `look`: a record where it is held, an earning's, payment day's or debt's
    // small row made for it.
    void lookAtRow(const std::string& table, const std::string& key, const SandboxRowLook& look) const;
    void loadRow(const std::string& table, const std::string& key, nlohmann::json body);
    void forgetRowsOf(const std::string& table, const std::string& userId);

    // The sample points rows of data/rewards/records.json; the wallet rows come from the sample orders
    // they stand for, as those are written.
    void seed(const nlohmann::json& records);

    // A payment of `cents` by the user for an order (`orderKey` names it for its later refund), now or
    // at `millis` (a sample order's).
    void paid(const std::string& userId, const std::string& orderKey, int64_t cents,
              std::optional<double> millis = std::nullopt);
    // A refund of `cents` of that order.
    void refunded(const std::string& userId, const std::string& orderKey, int64_t cents,
                  std::optional<double> millis = std::nullopt);
    // The points an insurance order earns for `cents` paid, credited the day after `startDate`.
    void earn(const std::string& userId, const std::string& orderKey, int64_t cents, const std::string& startDate);
    // The points earned for `cents` of the order taken back (all that are left when `all`): a pending
    // credit shrinks, a credited one is taken from the account with a row. Points already spent
    // cannot be taken from the balance: they are owed, and the next credits pay them first. A row
    // tells the points owed it left ("oweintegral"), and a credit row the owed points it paid.
    void takeBack(const std::string& orderKey, int64_t cents, bool all);
    // Points spent on an exchange: lowers the available points, with a row.
    void spend(const std::string& userId, long long points);

    // Credits every earning of the user whose day has come (by the sandbox's clock).
    void creditDue(const std::string& userId);

    // The user's wallet rows of a kind or points rows, by month, newest
    // first: [{"month", "records"|"list": [...]}]; empty when there are none. The sample orders are
    // written first, with their rows.
    nlohmann::json walletMonths(const std::string& userId, WalletKind kind);
    nlohmann::json pointsMonths(const std::string& userId);
    // Read from what is committed (see SandboxReadView): the user's wallet rows of a kind, and the
    // points rows, by month as above; the points whose day has come shown credited (and an account
    // as committed with its points as they then are) as creditDue would credit them, without
    // writing them.
    static nlohmann::json walletMonths(const SandboxReadView& view, const std::string& userId, WalletKind kind);
    static nlohmann::json pointsMonths(const SandboxReadView& view, const std::string& userId);
    static nlohmann::json withDueCredits(const SandboxReadView& view, nlohmann::json user);

private:
    struct Earning {
        std::string userId;
        long long points = 0;
        std::string creditDate;
        bool credited = false;
    };

    // A credit whose day has come, as creditDue writes it: the points, those of them that pay
    // points owed, and its time (milliseconds).
    struct DueCredit {
        long long points = 0;
        long long repaid = 0;
        double millis = 0;
    };
    static std::vector<DueCredit> dueCredits(const SandboxReadView& view, const std::string& userId);
    // An earning read from its row; throws for one kept under no user.
    static Earning earningOf(const nlohmann::json& row);
    // Keeps an order's earning, in place of any before, among its user's waiting ones while not credited.
    void keepEarning(const std::string& orderKey, Earning earning);

    // Adds to the available points and to the points earned in all (neither below 0).
    void changePoints(const std::string& userId, long long available, long long total);
    static void addPoints(nlohmann::json& user, long long available, long long total);
    // Takes the points from the balance; the part it could not give, now owed.
    long long takePoints(const std::string& userId, long long points);
    // A wallet row (type 0 a payment, 1 a refund) of its own, with a fresh id.
    void addWalletRow(RecordRows& rows, const char* table, const std::string& userId, int64_t cents, double paidAt,
                      double refundedAt, int type);
    void addPointsRow(const std::string& userId, long long points, bool added, double millis, long long owed = 0);
    double nowMillis() const;
    void changed(const char* table, const std::string& key);
    // The user's records of a table of them ("payments", "refunds", "points"), read on first use.
    RecordRows& rowsOf(RecordRows& rows, const char* table, const std::string& userId);
    // The points the user owes, read on first use.
    long long& owedBy(const std::string& userId);
    // The records of a table of them ("payments", "refunds", "points"); null for another table.
    const RecordRows* recordsOf(const std::string& table) const;
    RecordRows* recordsOf(const std::string& table);
    static nlohmann::json earningRow(const Earning& earning);

    SandboxState& m_state;
    RecordRows m_payments{"paytime", "buyuserid"};
    RecordRows m_refunds{"refoudtime", "buyuserid"};
    RecordRows m_points{"idate", "userid"};
    std::map<std::string, Earning> m_earnings;                 // by order, of the users read
    std::map<std::string, std::set<std::string>> m_earningsOf; // user to their orders' earnings
    // User to the credit day and order of each earning not credited yet: a credit looks at these
    // alone, however many orders its user paid before.
    std::map<std::string, std::set<std::pair<std::string, std::string>>> m_waitingOf;
    std::map<std::string, double> m_paidAt;  // by order, milliseconds
    std::map<std::string, long long> m_owed; // by user: points taken back but spent before
};

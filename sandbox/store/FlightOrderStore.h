#pragma once

#include "OrderStates.h"

#include "SandboxRows.h"

#include <nlohmann/json.hpp>

#include <list>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class SandboxReadView;
class SandboxState;

// The flights module's trip orders, the one place they are written: records in the shape the trip-order
// list answers ("id", "orderstatus" a TripOrderState; "refundticket" "0" while a refund is
// under way; "flightuser" the passengers...) plus their owner in "userid", kept as rows of the table
// "orders" (by id, looked up by flight and date), read one user at a time when that user's orders
// are first needed, or those of a flight and day when its seats are counted. An unpaid order holds its seats for
// kUnpaidHoldSeconds from when it was made ("creattime"); then it has lapsed: it holds no seat and
// can no longer be paid. A newer order of its owner that books one of its passengers on its flight
// again is the same booking: it replaces the unpaid order, which is deleted.
class FlightOrderStore {
public:
    static constexpr double kUnpaidHoldSeconds = 30 * 60;

    explicit FlightOrderStore(SandboxState& state) : m_state(state) {}

    // Its rows (see SandboxState::store).
    static constexpr const char* kStoreName = "tripOrders";
    static std::vector<SandboxTable> tables() { return {{"orders", "userid", {"flightnumber", "date"}, false, true}}; }
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const;
    std::optional<nlohmann::json> row(const std::string& table, const std::string& key) const;
    // Drops the user's orders from memory; they are read again when next needed.
    void forgetRowsOf(const std::string& table, const std::string& userId);

    // The sample orders of data/flights/tripOrders.json, dated from today, with the wallet rows their
    // payments and refunds left.
    void seed(const nlohmann::json& samples);

    // The user's orders of a state, newest first; and the same as committed (see SandboxReadView).
    std::vector<nlohmann::json> ordersOf(const std::string& userId, TripOrderState status);
    static std::vector<nlohmann::json> committedOrdersOf(const SandboxReadView& view, const std::string& userId,
                                                         TripOrderState status);
    // For readers: an order as committed; none when there is no such order.
    static std::optional<nlohmann::json> committedOrder(const SandboxReadView& view, const std::string& orderId);
    nlohmann::json* find(const std::string& orderId);
    // Keeps a new order under a fresh id; answers the id.
    std::string add(nlohmann::json order);
    // Removes the user's orders with these ids; how many went.
    size_t remove(const std::string& userId, const std::vector<std::string>& orderIds);
    // The seats of a seat class ("shippingspace") on a flight and day that paid and unlapsed unpaid
    // orders hold.
    size_t seatsHeld(const std::string& date, const std::string& flightNumber, const std::string& seatCode);
    // The ids of the paid and unlapsed unpaid orders of the flight and day that have this passenger:
    // one certificate, its number compared in its kept form, whatever name it is given with
    // (SandboxPersonNames).
    std::vector<std::string> ordersBooking(const std::string& date, const std::string& flightNumber,
                                           const nlohmann::json& passenger);
    // An unpaid order that a newer order of its owner replaces: it is deleted.
    void replace(nlohmann::json& order, const std::string& newerId);
    // The user's unpaid orders that have not lapsed.
    size_t unpaidOf(const std::string& userId);
    // Whether an unpaid order's hold on its seats has ended (by `now`, in seconds).
    bool lapsed(const nlohmann::json& order) const;
    static bool lapsedAt(const nlohmann::json& order, double now);
    // For readers: the seats each seat class ("shippingspace") of a flight and day holds in the
    // committed paid and unlapsed unpaid orders.
    static std::map<std::string, size_t> committedSeatsHeld(const SandboxReadView& view, const std::string& date,
                                                            const std::string& flightNumber);
    // A paid order's refund asked for.
    void requestRefund(nlohmann::json& order);
    // An unpaid order paid: each passenger gets a ticket number.
    void markPaid(nlohmann::json& order);

private:
    // Orders of one state in the order kept, newest first (the samples, made at one time, in their
    // file's order).
    static void newestFirst(std::vector<nlohmann::json>& orders);
    // Whether an order holds its seats at `now`: paid, or unpaid and not lapsed.
    static bool holdsSeats(const nlohmann::json& order, double now);
    static bool holdsSeatsOf(const nlohmann::json& order, const std::string& date, const std::string& flightNumber,
                             double now);
    // The orders of a flight and day that hold their seats.
    std::vector<const nlohmann::json*> holdingOrders(const std::string& date, const std::string& flightNumber);
    // The user's orders, oldest first, their rows read from the store file on first use (all or none).
    std::list<nlohmann::json>& ordersOfUser(const std::string& userId);
    void keep(const std::string& userId, nlohmann::json order);
    // Throws for a row of the wrong shape.
    static void checkRow(const std::string& key, const nlohmann::json& body);

    SandboxState& m_state;
    std::map<std::string, std::list<nlohmann::json>> m_byUser; // the users whose rows were read
    std::unordered_map<std::string, std::string> m_ownerOf;    // an order's id to its user
};

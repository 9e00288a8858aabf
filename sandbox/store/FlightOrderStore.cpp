/*
 * Keeps trip orders in memory per user, loading a user's rows on first need, and works out which
 * orders still hold seats on a flight. m_byUser owns the orders and m_ownerOf leads from an order
 * id to its user; both are changed together, and an entry in m_byUser means that user's rows have
 * been read. Lookups, additions and removals go through ordersOfUser first, so they work on the
 * full list. Changes are reported to the state by order id, and payments and refunds are also
 * written to RecordStore. The static committed functions answer from a read view instead and touch
 * neither map.
 */
#include "FlightOrderStore.h"

#include "RecordStore.h"
#include "SandboxPersonNames.h"
#include "SandboxReadView.h"
#include "SandboxState.h"
#include "SandboxText.h"

#include <algorithm>
#include <stdexcept>

void FlightOrderStore::seed(const nlohmann::json& samples)
{
    // Samples that are not an array, such as null when there are none, add nothing.
    if (!samples.is_array())
        return;
    for (const auto& sample : samples) {
        nlohmann::json order = sample;
        // Sample dates are kept as days from today.
        const int days = static_cast<int>(sandboxWholeNumber(sandboxField(sample, "dayOffset")));
        // The offset only serves to work out the dates, so it is not kept in the order. An offset
        // of 3 dates the flight three days from today, with departure and arrival on that same
        // day.
        order.erase("dayOffset");
        order["date"] = m_state.clock().date(days);
        order["departuretime"] = m_state.clock().date(days) + " " + sandboxText(sample, "dettime");
        order["arrivaltime"] = m_state.clock().date(days) + " " + sandboxText(sample, "arrtime");
        // Made two days ago; an unpaid one now, so that it holds its seats for the hold's time.
        const auto status = OrderStates::tripOrderState(sample);
        // The clock counts seconds while "creattime" and the wallet times are milliseconds, hence
        // the factor 1000.
        const double made = (m_state.clock().now() - 86400.0 * 2) * 1000.0;
        order["creattime"] = status == TripOrderState::Unpaid ? m_state.clock().now() * 1000.0 : made;
        // add gives the order a fresh id in place of any the sample had, so the wallet rows below
        // must use the returned id.
        const std::string id = add(std::move(order));
        // The wallet rows paying and refunding it left: paid when made, refunded an hour later.
        const std::string userId = sandboxText(sample, "userid");
        const int64_t cents = sandboxCents(sandboxText(sample, "totalprice")).value_or(0);
        auto& records = m_state.store<RecordStore>();
        // A refunded order was paid first, so it gets both rows; an unpaid one gets none.
        if (status == TripOrderState::Paid || status == TripOrderState::Refund)
            records.paid(userId, "trip" + id, cents, made);
        if (status == TripOrderState::Refund)
            records.refunded(userId, "trip" + id, cents, made + 3600.0 * 1000.0);
    }
}

std::list<nlohmann::json>& FlightOrderStore::ordersOfUser(const std::string& userId)
{
    // An entry is enough to skip reading, even when its list is empty.
    if (const auto found = m_byUser.find(userId); found != m_byUser.end())
        return found->second;
    // Rows are gathered aside first because a bad row throws. Nothing has reached the maps by
    // then, so the user still counts as unread and no partial list is left behind.
    std::vector<nlohmann::json> rows;
    m_state.readRowsOf(kStoreName, "orders", userId, [&](const std::string& key, const nlohmann::json& body) {
        checkRow(key, body);
        if (sandboxText(body, "userid") != userId)
            throw std::runtime_error("a trip order is kept under its own user");
        rows.push_back(body);
    });
    // Makes the entry even when no rows were found, so a user without orders is not read again.
    auto& own = m_byUser[userId];
    for (auto& order : rows)
        keep(userId, std::move(order));
    return own;
}

// Pointers and references to this user's orders, such as those from find, are invalid afterwards.
void FlightOrderStore::forgetRowsOf(const std::string&, const std::string& userId)
{
    const auto own = m_byUser.find(userId);
    if (own == m_byUser.end())
        return;
    // The ids to erase are known only from the list, so this runs before the list itself goes.
    for (const auto& order : own->second)
        m_ownerOf.erase(sandboxText(order, "id"));
    m_byUser.erase(own);
}

// The user's rows must have been read already: the push creates a missing entry, which would make
// an unread user look read.
void FlightOrderStore::keep(const std::string& userId, nlohmann::json order)
{
    // The id is taken before the order is moved from.
    m_ownerOf[sandboxText(order, "id")] = userId;
    m_byUser[userId].push_back(std::move(order));
}

std::vector<nlohmann::json> FlightOrderStore::ordersOf(const std::string& userId, TripOrderState status)
{
    std::vector<nlohmann::json> found;
    for (const auto& order : ordersOfUser(userId))
        if (OrderStates::tripOrderState(order) == status)
            found.push_back(order);
    newestFirst(found);
    return found;
}

std::vector<nlohmann::json> FlightOrderStore::committedOrdersOf(const SandboxReadView& view, const std::string& userId,
                                                                TripOrderState status)
{
    std::vector<nlohmann::json> found;
    view.rowsOf(kStoreName, "orders", userId, [&](const std::string& key, const nlohmann::json& body) {
        checkRow(key, body);
        if (sandboxText(body, "userid") != userId)
            throw std::runtime_error("a trip order is kept under its own user");
        if (OrderStates::tripOrderState(body) == status)
            found.push_back(body);
    });
    newestFirst(found);
    return found;
}

void FlightOrderStore::newestFirst(std::vector<nlohmann::json>& orders)
{
    // The sort is stable, so orders with equal times stay in the order they were kept.
    std::stable_sort(orders.begin(), orders.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        return sandboxNumber(sandboxField(a, "creattime")) > sandboxNumber(sandboxField(b, "creattime"));
    });
}

std::optional<nlohmann::json> FlightOrderStore::committedOrder(const SandboxReadView& view, const std::string& orderId)
{
    return view.row(kStoreName, "orders", orderId, checkRow);
}

// The pointer stays good while other orders come and go, because the orders sit in a list; it ends
// when this order is removed or its user's rows are forgotten.
nlohmann::json* FlightOrderStore::find(const std::string& orderId)
{
    std::string owner;
    // An id missing from m_ownerOf is looked up among the stored rows. If its user has already
    // been read, the order has since been removed from memory and the stored row must not bring it
    // back, so the answer is null.
    if (const auto known = m_ownerOf.find(orderId); known != m_ownerOf.end())
        owner = known->second;
    else if (const auto user = m_state.userOfRow(kStoreName, "orders", orderId); user && !m_byUser.count(*user))
        owner = *user; // kept, and its user's rows not read yet
    else
        return nullptr;
    for (auto& order : ordersOfUser(owner))
        if (sandboxKeyIs(order, "id", orderId)) {
            // Reported on lookup, since the caller can edit the order through the pointer.
            m_state.changed(kStoreName, "orders", orderId);
            return &order;
        }
    return nullptr;
}

std::string FlightOrderStore::add(nlohmann::json order)
{
    const std::string userId = sandboxText(order, "userid");
    // Reads the user's saved orders before keep creates the entry; otherwise they would be taken
    // as read and be missing from the list.
    ordersOfUser(userId);
    const std::string id = m_state.nextId();
    order["id"] = id;
    // An order number already given is kept. Otherwise id 57 made on 1 May 2024 gets LT2024050157.
    if (sandboxText(order, "orderno").empty())
        order["orderno"] = "LT" + m_state.clock().date(0, "%Y%m%d") + id;
    keep(userId, std::move(order));
    m_state.changed(kStoreName, "orders", id);
    return id;
}

// Ids that are not among this user's orders are ignored, and an id listed twice counts once.
size_t FlightOrderStore::remove(const std::string& userId, const std::vector<std::string>& orderIds)
{
    auto& own = ordersOfUser(userId);
    const size_t before = own.size();
    own.remove_if([&](const nlohmann::json& order) {
        const std::string id = sandboxText(order, "id");
        if (std::find(orderIds.begin(), orderIds.end(), id) == orderIds.end())
            return false;
        m_state.changed(kStoreName, "orders", id);
        m_ownerOf.erase(id);
        return true;
    });
    return before - own.size();
}

bool FlightOrderStore::lapsed(const nlohmann::json& order) const
{
    return lapsedAt(order, m_state.clock().now());
}

bool FlightOrderStore::lapsedAt(const nlohmann::json& order, double now)
{
    // An order of no known time of making is not counted out.
    const bool made = order.contains("creattime");
    // The hold ends exactly at 1800 seconds: an order with "creattime" 1000000000 was made at
    // second 1000000, still holds at 1001799 and has lapsed at 1001800.
    return OrderStates::tripOrderState(order) == TripOrderState::Unpaid && made &&
           now - sandboxNumber(order["creattime"]) / 1000.0 >= kUnpaidHoldSeconds;
}

// Unless the two ids are equal, `order` is destroyed here and the caller must not use it again.
void FlightOrderStore::replace(nlohmann::json& order, const std::string& newerId)
{
    const std::string id = sandboxText(order, "id");
    // Keeps an order from deleting itself when it is the newer one.
    if (id == newerId)
        return;
    remove(sandboxText(order, "userid"), {id}); // `order` goes with it
}

bool FlightOrderStore::holdsSeats(const nlohmann::json& order, double now)
{
    const auto status = OrderStates::tripOrderState(order);
    // Orders in other states, such as Refund, hold no seats.
    return status == TripOrderState::Paid || (status == TripOrderState::Unpaid && !lapsedAt(order, now));
}

// Whether an order of the flight and day holds its passengers' seats at `now`.
bool FlightOrderStore::holdsSeatsOf(const nlohmann::json& order, const std::string& date,
                                    const std::string& flightNumber, double now)
{
    // Testing for an array here lets callers count and walk the passengers without checking again.
    return sandboxKeyIs(order, "date", date) && sandboxKeyIs(order, "flightnumber", flightNumber) &&
           sandboxField(order, "flightuser").is_array() && holdsSeats(order, now);
}

std::map<std::string, size_t> FlightOrderStore::committedSeatsHeld(const SandboxReadView& view, const std::string& date,
                                                                   const std::string& flightNumber)
{
    std::map<std::string, size_t> held;
    const double now = view.clock().now();
    // The looked-up value joins flight number and date in the order the table declares them. Rows
    // found are still tested in full, as lapsed and refunded orders match the flight too.
    view.rowsWithLookup(kStoreName, "orders", flightNumber + "/" + date,
                        [&](const std::string& key, const nlohmann::json& body) {
                            checkRow(key, body);
                            // Seats are counted per passenger; a seat class with no holding order
                            // has no entry in the result.
                            if (holdsSeatsOf(body, date, flightNumber, now))
                                held[sandboxText(body, "shippingspace")] += sandboxField(body, "flightuser").size();
                        });
    return held;
}

// The pointers lead into m_byUser, so they are good only until one of those orders is removed or
// forgotten.
std::vector<const nlohmann::json*> FlightOrderStore::holdingOrders(const std::string& date,
                                                                   const std::string& flightNumber)
{
    // The users not read yet who booked the flight are found by its looked-up value in the file.
    for (const auto& userId : m_state.usersWithLookup(kStoreName, "orders", flightNumber + "/" + date))
        ordersOfUser(userId);
    std::vector<const nlohmann::json*> holding;
    const double now = m_state.clock().now();
    // Walks all users in memory, not just those found by lookup, so that orders held in memory
    // count as they stand now.
    for (const auto& [userId, own] : m_byUser)
        for (const auto& order : own)
            if (holdsSeatsOf(order, date, flightNumber, now))
                holding.push_back(&order);
    return holding;
}

size_t FlightOrderStore::seatsHeld(const std::string& date, const std::string& flightNumber,
                                   const std::string& seatCode)
{
    size_t held = 0;
    // Two holding orders of this class with 2 and 3 passengers give 5.
    for (const auto* order : holdingOrders(date, flightNumber))
        if (sandboxText(*order, "shippingspace") == seatCode)
            held += sandboxField(*order, "flightuser").size();
    return held;
}

std::vector<std::string> FlightOrderStore::ordersBooking(const std::string& date, const std::string& flightNumber,
                                                         const nlohmann::json& passenger)
{
    std::vector<std::string> found;
    for (const auto* order : holdingOrders(date, flightNumber))
        for (const auto& booked : sandboxField(*order, "flightuser"))
            if (SandboxPersonNames::sameDocument(sandboxText(booked, "cardtype"), sandboxText(booked, "cardno"),
                                                 sandboxText(passenger, "cardtype"),
                                                 sandboxText(passenger, "cardno"))) {
                found.push_back(sandboxText(*order, "id"));
                // One matching passenger is enough, so an order's id is listed once.
                break;
            }
    return found;
}

size_t FlightOrderStore::unpaidOf(const std::string& userId)
{
    const auto& own = ordersOfUser(userId);
    return static_cast<size_t>(std::count_if(own.begin(), own.end(), [&](const nlohmann::json& order) {
        return OrderStates::tripOrderState(order) == TripOrderState::Unpaid && !lapsed(order);
    }));
}

// The order's state is not tested here, so checking that it may be refunded is up to the caller.
void FlightOrderStore::requestRefund(nlohmann::json& order)
{
    m_state.changed(kStoreName, "orders", sandboxText(order, "id"));
    OrderStates::set(order, TripOrderState::Refund);
    order["refundticket"] = "0";
    // Uses the same "trip" and id key as the payment, which ties the two wallet rows together. A
    // price that cannot be read as an amount counts as 0.
    m_state.store<RecordStore>().refunded(sandboxText(order, "userid"), "trip" + sandboxText(order, "id"),
                                          sandboxCents(sandboxText(order, "totalprice")).value_or(0));
}

void FlightOrderStore::markPaid(nlohmann::json& order)
{
    m_state.changed(kStoreName, "orders", sandboxText(order, "id"));
    OrderStates::set(order, TripOrderState::Paid);
    long index = 1;
    // Tickets are numbered from 1 within the order: the two passengers of order 57 get 781-571 and
    // 781-572.
    for (auto& passenger : order["flightuser"])
        passenger["ticketno"] = "781-" + sandboxText(order, "id") + std::to_string(index++);
    m_state.store<RecordStore>().paid(sandboxText(order, "userid"), "trip" + sandboxText(order, "id"),
                                      sandboxCents(sandboxText(order, "totalprice")).value_or(0));
}

// Visits only orders in memory; those of users not read yet are left out. The table name is
// ignored because the store has a single table.
void FlightOrderStore::eachRow(const std::string&, const SandboxRowVisitor& visit) const
{
    for (const auto& [userId, own] : m_byUser)
        for (const auto& order : own)
            visit(sandboxText(order, "id"), order);
}

std::optional<nlohmann::json> FlightOrderStore::row(const std::string&, const std::string& key) const
{
    const auto owner = m_ownerOf.find(key);
    if (owner == m_ownerOf.end())
        return std::nullopt;
    // at() relies on each id in m_ownerOf having its user in m_byUser; it would throw if the maps
    // fell out of step.
    for (const auto& order : m_byUser.at(owner->second))
        if (sandboxKeyIs(order, "id", key))
            return order;
    return std::nullopt;
}

void FlightOrderStore::checkRow(const std::string& key, const nlohmann::json& body)
{
    // A row without "flightuser" passes, but one that has it must hold an array.
    if (!body.is_object() || sandboxText(body, "id") != key ||
        (body.contains("flightuser") && !body.at("flightuser").is_array()))
        throw std::runtime_error("a trip order is an object with its id and a list of passengers");
}
